#include "effect/dsp/FxAlloc.h"

#include <climits>
#include <cstdlib>

FxAllocHook gFxAllocHook = nullptr;
FxFreeHook gFxFreeHook = nullptr;
FxAllocHook gFxAllocBufferHook = nullptr;
FxFreeHook gFxFreeBufferHook = nullptr;
FxAllocFailHandler gFxAllocFailHandler = ThrowFxAllocException;

namespace {

void* Allocate(int size, FxAllocHook hook) {
  if (size == 0) return nullptr;
  void* p = nullptr;
  if (size > 0) p = hook ? hook(size) : std::malloc(static_cast<std::size_t>(size));
  if (!p && gFxAllocFailHandler) p = gFxAllocFailHandler(size);
  return p;
}

void Release(void* p, FxFreeHook hook) {
  if (!p) return;
  if (hook)
    hook(p);
  else
    std::free(p);
}

}  // namespace

void* ThrowFxAllocException(int size) { throw FxAllocException(size); }

void* FxAlloc(int size) { return Allocate(size, gFxAllocHook); }

void* FxAllocBuffer(int size) { return Allocate(size, gFxAllocBufferHook); }

void FxFree(void* p) { Release(p, gFxFreeHook); }

void FxFreeBuffer(void* p) { Release(p, gFxFreeBufferHook); }

int FxByteCount(std::size_t count, std::size_t elementSize) {
  if (elementSize != 0 && count > static_cast<std::size_t>(INT_MAX) / elementSize) return -1;
  return static_cast<int>(count * elementSize);
}
