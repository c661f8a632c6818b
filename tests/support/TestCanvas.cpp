/*
 * Builds a top-down 32-bit DIB section selected into a fresh memory DC, so tests draw through dc
 * and read or write pixels through bits_. The destructor reselects the DC's previous bitmap before
 * deleting both objects.
 */
#include "tests/support/TestCanvas.h"

TestCanvas::TestCanvas(int width, int height) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the section top-down: row 0 in memory is the top row, as At(x, y)
  // assumes.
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

TestCanvas::~TestCanvas() {
  SelectObject(dc, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc);
}

void TestCanvas::Fill(uint32_t pixel) {
  for (int i = 0; i < width_ * height_; ++i) bits_[i] = pixel;
}
