// Allocation through replaceable hooks, for the plain layer of records and functions.
// No deliverable sets a hook, so allocation falls through to the run-time allocator; tests
// set them to count or to fail allocations.
#pragma once

using VnAllocHook = void* (*)(int size);
using VnFreeHook = void (*)(void* p);

// The general pair.
extern VnAllocHook gMemAllocHook;
extern VnAllocHook gMemFallbackHook;
extern VnFreeHook gMemFreeHook;
// The buffer pair (delay lines and the dynamics sections' buffers).
extern VnAllocHook gBufAllocHook;
extern VnAllocHook gBufFallbackHook;
extern VnFreeHook gBufFreeHook;

// The primary hook when set, else the run-time allocator; when that gives null, the fallback
// hook's result when it is set. A negative size gives null.
void* MemAlloc(int size);
void* MemAllocZeroed(int size);
void MemFree(void* p);

void* BufAlloc(int size);
void* BufAllocZeroed(int size);
void BufFree(void* p);

void MemZero(void* p, unsigned size);

// What every allocation above does, for allocators with hooks of their own (the DSP's): primary
// when set, else the run-time allocator; when that gives null, fallback when set. A negative
// size gives null without calling either hook.
void* AllocWithHooks(int size, VnAllocHook primary, VnAllocHook fallback);
// hook when set, else the run-time allocator; null does nothing.
void FreeWithHook(void* p, VnFreeHook hook);

// A MemAlloc copy of text with its terminator; release with MemFree. Null gives null.
char* DupString(const char* text);
