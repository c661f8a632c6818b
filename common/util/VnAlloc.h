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

// A MemAlloc copy of text with its terminator; release with MemFree. Null gives null.
char* DupString(const char* text);
