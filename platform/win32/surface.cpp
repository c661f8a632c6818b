#include "platform/win32/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace win32sim {
namespace {

// Every editor repaint makes and drops a frame-sized bitmap. Fresh memory of that size costs
// page faults on every repaint, so a few released blocks are kept and handed out again
// (cleared) for a request of the same size.
constexpr size_t kPoolBlocks = 8;
constexpr size_t kPoolMaxPixels = size_t{1} << 24;

struct Pool {
  std::mutex mutex;
  std::vector<std::pair<size_t, uint32_t*>> blocks;
};

// Never destroyed: drawing objects still alive at exit (an editor a host never closed) are
// released after every static of this library, and must still find the pool.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

uint32_t* TakeZeroed(size_t count) {
  {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    for (auto it = pool.blocks.begin(); it != pool.blocks.end(); ++it)
      if (it->first == count) {
        uint32_t* block = it->second;
        pool.blocks.erase(it);
        std::memset(block, 0, count * sizeof(uint32_t));
        return block;
      }
  }
  return static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
}

}  // namespace

void PixelRelease::operator()(uint32_t* pixels) const {
  if (!pixels) return;
  if (count <= kPoolMaxPixels) {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    if (pool.blocks.size() == kPoolBlocks) {
      std::free(pool.blocks.front().second);
      pool.blocks.erase(pool.blocks.begin());
    }
    pool.blocks.emplace_back(count, pixels);
    return;
  }
  std::free(pixels);
}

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
  uint32_t* memory = TakeZeroed(static_cast<size_t>(count));
  if (!memory) return false;
  buffer.pixels = std::unique_ptr<uint32_t[], PixelRelease>(memory, PixelRelease{static_cast<size_t>(count)});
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

}  // namespace win32sim
