#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/dsp/VnBiquadDesign.h"
#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"
#include "gui/CwFill.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwPen.h"
#include "gui/CwSharedResources.h"
#include "platform/win32/desktop.h"
#include "tests/support/PngReader.h"
#include "tests/support/TestCanvas.h"
#include "tests/support/TestDesktop.h"

namespace {

constexpr int kStripHeight = 3;

int StripWidth() {
  int w = 0;
  for (int v : kCwDisplayFontWidths.widths) w += v;
  return w;
}

// "g65", "s3": a column's content by kind and code (built by appending; GCC 12 misreads
// operator+ on a literal here).
std::string Tag(char kind, int code) {
  std::string tag(1, kind);
  tag += std::to_string(code);
  return tag;
}

// A bitmap whose pixel (x, y) is colour(x), as a loaded image would be (bottom-up section).
template <typename F>
void MakeStrip(CwBitmap* bitmap, int width, int height, F colour) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[y * width + x] = colour(x);
  bitmap->Set(section, width, height);
}

class CwDrawTextTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    CwResetGuiStateForTests();
    // Font strip: every column of the glyph of code c is opaque with blue = c.
    std::vector<int> codeAt;
    for (int c = kCwFirstGlyph; c <= kCwLastGlyph; ++c)
      for (int i = 0; i < kCwDisplayFontWidths.widths[c - kCwFirstGlyph]; ++i) codeAt.push_back(c);
    MakeStrip(&font_, StripWidth(), kStripHeight, [&](int x) { return 0xFF000000u | static_cast<uint32_t>(codeAt[x]); });
    // Symbol strip: cells of 13, the cell of code k opaque with green = k.
    MakeStrip(&symbols_, 31 * kCwEqShapesCell, kStripHeight,
              [](int x) { return 0xFF000000u | static_cast<uint32_t>(x / kCwEqShapesCell + 1) << 8; });
  }
  void TearDown() override {
    font_.Free();
    symbols_.Free();
    CwResetGuiStateForTests();
    DesktopTest::TearDown();
  }
  // What each column of a canvas row shows: 'g' + code for a glyph, 's' + code for a symbol.
  static std::vector<std::string> Columns(TestCanvas& canvas, int y) {
    std::vector<std::string> out;
    for (int x = 0; x < canvas.width(); ++x) {
      uint32_t p = canvas.Rgb(x, y);
      if (p & 0xFF)
        out.push_back(Tag('g', static_cast<int>(p & 0xFF)));
      else if (p & 0xFF00)
        out.push_back(Tag('s', static_cast<int>((p >> 8) & 0xFF)));
      else
        out.push_back("");
    }
    return out;
  }
  // First and last column showing `what`, or {-1, -1}.
  static std::pair<int, int> Span(const std::vector<std::string>& columns, const std::string& what) {
    int first = -1, last = -1;
    for (int x = 0; x < static_cast<int>(columns.size()); ++x)
      if (columns[x] == what) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
  void Draw(TestCanvas& canvas, const char* text, CwRect rect, int align, bool withSymbols = false) {
    CwDrawContext ctx;
    ctx.dc = canvas.dc;
    ctx.DrawText(&font_, &kCwDisplayFontWidths, text, &rect, align, withSymbols ? &symbols_ : nullptr,
                 kCwEqShapesCell);
  }

  CwBitmap font_;
  CwBitmap symbols_;
};

TEST_F(CwDrawTextTest, MeasuresGlyphsLessTheirOverlap) {
  EXPECT_EQ(CwDrawContext::GlyphWidth('@', &kCwDisplayFontWidths), 10);
  EXPECT_EQ(CwDrawContext::GlyphWidth('~', &kCwDisplayFontWidths), 9);
  EXPECT_EQ(CwDrawContext::GlyphWidth(31, &kCwDisplayFontWidths), 0);
  EXPECT_EQ(CwDrawContext::GlyphWidth(127, &kCwDisplayFontWidths), 0);
  EXPECT_EQ(CwDrawContext::GlyphWidth(-56, &kCwDisplayFontWidths), 0);
  EXPECT_EQ(CwDrawContext::TextWidth("AB", &kCwDisplayFontWidths, 0), 10);
  EXPECT_EQ(CwDrawContext::TextWidth("A\x03\xC8" "B\x7F", &kCwDisplayFontWidths, 13), 23);
  EXPECT_EQ(CwDrawContext::TextWidth("A\x03\xC8" "B\x7F", &kCwDisplayFontWidths, 0), 10);
  int widths[4];
  CwDrawContext::GlyphWidths("i\x01\xFFW", widths, &kCwDisplayFontWidths, 4);
  EXPECT_EQ(widths[0], 3);
  EXPECT_EQ(widths[1], 0);
  EXPECT_EQ(widths[2], 0);
  EXPECT_EQ(widths[3], 7);
}

TEST_F(CwDrawTextTest, HorizontalPlacement) {
  struct Case {
    const char* text;
    CwRect rect;
    int align;
    int firstColumn;  // where the first glyph starts
  };
  const Case cases[] = {
      {"!!!", {0, 0, 11, 3}, kCwAlignHCentre, 2},   // 11 / 2 - 6 / 2
      {"0!", {0, 0, 11, 3}, kCwAlignHCentre, 2},    // width 7: 5 - 3, each half truncated
      {"0!", {3, 0, 8, 3}, kCwAlignHCentre, 2},     // 3 + 2 - 3: starts left of the rect
      {"0000", {10, 0, 20, 3}, kCwAlignRight, 0},   // width 20 overflows to the left
      {"0", {10, 0, 20, 3}, kCwAlignRight, 15},
      {"0", {4, 0, 20, 3}, 0, 4},
  };
  for (const Case& c : cases) {
    TestCanvas canvas(24, 3);
    Draw(canvas, c.text, c.rect, c.align);
    std::vector<std::string> columns = Columns(canvas, 0);
    std::string firstGlyph = Tag('g', static_cast<unsigned char>(c.text[0]));
    EXPECT_EQ(Span(columns, firstGlyph).first, c.firstColumn) << c.text << " align " << c.align;
  }
  // Glyphs overlap by one column: "!!!" from column 2 ends at 2 + 6 = 8.
  TestCanvas canvas(24, 3);
  Draw(canvas, "!!!", {0, 0, 11, 3}, kCwAlignHCentre);
  EXPECT_EQ(Span(Columns(canvas, 0), "g33"), std::make_pair(2, 8));
}

TEST_F(CwDrawTextTest, VerticalPlacement) {
  struct Case {
    int align;
    int top;
  };
  const Case cases[] = {{0, 1}, {kCwAlignVCentre, 1 + 5 - 1}, {kCwAlignBottom, 11 - 3}, {9, 1}};
  for (const Case& c : cases) {
    TestCanvas canvas(8, 12);
    Draw(canvas, "0", {0, 1, 8, 11}, c.align);
    for (int y = 0; y < 12; ++y)
      EXPECT_EQ(canvas.Rgb(0, y), y >= c.top && y < c.top + kStripHeight ? 48u : 0u) << c.align << " row " << y;
  }
}

TEST_F(CwDrawTextTest, SymbolsComeFromTheSmallStripOnlyWhenTheTextHasOne) {
  // An EQ type label: its first byte is a symbol (cell 13, advancing 12), then the name.
  const char* label = EqTypeLabel(0);
  int symbol = static_cast<unsigned char>(label[0]);
  ASSERT_GE(symbol, 1);
  ASSERT_LE(symbol, 31);
  TestCanvas canvas(120, 3);
  Draw(canvas, label, {0, 0, 120, 3}, 0, true);
  std::vector<std::string> columns = Columns(canvas, 0);
  EXPECT_EQ(Span(columns, Tag('s', symbol)), std::make_pair(0, 11));
  EXPECT_EQ(Span(columns, "g32").first, 12);
  EXPECT_EQ(Span(columns, Tag('g', static_cast<unsigned char>(label[2]))).first, 12 + 5);

  // Codes 3 and 200: the symbol of code 3 from cell 2, code 200 takes no room.
  TestCanvas with(40, 3);
  Draw(with, "A\x03\xC8" "B", {0, 0, 40, 3}, 0, true);
  columns = Columns(with, 0);
  EXPECT_EQ(Span(columns, "g65"), std::make_pair(0, 4));
  EXPECT_EQ(Span(columns, "s3"), std::make_pair(5, 16));
  EXPECT_EQ(Span(columns, "g66"), std::make_pair(17, 22));
  EXPECT_EQ(Span(columns, "g200").first, -1);
  // Without a small strip codes below 32 take no room either.
  TestCanvas without(40, 3);
  Draw(without, "A\x03\xC8" "B", {0, 0, 40, 3}, 0, false);
  columns = Columns(without, 0);
  EXPECT_EQ(Span(columns, "g65"), std::make_pair(0, 4));
  EXPECT_EQ(Span(columns, "g66"), std::make_pair(5, 10));
  // Centring counts the whole cell of each symbol: 13 + 5 + 5 = 23 in 40 → 20 - 11 = 9.
  TestCanvas centred(40, 3);
  Draw(centred, "A\x03" "B", {0, 0, 40, 3}, kCwAlignHCentre, true);
  EXPECT_EQ(Span(Columns(centred, 0), "g65").first, 9);
}

TEST_F(CwDrawTextTest, DrawTextAtStartsAtTheCurrentPositionAndTakesAtMost63Characters) {
  TestCanvas canvas(400, 6);
  CwDrawContext ctx;
  ctx.dc = canvas.dc;
  CwPoint at{3, 2};
  ctx.MoveTo(&at);
  std::string many(70, 'A');
  ctx.DrawTextAt(&font_, &kCwDisplayFontWidths, many.c_str(), 70);
  std::vector<std::string> columns = Columns(canvas, 2);
  // 63 glyphs of width 6 overlapping by one: columns 3 to 3 + 62 × 5 + 5.
  EXPECT_EQ(Span(columns, "g65"), std::make_pair(3, 318));
  EXPECT_EQ(canvas.Rgb(3, 1), 0u);
  EXPECT_EQ(canvas.Rgb(3, 4), 65u);
  EXPECT_EQ(canvas.Rgb(3, 5), 0u);
  // A length beyond the text stops at its end.
  TestCanvas shortText(40, 3);
  ctx.dc = shortText.dc;
  CwPoint origin{0, 0};
  ctx.MoveTo(&origin);
  ctx.DrawTextAt(&font_, &kCwDisplayFontWidths, "AB", 50);
  EXPECT_EQ(Span(Columns(shortText, 0), "g66"), std::make_pair(5, 10));
}

TEST_F(CwDrawTextTest, AWindowPaintedThroughTheContextSavesAsAPngThatReadsBackAsDrawn) {
  HWND window = desktop::CreateHostWindow(60, 24);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  CwDrawContext ctx;
  ctx.Init();
  ctx.dc = dc;
  CwFillSpec backSpec{0x203040, 0};  // red 0x40, green 0x30, blue 0x20
  CwFill back(&backSpec);
  CwPenSpec penSpec{0x00FFFF, 0, 1};  // yellow
  CwPen pen(&penSpec);
  ctx.SelectFill(&back);
  ctx.SelectPen(&pen);
  CwRect all{0, 0, 60, 24};
  ctx.FillRect(&all);
  CwPoint a{0, 20}, b{60, 20};
  ctx.MoveTo(&a);
  ctx.LineTo(&b);
  ctx.DrawAALine(2.0f, 2.0f, 12.0f, 7.0f, &all, 0.5f);
  CwRect textRect{20, 5, 60, 8};
  ctx.DrawText(&font_, &kCwDisplayFontWidths, "K5", &textRect, 0, nullptr, 0);
  ctx.DeselectAll();
  ReleaseDC(window, dc);

  std::string path = root_.File("window.png");
  ASSERT_TRUE(desktop::SaveWindowPng(window, path));
  PngPixels png;
  ASSERT_TRUE(ReadPngFile(path, &png));
  ASSERT_EQ(png.width, 60);
  ASSERT_EQ(png.height, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF c = desktop::WindowPixel(window, x, y);
      uint32_t rgb = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      ASSERT_EQ(png.pixels[y * 60 + x], rgb) << x << "," << y;
    }
  EXPECT_EQ(png.pixels[0], 0x403020u);
  EXPECT_EQ(png.pixels[20 * 60 + 30], 0xFFFF00u);
  EXPECT_EQ(png.pixels[5 * 60 + 20], 75u);        // 'K' from the font strip
  EXPECT_EQ(png.pixels[6 * 60 + 20 + 6], 53u);    // '5' after it
  EXPECT_EQ(png.pixels[2 * 60 + 2], 0xFFFF00u);   // the anti-aliased line's first pixel
  EXPECT_NE(png.pixels[3 * 60 + 4], 0x403020u);   // and its soft edge
  DestroyWindow(window);
}

}  // namespace
