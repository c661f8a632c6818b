// A memory DC over a top-down 32-bit DIB section whose pixels a test reads and writes
// directly, with a drawing context pointed at it.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

class TestCanvas {
 public:
  TestCanvas(int width, int height);
  ~TestCanvas();
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  // 0xAARRGGBB as stored.
  uint32_t& At(int x, int y) { return bits_[y * width_ + x]; }
  // Red, green and blue of a pixel as 0xRRGGBB.
  uint32_t Rgb(int x, int y) { return At(x, y) & 0xFFFFFFu; }
  void Fill(uint32_t pixel);
  int width() const { return width_; }
  int height() const { return height_; }

  HDC dc = nullptr;

 private:
  int width_;
  int height_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};
