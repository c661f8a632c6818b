/*
 * Exercises line, pen, brush, clip, object-lifetime, MulDiv and AlphaBlend behaviour of the Win32
 * GDI layer by drawing into memory DCs and reading the raw pixels back. Most tests build a Canvas,
 * select a pen or brush into its DC, draw, and compare rows of pixels rendered as '#'/'.' strings
 * against the expected pattern. Each test puts the DC's previous selections back before deleting
 * its own objects, because a selected object cannot be deleted. Pixel comparisons mask off the top
 * byte, so only the colour channels count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/TestDesktop.h"

namespace {

// A memory DC drawing into a top-down 32-bit DIB section whose pixels the test reads.
class Canvas {
 public:
  // The negative biHeight makes the section top-down, so row y starts at bits_[y * width_]. The DC
  // field is public so tests can pass it straight to GDI calls.
  Canvas(int width, int height) : width_(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    old_ = SelectObject(dc, bitmap_);
  }
  ~Canvas() {
    // Putting the original bitmap back first unselects bitmap_, which could not be deleted while
    // still selected.
    SelectObject(dc, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc);
  }
  // There is no bounds check: x must lie in [0, width) and y in [0, height).
  uint32_t& At(int x, int y) { return bits_[y * width_ + x]; }
  // The painted pixels of a row as a string: '#' where the pixel is `color`, '.' elsewhere.
  std::string Row(int y, uint32_t color, int from = 0, int to = -1) {
    std::string s;
    // A negative `to` means the full width. Masking drops the alpha byte, so the colour is
    // compared as 0x00RRGGBB.
    for (int x = from; x < (to < 0 ? width_ : to); ++x) s += (At(x, y) & 0xFFFFFFu) == color ? '#' : '.';
    return s;
  }
  // The canvas does not store its height, so the caller passes it; the count covers width_ ×
  // height pixels.
  int Count(uint32_t color, int height) {
    int n = 0;
    for (int i = 0; i < width_ * height; ++i) n += (bits_[i] & 0xFFFFFFu) == color;
    return n;
  }

  HDC dc = nullptr;

 private:
  int width_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// RGB(255, 0, 0) lands in the DIB with red in the third byte, so drawn pixels are compared against
// this value rather than against the COLORREF.
constexpr uint32_t kRed = 0xFF0000u;  // as stored: 0x00RRGGBB

using GdiDrawTest = DesktopTest;

TEST_F(GdiDrawTest, LinesLeaveOutTheirEndPointAndFollowTheViewport) {
  Canvas c(12, 8);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ stock = SelectObject(c.dc, pen);
  // A fresh DC starts with the stock black pen, which SelectObject hands back.
  EXPECT_EQ(stock, GetStockObject(BLACK_PEN));
  POINT old{-1, -1};
  EXPECT_TRUE(MoveToEx(c.dc, 1, 1, &old));
  // A fresh DC's current position is (0, 0).
  EXPECT_EQ(old.x, 0);
  EXPECT_EQ(old.y, 0);
  EXPECT_TRUE(LineTo(c.dc, 6, 1));
  // LineTo paints x = 1..5 and stops short of the end point x = 6.
  EXPECT_EQ(c.Row(1, kRed), ".#####......");
  // The pen continues from where the last line ended.
  EXPECT_TRUE(LineTo(c.dc, 6, 4));
  // The vertical leg from (6, 1) to (6, 4) paints rows 1 to 3 at x = 6, so the end point's row 4
  // stays empty.
  EXPECT_EQ(c.Row(2, kRed), "......#.....");
  EXPECT_EQ(c.Row(4, kRed), "............");
  EXPECT_TRUE(MoveToEx(c.dc, 9, 0, &old));
  EXPECT_EQ(old.x, 6);
  EXPECT_EQ(old.y, 4);
  // A 45-degree line, one pixel per column; viewport moves it by (1, 2).
  SetViewportOrgEx(c.dc, 1, 2, nullptr);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 3, 3);
  // Logical (0,0), (1,1) and (2,2) land at device (1,2), (2,3) and (3,4). The end point (3,3)
  // would be device (4,5), which row 5 shows empty.
  EXPECT_EQ(c.Row(2, kRed, 0, 5), ".#...");
  EXPECT_EQ(c.Row(3, kRed, 0, 5), "..#..");
  EXPECT_EQ(c.Row(4, kRed, 0, 5), "...#.");
  EXPECT_EQ(c.Row(5, kRed, 0, 5), ".....");
  SelectObject(c.dc, stock);
  EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(GdiDrawTest, WidePensAndDottedPens) {
  struct Case {
    int style, width;
    const char* row0;
    const char* row1;
    const char* row2;
  };
  // Width 2 paints rows 1 and 2 from x = 1 through the end point x = 9. Width 3 reaches one pixel
  // past both ends and covers rows 0 to 2. The 1-wide dotted pen paints x = 1..3 and 7..8 and
  // still leaves out the end point.
  const Case cases[] = {
      {PS_SOLID, 2, "..........", ".#########", ".#########"},
      {PS_SOLID, 3, "##########", "##########", "##########"},
      {PS_DOT, 1, "..........", ".###...##.", ".........."},
      {PS_DOT, 3, "##########", "##########", "##########"},  // styles draw solid when wide
      {PS_NULL, 1, "..........", "..........", ".........."},
  };
  for (const Case& k : cases) {
    Canvas c(10, 4);
    HPEN pen = CreatePen(k.style, k.width, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 9, 1);
    // Combines style and width into one number so that a failing case can be told apart.
    SCOPED_TRACE(k.style * 10 + k.width);
    EXPECT_EQ(c.Row(0, kRed), k.row0);
    EXPECT_EQ(c.Row(1, kRed), k.row1);
    EXPECT_EQ(c.Row(2, kRed), k.row2);
    SelectObject(c.dc, old);
    DeleteObject(pen);
  }
}

TEST_F(GdiDrawTest, ClipAndWildCoordinatesBoundEveryDrawing) {
  Canvas c(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(c.dc, pen);
  HRGN clip = CreateRectRgn(2, 0, 5, 10);
  SelectClipRgn(c.dc, clip);
  // The DC keeps its clip after the region handle is deleted, as the next lines show.
  DeleteObject(clip);
  MoveToEx(c.dc, 0, 3, nullptr);
  LineTo(c.dc, 10, 3);
  EXPECT_EQ(c.Row(3, kRed), "..###.....");
  // A line across the whole int range walks only the clip's columns.
  MoveToEx(c.dc, INT_MIN, 5, nullptr);
  LineTo(c.dc, INT_MAX, 5);
  EXPECT_EQ(c.Row(5, kRed), "..###.....");
  MoveToEx(c.dc, INT_MIN, INT_MIN, nullptr);
  LineTo(c.dc, INT_MAX, INT_MAX);
  // SetPixel outside the clip answers CLR_INVALID and paints nothing; inside the clip it answers
  // the colour it set.
  EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(255, 0, 0)), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc, 2, 1, RGB(255, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 1, 1), CLR_INVALID);
  // y = 10 lies below the 10-row surface.
  EXPECT_EQ(GetPixel(c.dc, 2, 10), CLR_INVALID);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  RECT everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_TRUE(FillRect(c.dc, &everything, brush));
  // The fill is bounded by the clip: 3 columns × 10 rows gives 30 red pixels. The earlier lines
  // all fall inside that area.
  EXPECT_EQ(c.Count(kRed, 10), 30);
  SelectClipRgn(c.dc, nullptr);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(GdiDrawTest, BrushesFillRectanglesPolygonsAndHatches) {
  Canvas c(10, 10);
  LOGBRUSH hatched{BS_HATCHED, RGB(255, 0, 0), HS_FDIAGONAL};
  HBRUSH hatch = CreateBrushIndirect(&hatched);
  RECT all{0, 0, 10, 10};
  FillRect(c.dc, &all, hatch);
  // Hatch lines run down to the right every 8 pixels; the spaces are the background white.
  EXPECT_EQ(c.Row(0, kRed), "#.......#.");
  EXPECT_EQ(c.Row(3, kRed), "...#......");
  // The gap pixel (1,0) is painted in the DC's default white background, not left at zero.
  EXPECT_EQ(c.At(1, 0) & 0xFFFFFFu, 0xFFFFFFu);

  HBRUSH solid = CreateSolidBrush(RGB(255, 0, 0));
  // A brush value of COLOR_WINDOW + 1 paints the system colour. The check converts the COLORREF
  // into the DIB's 0x00RRGGBB order before comparing.
  FillRect(c.dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(c.At(5, 5) & 0xFFFFFFu, (uint32_t{GetRValue(window)} << 16) | (uint32_t{GetGValue(window)} << 8) |
                                        GetBValue(window));
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  // Rectangle: outline with the pen on the border pixels, inside with the brush.
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  HGDIOBJ oldPen = SelectObject(c.dc, white);
  HGDIOBJ oldBrush = SelectObject(c.dc, solid);
  // A fresh DC starts with the stock white brush.
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(Rectangle(c.dc, 1, 1, 6, 5));
  EXPECT_EQ(c.Row(1, 0xFFFFFFu, 0, 7), ".#####.");
  // The pen outlines x = 1..5 and y = 1..4, with the right and bottom edges exclusive. The brush
  // fills x = 2..4 on rows 2 and 3.
  EXPECT_EQ(c.Row(2, 0xFFFFFFu, 0, 7), ".#...#.");
  EXPECT_EQ(c.Row(2, kRed, 0, 7), "..###..");
  EXPECT_EQ(c.Row(4, 0xFFFFFFu, 0, 7), ".#####.");
  EXPECT_EQ(c.Row(5, 0xFFFFFFu, 0, 7), ".......");
  // Without a pen the brush covers one pixel less to the right and below.
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  Rectangle(c.dc, 1, 1, 6, 5);
  // With NULL_PEN the brush covers x = 1..4 and y = 1..3, which is 4 × 3 = 12 pixels.
  EXPECT_EQ(c.Count(kRed, 10), 4 * 3);

  // A right triangle: the pixels whose centres are inside (no outline with the null pen).
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  POINT triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  EXPECT_TRUE(Polygon(c.dc, triangle, 3));
  // A pixel counts when its centre (x + 0.5, y + 0.5) satisfies x + y + 1 < 8. Row 0 gives x =
  // 0..6, row 3 gives x = 0..3, row 6 gives only x = 0, and row 7 gives nothing.
  EXPECT_EQ(c.Row(0, kRed), "#######...");
  EXPECT_EQ(c.Row(3, kRed), "####......");
  EXPECT_EQ(c.Row(6, kRed), "#.........");
  EXPECT_EQ(c.Row(7, kRed), "..........");
  EXPECT_FALSE(Polygon(c.dc, triangle, 1));

  // InvertRect flips the colour bits.
  RECT corner{0, 0, 2, 1};
  EXPECT_TRUE(InvertRect(c.dc, &corner));
  // Red 0xFF0000 inverts to 0x00FFFF.
  EXPECT_EQ(c.At(0, 0) & 0xFFFFFFu, 0x00FFFFu);

  SelectObject(c.dc, oldPen);
  SelectObject(c.dc, oldBrush);
  DeleteObject(hatch);
  DeleteObject(solid);
}

TEST_F(GdiDrawTest, SelectedObjectsAreNotDeletedAndDescribeThemselves) {
  HDC dc = CreateCompatibleDC(nullptr);
  // This baseline lets the end of the test check that every object created here was freed.
  int before = desktop::LiveGdiObjectCount();
  HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  LOGPEN described{};
  // GetObjectA fills a LOGPEN with the pen's style and colour and returns the number of bytes
  // written.
  EXPECT_EQ(GetObjectA(pen, sizeof described, &described), static_cast<int>(sizeof described));
  EXPECT_EQ(described.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(described.lopnColor, RGB(1, 2, 3));
  HGDIOBJ prior = SelectObject(dc, pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  // A pen selected into a DC cannot be deleted until it is swapped out again.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, prior), pen);
  EXPECT_TRUE(DeleteObject(pen));

  LOGFONTA font{};
  font.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = FW_BOLD;
  std::strcpy(font.lfFaceName, "Arial");
  HFONT handle = CreateFontIndirectA(&font);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_FONT));
  LOGFONTA back{};
  GetObjectA(handle, sizeof back, &back);
  // -12 is 9 points at 96 dots per inch: 9 × 96 / 72 = 12.
  EXPECT_EQ(back.lfHeight, -12);
  EXPECT_STREQ(back.lfFaceName, "Arial");
  EXPECT_EQ(SelectObject(dc, handle), GetStockObject(SYSTEM_FONT));
  // The font is still selected when the DC goes.
  DeleteDC(dc);
  // Deleting the DC frees what it had selected.
  EXPECT_TRUE(DeleteObject(handle));
  EXPECT_EQ(desktop::LiveGdiObjectCount(), before);
  EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
  EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
}

TEST_F(GdiDrawTest, MulDivRoundsHalfAwayFromZeroAndReportsOverflow) {
  struct Case {
    int a, b, c, expected;
  };
  // Some traces: 10 × 96 / 72 = 13.33 gives 13. 1 / 2 = 0.5 gives 1, and -3 / 2 = -1.5 gives -2. A
  // divisor of 0, or INT_MAX × 2 / 1 (too big for int), answers -1. INT_MAX × 2 / 2 = INT_MAX
  // shows the product is kept wider than int before the division.
  const Case cases[] = {{9, 96, 72, 12},  {10, 96, 72, 13},    {1, 1, 2, 1},      {-1, 1, 2, -1},   {-3, 1, 2, -2},
                        {5, 3, 0, -1},    {INT_MAX, 2, 1, -1}, {INT_MAX, 2, 2, INT_MAX}, {INT_MIN, 1, 1, INT_MIN},
                        {7, -96, 72, -9}};
  for (const Case& k : cases) EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << " " << k.b << " " << k.c;
  // A null DC reports 0 for device capabilities.
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
}

TEST_F(GdiDrawTest, AlphaBlendComposesPremultipliedSourceOver) {
  Canvas dst(4, 1);
  Canvas src(4, 1);
  // Destination: grey 200 everywhere (alpha byte 0, as GDI drawing leaves it).
  for (int x = 0; x < 4; ++x) dst.At(x, 0) = 0x00C8C8C8u;
  src.At(0, 0) = 0xFF102030u;  // opaque: replaces
  src.At(1, 0) = 0x80402010u;  // half: 0x40 + 200 × 127 / 255 etc.
  src.At(2, 0) = 0x00000000u;  // transparent: leaves
  src.At(3, 0) = 0x80402010u;  // outside the clip below
  HRGN clip = CreateRectRgn(0, 0, 3, 1);
  SelectClipRgn(dst.dc, clip);
  DeleteObject(clip);
  // AC_SRC_ALPHA with a constant alpha of 255 uses each source pixel's own alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, blend));
  // An opaque source replaces the whole pixel, alpha byte included.
  EXPECT_EQ(dst.At(0, 0), 0xFF102030u);
  // 200 × (255 − 128) / 255 = 99.6 → 100; alpha 128 + 0.
  EXPECT_EQ(dst.At(1, 0), 0x80A48474u);
  EXPECT_EQ(dst.At(2, 0), 0x00C8C8C8u);
  EXPECT_EQ(dst.At(3, 0), 0x00C8C8C8u);
  // Sizes must match and the source must lie inside its surface.
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 1, 1, blend));
  // Source x = 3..4 runs past the 4-pixel source surface.
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 3, 0, 2, 1, blend));
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, blend));
  // A constant alpha scales the source first.
  SelectClipRgn(dst.dc, nullptr);
  dst.At(3, 0) = 0;
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
  // Destination pixel 3 starts at 0, so the result is the scaled source alone.
  AlphaBlend(dst.dc, 3, 0, 1, 1, src.dc, 0, 0, 1, 1, half);
  // 0xFF → 128, 0x10 → 8, 0x20 → 16, 0x30 → 24.
  EXPECT_EQ(dst.At(3, 0), 0x80081018u);

  // Within one surface the blend reads the source as it was before.
  Canvas one(3, 1);
  one.At(0, 0) = 0xFF000010u;
  one.At(1, 0) = 0x80000020u;
  one.At(2, 0) = 0;
  EXPECT_TRUE(AlphaBlend(one.dc, 1, 0, 2, 1, one.dc, 0, 0, 2, 1, blend));
  // Pixel 2 receives the original 0x80000020 blended over 0, not the value just written to pixel
  // 1.
  EXPECT_EQ(one.At(1, 0), 0xFF000010u);
  EXPECT_EQ(one.At(2, 0), 0x80000020u);
}

}  // namespace
