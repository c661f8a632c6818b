#include "platform/win32/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kvwin {

Surface PixelBuffer::View() const {
  Surface s;
  if (!pixels || width <= 0 || height <= 0) return s;
  s.width = width;
  s.height = height;
  if (bottomUp) {
    s.top = pixels.get() + static_cast<ptrdiff_t>(height - 1) * width;
    s.stride = -static_cast<ptrdiff_t>(width);
  } else {
    s.top = pixels.get();
    s.stride = width;
  }
  return s;
}

bool PixelBufferAllocate(PixelBuffer& buffer, int width, int height, bool bottomUp) {
  buffer = PixelBuffer{};
  if (width <= 0 || height <= 0) return false;
  int64_t count = int64_t{width} * height;
  if (count > kMaxSurfacePixels) return false;
  uint32_t* memory = new (std::nothrow) uint32_t[static_cast<size_t>(count)]();
  if (!memory) return false;
  buffer.pixels.reset(memory);
  buffer.width = width;
  buffer.height = height;
  buffer.bottomUp = bottomUp;
  return true;
}

void PixelBufferCopyOverlap(const PixelBuffer& from, PixelBuffer& to) {
  Surface src = from.View(), dst = to.View();
  if (!src.Valid() || !dst.Valid()) return;
  int w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
  for (int y = 0; y < h; ++y) std::memcpy(dst.At(0, y), src.At(0, y), sizeof(uint32_t) * static_cast<size_t>(w));
}

}  // namespace kvwin
