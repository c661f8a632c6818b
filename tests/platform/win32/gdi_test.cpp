/*
 * Checks DIB sections, object-selection rules, viewport and clip handling in BitBlt, saturation at
 * the ends of the int range, and window surfaces with PNG capture in the Win32 GDI layer. The
 * tests allocate DCs and bitmaps, draw or copy pixels, then read the raw bits back and compare
 * them with expected values. Several tests finish by checking that every DC and GDI object was
 * released. The fixture clears the message log and reactions around each test, so handlers
 * registered by one test do not run in another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/MessageLog.h"
#include "tests/support/PngReader.h"
#include "tests/support/TestCanvas.h"
#include "tests/support/TestDesktop.h"

namespace {

class GdiTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ClearMessageLog();
    ClearReactions();
  }
  void TearDown() override {
    ClearMessageLog();
    ClearReactions();
    DesktopTest::TearDown();
  }
};

// A positive height makes a bottom-up section; a negative height makes it top-down.
BITMAPINFO Info32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A pattern whose every pixel differs from its neighbours in all three channels.
uint32_t Pattern(int x, int y) {
  // Each channel mixes x and y with different factors, so a swapped row, column or channel shows
  // up as a mismatch.
  return (static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 16) | (static_cast<uint32_t>((x * 13 + 5) & 0xFF) << 8) |
         static_cast<uint32_t>((y * 11 + x) & 0xFF);
}

TEST_F(GdiTest, DibSectionsAreZeroFilledBottomUpAndHandOutTheirBits) {
  HDC screen = GetDC(nullptr);
  BITMAPINFO info = Info32(4, 3);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  auto* pixels = static_cast<uint32_t*>(bits);
  // A new section of 4 × 3 = 12 pixels starts all zero.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pixels[i], 0u);

  // The first row in memory is the bottom row on screen.
  pixels[0] = 0x00112233;
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, dib);
  ASSERT_NE(old, nullptr);
  HDC mem2 = CreateCompatibleDC(mem);
  HBITMAP copy = CreateCompatibleBitmap(mem, 4, 3);
  HGDIOBJ old2 = SelectObject(mem2, copy);
  // The copy goes through a compatible bitmap whose bits are not directly readable, hence the
  // third, top-down section below.
  ASSERT_TRUE(BitBlt(mem2, 0, 0, 4, 3, mem, 0, 0, SRCCOPY));
  // Read back through a top-down section to see where the pixel went.
  BITMAPINFO topDown = Info32(4, -3);
  void* topBits = nullptr;
  HBITMAP top = CreateDIBSection(mem, &topDown, DIB_RGB_COLORS, &topBits, nullptr, 0);
  HDC mem3 = CreateCompatibleDC(nullptr);
  HGDIOBJ old3 = SelectObject(mem3, top);
  BitBlt(mem3, 0, 0, 4, 3, mem2, 0, 0, SRCCOPY);
  // In the top-down copy, the bottom row y = 2 starts at index 2 × 4.
  EXPECT_EQ(static_cast<uint32_t*>(topBits)[2 * 4 + 0], 0x00112233u);

  DIBSECTION ds{};
  EXPECT_EQ(GetObjectA(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 4);
  EXPECT_EQ(ds.dsBm.bmHeight, 3);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // The header keeps the positive height the section was created with.
  EXPECT_EQ(ds.dsBmih.biHeight, 3);

  // Selecting answers the previous object; the stock bitmap goes back in.
  EXPECT_EQ(SelectObject(mem, old), dib);
  EXPECT_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_BITMAP));
  SelectObject(mem2, old2);
  SelectObject(mem3, old3);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(dib), static_cast<HGDIOBJ>(copy), static_cast<HGDIOBJ>(top)})
    EXPECT_TRUE(DeleteObject(o));
  for (HDC dc : {mem, mem2, mem3}) EXPECT_TRUE(DeleteDC(dc));
  // ReleaseDC answers 1 for the screen DC, and the counts confirm nothing is left over.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(desktop::LiveDcCount(), 0);
  EXPECT_EQ(desktop::LiveGdiObjectCount(), 0);
}

TEST_F(GdiTest, ObjectRulesAndBadHandles) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(a, 8, 8);
  HGDIOBJ stock = SelectObject(a, bmp);
  // One DC at a time; a selected bitmap is not deleted.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  EXPECT_FALSE(DeleteObject(bmp));
  EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), bmp);
  SelectObject(a, stock);
  EXPECT_TRUE(DeleteObject(bmp));
  // Once deleted, the handle is dead: a second delete and a later select both fail.
  EXPECT_FALSE(DeleteObject(bmp));
  EXPECT_EQ(SelectObject(a, bmp), nullptr);

  BITMAPINFO eight = Info32(4, 4);
  eight.bmiHeader.biBitCount = 8;
  // bits starts non-null so the test can see the failing call reset it to null.
  void* bits = reinterpret_cast<void*>(1);
  // An 8-bit section is refused.
  EXPECT_EQ(CreateDIBSection(a, &eight, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  // 32768 × 32768 pixels at 4 bytes each is 4 GiB, and this creation fails.
  BITMAPINFO huge = Info32(1 << 15, 1 << 15);
  EXPECT_EQ(CreateDIBSection(a, &huge, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);

  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, a, 0, 0, SRCCOPY));
  // An HDC made from an arbitrary number is rejected.
  EXPECT_FALSE(BitBlt(a, 0, 0, 1, 1, reinterpret_cast<HDC>(0x99), 0, 0, SRCCOPY));
  EXPECT_FALSE(RectVisible(nullptr, nullptr));
  EXPECT_FALSE(SetViewportOrgEx(nullptr, 1, 1, nullptr));
  EXPECT_EQ(SelectClipRgn(nullptr, nullptr), RGN_ERROR);
  // A bitmap handle passed as a DC is rejected.
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(bmp)));
  EXPECT_TRUE(DeleteDC(a));
  EXPECT_FALSE(DeleteDC(a));
  DeleteDC(b);
}

TEST_F(GdiTest, ViewportOriginAndClipRegionLimitBitBlt) {
  HDC src = CreateCompatibleDC(nullptr);
  HDC dst = CreateCompatibleDC(nullptr);
  BITMAPINFO info = Info32(16, -16);
  void* srcBits = nullptr;
  void* dstBits = nullptr;
  HBITMAP s = CreateDIBSection(src, &info, DIB_RGB_COLORS, &srcBits, nullptr, 0);
  HBITMAP d = CreateDIBSection(dst, &info, DIB_RGB_COLORS, &dstBits, nullptr, 0);
  HGDIOBJ oldS = SelectObject(src, s);
  HGDIOBJ oldD = SelectObject(dst, d);
  auto* sp = static_cast<uint32_t*>(srcBits);
  auto* dp = static_cast<uint32_t*>(dstBits);
  for (int i = 0; i < 256; ++i) sp[i] = 0x00FFFFFFu;

  POINT old;
  // Logical coordinates on dst now map to device coordinates by adding (4, 2).
  SetViewportOrgEx(dst, 4, 2, &old);
  EXPECT_EQ(old.x, 0);
  HRGN clip = CreateRectRgn(5, 3, 8, 5);  // device coordinates
  EXPECT_EQ(SelectClipRgn(dst, clip), SIMPLEREGION);
  DeleteObject(clip);  // the DC keeps its own copy
  RECT inside{1, 1, 2, 2}, outside{6, 6, 8, 8};
  EXPECT_TRUE(RectVisible(dst, &inside));    // device (5,3)
  EXPECT_FALSE(RectVisible(dst, &outside));  // device (10,8)
  RECT box;
  // The clip box is given in logical coordinates: device (5,3)-(8,5) minus the origin (4,2) is
  // (1,1)-(4,3).
  EXPECT_EQ(GetClipBox(dst, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 3);

  // Logical (0,0) lands at device (4,2), so the copy would span device 4..19. The clip limits it
  // to 3 × 2 = 6 pixels.
  ASSERT_TRUE(BitBlt(dst, 0, 0, 16, 16, src, 0, 0, SRCCOPY));
  int painted = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool inClip = x >= 5 && x < 8 && y >= 3 && y < 5;
      EXPECT_EQ(dp[y * 16 + x], inClip ? 0x00FFFFFFu : 0u) << x << "," << y;
      painted += dp[y * 16 + x] != 0;
    }
  EXPECT_EQ(painted, 6);

  // Without a clip, a source partly outside its bitmap copies only what exists.
  SelectClipRgn(dst, nullptr);
  SetViewportOrgEx(dst, 0, 0, nullptr);
  std::memset(dp, 0, 256 * 4);
  // Source columns and rows 14..17 exist only up to 15, so just the 2 × 2 top-left corner of dst
  // is painted.
  BitBlt(dst, 0, 0, 4, 4, src, 14, 14, SRCCOPY);
  EXPECT_EQ(dp[0], 0x00FFFFFFu);
  EXPECT_EQ(dp[1 * 16 + 1], 0x00FFFFFFu);
  EXPECT_EQ(dp[2 * 16 + 2], 0u);
  // Overlapping copy within one surface reads the pixels as they were.
  for (int x = 0; x < 16; ++x) dp[x] = static_cast<uint32_t>(x);
  // This shifts the row right by one within the same surface. Copying forward over live pixels
  // would smear x = 0 across the row, so the check shows each pixel took its old left neighbour.
  BitBlt(dst, 1, 0, 15, 1, dst, 0, 0, SRCCOPY);
  for (int x = 1; x < 16; ++x) EXPECT_EQ(dp[x], static_cast<uint32_t>(x - 1));

  SelectObject(src, oldS);
  SelectObject(dst, oldD);
  DeleteObject(s);
  DeleteObject(d);
  DeleteDC(src);
  DeleteDC(dst);
}

// Coordinates near the ends of the int range clip like any other: nothing wraps around.
TEST_F(GdiTest, WildCoordinatesClipWithoutWrapping) {
  // src is all white, so any painted dst pixel is non-zero.
  TestCanvas src(16, 16), dst(16, 16);
  src.Fill(0x00FFFFFFu);
  struct Case {
    int x, y, width, height, srcX, srcY;
    int copied, filled;  // pixels painted by a copy and by a fill of the same rectangle
  };
  // Some traces: at (-8,-8) the source starts at (0,0) for dst -8, so dst 0..7 take src 8..15 and
  // 8 × 8 = 64 pixels are copied, while the fill covers all 256. A source at INT_MAX - 2 or
  // INT_MIN has no pixels, so copies paint 0 while fills, which ignore the source, paint 256. With
  // srcX = -INT_MAX the source ends at column -1 and copies nothing, while the 4-row fill paints 4
  // × 16 = 64.
  const Case cases[] = {
      {INT_MAX - 2, 0, 16, 16, 0, 0, 0, 0},
      {0, INT_MAX - 2, 16, 16, 0, 0, 0, 0},
      {INT_MIN, INT_MIN, 16, 16, 0, 0, 0, 0},
      {0, 0, INT_MAX, INT_MAX, 0, 0, 256, 256},
      {-8, -8, INT_MAX, INT_MAX, 0, 0, 64, 256},
      {0, 0, 16, 16, INT_MAX - 2, INT_MAX - 2, 0, 256},
      {0, 0, 16, 16, INT_MIN, INT_MIN, 0, 256},
      {0, 0, INT_MAX, 4, -INT_MAX, 0, 0, 64},
  };
  auto painted = [&dst] {
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) n += dst.At(x, y) != 0;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height << " from " << c.srcX
                                    << "," << c.srcY);
    dst.Fill(0);
    EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.width, c.height, src.dc, c.srcX, c.srcY, SRCCOPY));
    EXPECT_EQ(painted(), c.copied);
    dst.Fill(0);
    // WHITENESS takes no source DC.
    EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.width, c.height, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(painted(), c.filled);
  }

  // A viewport pushed past the int range stays at its end.
  POINT old;
  SetViewportOrgEx(dst.dc, INT_MAX - 1, INT_MIN + 1, nullptr);
  // INT_MAX - 1 + 10 and INT_MIN + 1 - 10 saturate instead of wrapping.
  EXPECT_TRUE(OffsetViewportOrgEx(dst.dc, 10, -10, &old));
  POINT now;
  GetViewportOrgEx(dst.dc, &now);
  EXPECT_EQ(now.x, INT_MAX);
  EXPECT_EQ(now.y, INT_MIN);
  dst.Fill(0);
  // Logical (10,10) maps to the far end of the device range, so nothing reaches the surface.
  EXPECT_TRUE(BitBlt(dst.dc, 10, 10, 16, 16, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(painted(), 0);
  RECT box;
  EXPECT_EQ(GetClipBox(dst.dc, &box), SIMPLEREGION);
  // Device 0 minus INT_MAX is -INT_MAX.
  EXPECT_EQ(box.left, -INT_MAX);
  EXPECT_EQ(box.top, INT_MAX);  // the whole surface lies past the end of the range
  RECT wild{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // In device space the rectangle's bottom is INT_MAX + INT_MIN = -1.
  EXPECT_FALSE(RectVisible(dst.dc, &wild));  // its bottom lands above the surface
}

TEST_F(GdiTest, APaintThroughAMemoryDcSavesToAPngThatReadsBackTheSamePixels) {
  constexpr int kWidth = 37, kHeight = 23;
  // The host is 200 × 150, and the editor child sits at (20, 30) inside it.
  HWND host = desktop::CreateHostWindow(200, 150, 10, 10);
  ASSERT_NE(RegisterLoggingClass("KvPainter"), 0);
  HWND editor = CreateWindowExA(0, "KvPainter", "", WS_CHILD | WS_VISIBLE, 20, 30, kWidth, kHeight, host, nullptr,
                                nullptr, nullptr);
  // Double-buffered, as the editor frame paints.
  ReactTo(WM_PAINT, [&](HWND h, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // Other windows, the host included, are only validated, so their paint messages stop.
    if (h != editor) return EndPaint(h, &ps), 0;
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO info = Info32(kWidth, kHeight);
    void* bits = nullptr;
    // A positive-height Info32 section is bottom-up, so screen row y is stored at row kHeight - 1
    // - y below.
    HBITMAP dib = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) p[(kHeight - 1 - y) * kWidth + x] = Pattern(x, y);
    BitBlt(dc, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY);
    // The stock bitmap goes back before the DIB is deleted, and the counts after PumpMessages
    // depend on this.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    EndPaint(h, &ps);
    return 0;
  });
  // Delivers the pending WM_PAINT messages, which run the reaction above.
  desktop::PumpMessages();
  EXPECT_EQ(desktop::LiveDcCount(), 0);
  EXPECT_EQ(desktop::LiveGdiObjectCount(), 0);

  TempDir dir;
  std::string editorPng = dir.File("editor.png"), hostPng = dir.File("host.png");
  ASSERT_TRUE(desktop::SaveWindowPng(editor, editorPng));
  PngPixels png;
  ASSERT_TRUE(ReadPngFile(editorPng, &png));
  ASSERT_EQ(png.width, kWidth);
  ASSERT_EQ(png.height, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(png.pixels[y * kWidth + x], Pattern(x, y)) << x << "," << y;

  // The host's picture shows the editor at its place over the host's background.
  ASSERT_TRUE(desktop::SaveWindowPng(host, hostPng));
  ASSERT_TRUE(ReadPngFile(hostPng, &png));
  ASSERT_EQ(png.width, 200);
  // Editor pixel (5,4) lands at host (20 + 5, 30 + 4).
  EXPECT_EQ(png.pixels[(30 + 4) * 200 + 20 + 5], Pattern(5, 4));
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(png.pixels[0], (uint32_t{GetRValue(face)} << 16) | (uint32_t{GetGValue(face)} << 8) | GetBValue(face));
  uint32_t p = Pattern(5, 4);
  // WindowPixel answers a COLORREF, so the pattern is split back into its red, green and blue
  // parts.
  EXPECT_EQ(desktop::WindowPixel(host, 25, 34), RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));

  // Saving fails when the target folder does not exist.
  EXPECT_FALSE(desktop::SaveWindowPng(editor, dir.File("missing/folder.png")));
  DestroyWindow(editor);
  // After DestroyWindow, both saving and reading a pixel fail.
  EXPECT_FALSE(desktop::SaveWindowPng(editor, editorPng));
  EXPECT_EQ(desktop::WindowPixel(editor, 0, 0), CLR_INVALID);
}

TEST_F(GdiTest, WindowSurfacesFollowTheWindowSize) {
  HWND host = desktop::CreateHostWindow(50, 40);
  desktop::PumpMessages();
  HDC dc = GetDC(host);
  RECT all{0, 0, 50, 40}, beyond{50, 0, 60, 10};
  EXPECT_TRUE(RectVisible(dc, &all));
  // Visibility is limited to the 50 × 40 client area.
  EXPECT_FALSE(RectVisible(dc, &beyond));
  EXPECT_EQ(DeleteDC(dc), FALSE);  // a window's DC goes back with ReleaseDC
  EXPECT_EQ(ReleaseDC(host, dc), 1);
  // Widening from 50 to 80 without repainting keeps the painted pixels. No messages are pumped, so
  // the new columns stay black.
  MoveWindow(host, 0, 0, 80, 40, FALSE);
  EXPECT_EQ(desktop::WindowPixel(host, 10, 10), GetSysColor(COLOR_BTNFACE));  // kept
  EXPECT_EQ(desktop::WindowPixel(host, 70, 10), RGB(0, 0, 0));                // new, not yet painted
  desktop::CaptureWindow(host);
  // The captured image takes the new width.
  EXPECT_EQ(desktop::CaptureWindow(host).width, 80);
}

}  // namespace
