#include "gui/CwDrawContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "gui/CwBitmap.h"
#include "gui/CwFill.h"
#include "gui/CwFont.h"
#include "gui/CwOffscreen.h"
#include "gui/CwPen.h"
#include "gui/CwView.h"
#include "platform/win32/desktop.h"
#include "tests/support/TestCanvas.h"
#include "tests/support/TestDesktop.h"

namespace {

using CwDrawTest = DesktopTest;

constexpr int kWhite = 0x00FFFFFF;

// A drawing context on a fresh canvas, black and transparent.
struct Drawing {
  Drawing(int w, int h) : canvas(w, h) {
    ctx.Init();
    ctx.dc = canvas.dc;
  }
  ~Drawing() { ctx.DeselectAll(); }
  TestCanvas canvas;
  CwDrawContext ctx;
};

TEST_F(CwDrawTest, DeletingASelectedPenRestoresThePriorPen) {
  Drawing d(4, 4);
  HGDIOBJ prior = GetCurrentObject(d.canvas.dc, OBJ_PEN);
  CwPenSpec red{0x0000FF, 0, 1};
  CwPenSpec blue{0xFF0000, 1, 1};
  auto* first = new CwPen(&red);
  CwPen second(&blue);
  d.ctx.SelectPen(first);
  EXPECT_EQ(GetCurrentObject(d.canvas.dc, OBJ_PEN), first->handle);
  EXPECT_EQ(first->context, &d.ctx);
  d.ctx.SelectPen(&second);
  EXPECT_EQ(first->context, nullptr);
  EXPECT_EQ(d.ctx.colour, 0xFF0000);
  d.ctx.SelectPen(first);
  EXPECT_EQ(second.context, nullptr);
  delete first;
  EXPECT_EQ(GetCurrentObject(d.canvas.dc, OBJ_PEN), prior);
  EXPECT_EQ(d.ctx.selectedPen, nullptr);

  // Fills and fonts come back the same way.
  CwFillSpec grey{0x808080, 0};
  CwFontSpec bold{1, 9};
  HGDIOBJ priorBrush = GetCurrentObject(d.canvas.dc, OBJ_BRUSH);
  HGDIOBJ priorFont = GetCurrentObject(d.canvas.dc, OBJ_FONT);
  {
    CwFill fill(&grey);
    CwFont font(&bold, &d.ctx);
    d.ctx.SelectFill(&fill);
    d.ctx.SelectFont(&font);
    EXPECT_EQ(GetCurrentObject(d.canvas.dc, OBJ_BRUSH), fill.handle);
    LOGFONTA made{};
    GetObjectA(font.handle, sizeof made, &made);
    EXPECT_EQ(made.lfHeight, -12);  // 9 points at 96 pixels per inch
    EXPECT_EQ(made.lfWeight, 700);
    EXPECT_STREQ(made.lfFaceName, "Arial");
  }
  EXPECT_EQ(GetCurrentObject(d.canvas.dc, OBJ_BRUSH), priorBrush);
  EXPECT_EQ(GetCurrentObject(d.canvas.dc, OBJ_FONT), priorFont);
  EXPECT_EQ(d.ctx.selectedFill, nullptr);
  EXPECT_EQ(d.ctx.selectedFont, nullptr);
}

TEST_F(CwDrawTest, FontKindsPickFaceAndWeight) {
  struct Case {
    int kind;
    const char* face;
    LONG weight;
  };
  const Case cases[] = {{1, "Arial", 700}, {2, "Terminal", 0}, {0, "Arial", 0}, {7, "Arial", 0}};
  for (const Case& c : cases) {
    CwFontSpec spec{c.kind, 12};
    CwFont font(&spec);
    LOGFONTA made{};
    ASSERT_NE(font.handle, nullptr);
    GetObjectA(font.handle, sizeof made, &made);
    EXPECT_STREQ(made.lfFaceName, c.face);
    EXPECT_EQ(made.lfWeight, c.weight);
    EXPECT_EQ(made.lfHeight, -16);
    EXPECT_EQ(made.lfItalic, 0);
  }
  CwFont none(nullptr);
  EXPECT_EQ(none.handle, nullptr);
}

TEST_F(CwDrawTest, LinesFillsAndTheClipRect) {
  Drawing d(10, 10);
  CwPenSpec white{kWhite, 0, 1};
  CwPen pen(&white);
  d.ctx.SelectPen(&pen);
  CwPoint a{1, 1}, b{8, 1};
  d.ctx.MoveTo(&a);
  d.ctx.LineTo(&b);
  EXPECT_EQ(d.ctx.x, 8);
  CwPoint where{};
  d.ctx.GetPosition(&where);
  EXPECT_EQ(where.x, 8);
  EXPECT_EQ(where.y, 1);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(d.canvas.Rgb(x, 1), x >= 1 && x < 8 ? 0xFFFFFFu : 0u) << x;

  // No fill selected: FillRect fills black; a hatched fill still fills solid.
  CwRect all{0, 0, 10, 10};
  d.ctx.FillRect(&all);
  EXPECT_EQ(d.canvas.Rgb(3, 1), 0u);
  CwFillSpec hatched{0x0000FF, 1};
  CwFill fill(&hatched);
  d.ctx.SelectFill(&fill);
  CwRect clip{2, 3, 6, 5};
  d.ctx.SetClipRect(&clip);
  d.ctx.FillRect(&all);
  int red = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(d.canvas.Rgb(x, y), inside ? 0xFF0000u : 0u) << x << "," << y;
      red += inside;
    }
  EXPECT_EQ(red, 8);
  d.ctx.SetClipRect(nullptr);
  d.ctx.InvertRect(&clip);
  EXPECT_EQ(d.canvas.Rgb(2, 3), 0x00FFFFu);
  // The viewport origin moves everything drawn after it.
  d.ctx.SaveViewportOrg();
  CwPoint origin{5, 5};
  d.ctx.SetViewportOrg(&origin);
  unsigned char rgb[3] = {1, 2, 3};
  CwPoint zero{0, 0};
  d.ctx.SetPixel(&zero, rgb);
  d.ctx.RestoreViewportOrg();
  EXPECT_EQ(d.canvas.Rgb(5, 5), 0x010203u);
  unsigned char back[3];
  CwPoint five{5, 5};
  d.ctx.GetPixel(&five, back);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[2], 3);
}

TEST_F(CwDrawTest, FadeBitmapSetsAlphaAndScalesColours) {
  struct Case {
    int percent;
    uint32_t pixel, expected;
  };
  const Case cases[] = {
      {35, 0xFFC86432u, 0x59452211u},   // alpha 89: 200 → 69, 100 → 34, 50 → 17
      {100, 0xFFC86432u, 0xFFC76331u},  // alpha 255: each byte loses one
      {100, 0xFF000000u, 0x00000000u},  // black becomes fully transparent
      {35, 0x00010000u, 0x59000000u},   // any colour byte keeps the pixel
  };
  for (const Case& c : cases) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *static_cast<uint32_t*>(bits) = c.pixel;
    CwBitmap bitmap;
    bitmap.Set(section, 1, 1);
    CwDrawContext ctx;
    ctx.FadeBitmap(&bitmap, nullptr, nullptr, c.percent);
    EXPECT_EQ(*static_cast<uint32_t*>(bits), c.expected) << c.percent << " " << std::hex << c.pixel;
  }
}

TEST_F(CwDrawTest, BlitAndDrawBitmapCopyAndBlendAnArea) {
  Drawing d(4, 2);
  d.canvas.Fill(0x00646464u);
  // A 4 x 1 premultiplied bitmap: opaque blue, half-transparent red, transparent, unused.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const uint32_t pixels[4] = {0xFF0000FFu, 0x80800000u, 0x00000000u, 0xFFFFFFFFu};
  for (int x = 0; x < 4; ++x) static_cast<uint32_t*>(bits)[x] = pixels[x];
  CwBitmap bitmap;
  bitmap.Set(section, 4, 1);

  CwRect dest{0, 1, 3, 2};
  CwPoint src{0, 0};
  d.ctx.DrawBitmap(&bitmap, &dest, &src, 100);
  EXPECT_EQ(d.canvas.Rgb(0, 1), 0x0000FFu);
  // 0x80 + 100 × 127 / 255 = 128 + 50; green and blue 0 + 50.
  EXPECT_EQ(d.canvas.Rgb(1, 1), 0xB23232u);
  EXPECT_EQ(d.canvas.Rgb(2, 1), 0x646464u);
  EXPECT_EQ(d.canvas.Rgb(3, 1), 0x646464u);
  CwRect row0{1, 0, 3, 1};
  d.ctx.Blit(&bitmap, &row0, &src);
  EXPECT_EQ(d.canvas.Rgb(1, 0), 0x0000FFu);
  EXPECT_EQ(d.canvas.Rgb(2, 0), 0x800000u);  // opaque copy ignores alpha

  CwRect area{1, 0, 3, 2};
  CwBitmap* copy = d.ctx.CopyToBitmap(&area);
  ASSERT_NE(copy->handle, nullptr);
  EXPECT_EQ(copy->width, 2);
  EXPECT_EQ(copy->height, 2);
  Drawing e(2, 2);
  CwPoint origin{0, 0};
  CwRect whole{0, 0, 2, 2};
  e.ctx.Blit(copy, &whole, &origin);
  EXPECT_EQ(e.canvas.Rgb(0, 0), 0x0000FFu);
  EXPECT_EQ(e.canvas.Rgb(0, 1), 0xB23232u);
  // The copy is a bitmap like any other: fading it at 50 percent (alpha 127) halves its
  // colours, and blending it over black shows them.
  d.ctx.FadeBitmap(copy, nullptr, nullptr, 50);
  e.canvas.Fill(0);
  e.ctx.DrawBitmap(copy, &whole, &origin, 100);
  EXPECT_EQ(e.canvas.Rgb(0, 0), 0x00007Eu);
  EXPECT_EQ(e.canvas.Rgb(0, 1), 0x581818u);
  delete copy;
}

// Anti-aliased drawing: white pen on black, so each written channel is trunc(coverage × 255).
class CwAATest : public CwDrawTest {
 protected:
  void SetUp() override {
    CwDrawTest::SetUp();
    drawing_ = std::make_unique<Drawing>(12, 12);
    pen_ = std::make_unique<CwPen>(&kWhitePen);
    drawing_->ctx.SelectPen(pen_.get());
  }
  void TearDown() override {
    drawing_.reset();
    pen_.reset();
    CwDrawTest::TearDown();
  }
  CwDrawContext& ctx() { return drawing_->ctx; }
  int Red(int x, int y) { return static_cast<int>((drawing_->canvas.At(x, y) >> 16) & 0xFF); }
  int Painted() {
    int n = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) n += Red(x, y) != 0;
    return n;
  }
  // Expected value of a pixel at perpendicular distance `distance` from the ideal line.
  static int Expected(double distance, double halfWidth) {
    double coverage = distance < halfWidth ? 1.0 : std::max(0.0, 1.0 - (distance - halfWidth) * (distance - halfWidth));
    return static_cast<int>(coverage * 255.0);
  }
  // Checks a steep line x = xAt(y) for rows first..last-1: the three pixels around the
  // nearest column carry the coverage of their perpendicular distance; nothing else is drawn.
  template <typename F>
  void ExpectSteepLine(F xAt, double cosine, int first, int last) {
    int drawn = 0;
    for (int y = first; y < last; ++y) {
      double xl = xAt(y);
      int v = static_cast<int>(std::floor(xl + 0.5));
      for (int x = v - 1; x <= v + 1; ++x) {
        int want = Expected(std::fabs(x - xl) * cosine, 0.0);
        EXPECT_NEAR(Red(x, y), want, 1) << x << "," << y;
        drawn += want > 1;
      }
    }
    EXPECT_EQ(Painted(), drawn);
  }

  static constexpr CwPenSpec kWhitePen{kWhite, 0, 1};
  const CwRect clip_{0, 0, 12, 12};
  std::unique_ptr<Drawing> drawing_;
  std::unique_ptr<CwPen> pen_;
};

TEST_F(CwAATest, ZeroLengthAndNonFiniteLinesDrawNothing) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  ctx().DrawAALine(3.0f, 3.0f, 3.0f, 3.0f, &clip_, 0.5f);
  ctx().DrawAALine(0.0f, nan, 5.0f, 5.0f, &clip_, 0.5f);
  ctx().DrawAALine(-inf, 2.0f, inf, 2.0f, &clip_, 0.5f);
  ctx().DrawAAShallowLine(3, nan, 2.0f, &clip_, 0.5f);
  EXPECT_EQ(Painted(), 0);
  // Huge but finite: walks only the clip's columns.
  ctx().DrawAALine(-1e30f, 4.0f, 1e30f, 4.0f, &clip_, 0.5f);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(Red(x, 4), 255) << x;
  EXPECT_EQ(Red(5, 3), 191);
}

TEST_F(CwAATest, FortyFiveDegreeLine) {
  ctx().DrawAALine(1.0f, 1.0f, 5.0f, 5.0f, &clip_, 0.0f);
  // On the line: full; its neighbours across the minor axis lie 1/sqrt(2) away:
  // 1 - 0.5 = 0.5 coverage. The end pixel (5, 5) is not drawn.
  for (int u = 1; u < 5; ++u) {
    EXPECT_EQ(Red(u, u), 255) << u;
    EXPECT_EQ(Red(u, u - 1), 127) << u;
    EXPECT_EQ(Red(u, u + 1), 127) << u;
  }
  EXPECT_EQ(Red(5, 5), 0);
  EXPECT_EQ(Painted(), 12);
}

TEST_F(CwAATest, SteepLinesRisingAndFalling) {
  const double cosine = 6.0 / std::sqrt(40.0);  // of the angle between the line and the y axis
  ctx().DrawAALine(1.0f, 0.0f, 3.0f, 6.0f, &clip_, 0.0f);
  ExpectSteepLine([](int y) { return 1.0 + y / 3.0; }, cosine, 0, 6);
  drawing_->canvas.Fill(0);
  ctx().DrawAALine(8.0f, 6.0f, 6.0f, 0.0f, &clip_, 0.0f);  // given end first: order does not matter
  ExpectSteepLine([](int y) { return 6.0 + y / 3.0; }, cosine, 0, 6);
  drawing_->canvas.Fill(0);
  ctx().DrawAALine(1.0f, 6.0f, 3.0f, 0.0f, &clip_, 0.0f);
  ExpectSteepLine([](int y) { return 3.0 - y / 3.0; }, cosine, 0, 6);
}

TEST_F(CwAATest, ClipLimitsAntiAliasedPixels) {
  CwRect small{2, 0, 4, 12};
  ctx().DrawAALine(0.0f, 5.0f, 11.0f, 5.0f, &small, 0.5f);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(Red(x, 5), x >= 2 && x < 4 ? 255 : 0) << x;
}

TEST_F(CwAATest, ACurveOfTwoPointsIsOneColumnOfThreePixels) {
  const float ys[] = {3.0f, 9.0f};
  ctx().DrawAACurve(2, ys, 2, &clip_, 0.5f);
  // Pixel on the line: full; one pixel away at half width 0.5: 1 - 0.5² = 0.75.
  EXPECT_EQ(Red(3, 3), 255);
  EXPECT_EQ(Red(3, 2), 191);
  EXPECT_EQ(Red(3, 4), 191);
  EXPECT_EQ(Painted(), 3);
}

TEST_F(CwAATest, CurveDrawsSteepStepsAsLinesAndFlatStepsAsColumns) {
  // Points at x = 1, 2, 3 and the last repeating (3, 8): a flat step, a steep one, and a
  // column at x = 3; the last value (0) is never drawn.
  const float ys[] = {2.0f, 2.0f, 8.0f, 0.0f};
  ctx().DrawAACurve(0, ys, 4, &clip_, 0.0f);
  EXPECT_EQ(Red(1, 2), 255);  // flat step: column 1 around y = 2
  EXPECT_EQ(Red(0, 2), 0);
  // The steep step from (2, 2) to (3, 8) covers rows 2..7.
  for (int y = 2; y < 8; ++y) EXPECT_GT(Red(2, y) + Red(3, y), 0) << y;
  EXPECT_EQ(Red(3, 8), 255);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(Red(x, y), 0) << x << "," << y;
  for (int x = 0; x < 12; ++x) EXPECT_EQ(Red(x, 9), 0) << x;
}

TEST_F(CwDrawTest, OffscreenBuffersAreAddressedInTheirRectAndReleasedCompletely) {
  Drawing like(4, 4);
  int dcs = desktop::LiveDcCount(), objects = desktop::LiveGdiObjectCount();
  CwOffscreen record;
  CwRect rect{10, 5, 30, 20};
  CwView owner(&rect, 0);
  owner.CreateOffscreen(&like.ctx, &rect, &record);
  ASSERT_NE(record.context, nullptr);
  ASSERT_NE(record.context->dc, nullptr);
  BITMAP size{};
  GetObjectA(record.section, sizeof size, &size);
  EXPECT_EQ(size.bmWidth, 30);
  EXPECT_EQ(size.bmHeight, 20);
  CwFillSpec green{0x00FF00, 0};
  CwFill fill(&green);
  CwPenSpec white{kWhite, 0, 2};
  CwPen pen(&white);
  record.context->SelectFill(&fill);
  record.context->SelectPen(&pen);
  CwRect corner{10, 5, 12, 7};
  record.context->FillRect(&corner);
  owner.SnapshotOffscreen(&record);
  ASSERT_NE(record.snapshot, nullptr);
  EXPECT_EQ(record.snapshot->width, 20);
  {
    Drawing out(20, 15);
    CwPoint origin{0, 0};
    CwRect whole{0, 0, 20, 15};
    out.ctx.Blit(record.snapshot, &whole, &origin);
    EXPECT_EQ(out.canvas.Rgb(0, 0), 0x00FF00u);
    EXPECT_EQ(out.canvas.Rgb(1, 1), 0x00FF00u);
    EXPECT_EQ(out.canvas.Rgb(2, 2), 0u);
  }
  // A second buffer replaces the first entirely, objects still selected included.
  owner.CreateOffscreen(&like.ctx, &rect, &record);
  EXPECT_EQ(fill.context, nullptr);
  EXPECT_EQ(pen.context, nullptr);
  EXPECT_EQ(record.snapshot, nullptr);
  owner.SnapshotOffscreen(&record);
  owner.DeleteOffscreen(&record);
  EXPECT_EQ(record.context, nullptr);
  EXPECT_EQ(record.snapshot, nullptr);
  EXPECT_EQ(desktop::LiveDcCount(), dcs);
  // Only the pen and fill, still alive, remain.
  EXPECT_EQ(desktop::LiveGdiObjectCount(), objects + 2);
}

}  // namespace
