// Internal: 32-bit BGRA pixel stores. A window's client area, a DIB section and a compatible
// bitmap all keep their pixels in one; drawing code reaches them through a Surface view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace win32sim {

// What drawing sees: row 0 is the top row whatever the memory order.
struct Surface {
  uint32_t* top = nullptr;  // first pixel of the top row
  ptrdiff_t stride = 0;     // pixels from one row to the next one down (negative when bottom-up)
  int width = 0;
  int height = 0;

  bool Valid() const { return top != nullptr && width > 0 && height > 0; }
  uint32_t* At(int x, int y) const { return top + static_cast<ptrdiff_t>(y) * stride + x; }
};

// Gives a block of pixels back to the allocator's reuse pool.
struct PixelRelease {
  size_t count = 0;
  void operator()(uint32_t* pixels) const;
};

// An owned, zero-filled block of pixels that never moves while it lives (DIB bits pointers
// handed to product code point into it).
struct PixelBuffer {
  int width = 0;
  int height = 0;
  bool bottomUp = false;
  std::unique_ptr<uint32_t[], PixelRelease> pixels;

  Surface View() const;
  // The memory itself, first row first, as a DIB section's bits pointer shows it.
  uint32_t* Bits() const { return pixels.get(); }
};

// Largest surface accepted, in pixels; a request beyond it fails like an allocation failure.
inline constexpr int64_t kMaxSurfacePixels = int64_t{1} << 26;

// false (and the buffer left empty) for a size of zero, a negative size or one over the limit.
bool PixelBufferAllocate(PixelBuffer& buffer, int width, int height, bool bottomUp);

// Copies the overlapping top-left part of `from` into `to`.
void PixelBufferCopyOverlap(const PixelBuffer& from, PixelBuffer& to);

}  // namespace win32sim
