/*
 * Each allocation goes through an optional hook pair: a general pair and a buffer pair, each with
 * a fallback hook that is tried only after a null result. The zeroing variants clear only a block
 * that was actually obtained. DupString uses the general pair, so its copies go back through
 * MemFree. Frees ignore null and use the matching free hook when one is set.
 */
#include "common/util/VnAlloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

VnAllocHook gMemAllocHook = nullptr;
VnAllocHook gMemFallbackHook = nullptr;
VnFreeHook gMemFreeHook = nullptr;
VnAllocHook gBufAllocHook = nullptr;
VnAllocHook gBufFallbackHook = nullptr;
VnFreeHook gBufFreeHook = nullptr;

void* AllocWithHooks(int size, VnAllocHook primary, VnAllocHook fallback) {
  // Checked before any hook runs, so no hook ever receives a negative size.
  if (size < 0) return nullptr;
  void* p = primary ? primary(size) : std::malloc(static_cast<size_t>(size));
  if (!p && fallback) p = fallback(size);
  return p;
}

void FreeWithHook(void* p, VnFreeHook hook) {
  if (!p) return;
  if (hook)
    hook(p);
  else
    std::free(p);
}

void* MemAlloc(int size) { return AllocWithHooks(size, gMemAllocHook, gMemFallbackHook); }

void* MemAllocZeroed(int size) {
  void* p = MemAlloc(size);
  if (p) MemZero(p, static_cast<unsigned>(size));
  return p;
}

void MemFree(void* p) { FreeWithHook(p, gMemFreeHook); }

void* BufAlloc(int size) { return AllocWithHooks(size, gBufAllocHook, gBufFallbackHook); }

void* BufAllocZeroed(int size) {
  void* p = BufAlloc(size);
  if (p) MemZero(p, static_cast<unsigned>(size));
  return p;
}

void BufFree(void* p) { FreeWithHook(p, gBufFreeHook); }

void MemZero(void* p, unsigned size) {
  if (p && size) std::memset(p, 0, size);
}

char* DupString(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  // A length of INT32_MAX or more would make length + 1 overflow the int size that MemAlloc takes.
  if (length >= static_cast<size_t>(INT32_MAX)) return nullptr;
  char* copy = static_cast<char*>(MemAlloc(static_cast<int>(length + 1)));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}
