#include "effect/dsp/FxAlloc.h"

#include <climits>

#include "common/util/VnAlloc.h"

FxAllocHook gFxAllocHook = nullptr;
FxFreeHook gFxFreeHook = nullptr;
FxAllocHook gFxAllocBufferHook = nullptr;
FxFreeHook gFxFreeBufferHook = nullptr;
FxAllocFailHandler gFxAllocFailHandler = ThrowFxAllocException;

namespace {

// The framework's hooked allocation, with the failure handler in place of its fallback: that
// one also answers a negative size, which the framework refuses without a call.
void* Allocate(int size, FxAllocHook hook) {
  if (size == 0) return nullptr;
  void* p = AllocWithHooks(size, hook, nullptr);
  if (!p && gFxAllocFailHandler) p = gFxAllocFailHandler(size);
  return p;
}

}  // namespace

void* ThrowFxAllocException(int size) { throw FxAllocException(size); }

void* FxAlloc(int size) { return Allocate(size, gFxAllocHook); }

void* FxAllocBuffer(int size) { return Allocate(size, gFxAllocBufferHook); }

void FxFree(void* p) { FreeWithHook(p, gFxFreeHook); }

void FxFreeBuffer(void* p) { FreeWithHook(p, gFxFreeBufferHook); }

int FxByteCount(std::size_t count, std::size_t elementSize) {
  if (elementSize != 0 && count > static_cast<std::size_t>(INT_MAX) / elementSize) return -1;
  return static_cast<int>(count * elementSize);
}
