// Allocation for the DSP objects and their tables, queues and own output buffers. Every
// function goes through a replaceable hook (no deliverable installs one; tests count or fail
// allocations with them). A failed allocation calls the failure handler, which by default
// throws FxAllocException, so a DSP object is either built completely or not at all.
#pragma once

#include <cstddef>
#include <exception>

// Thrown when a DSP allocation fails; carries the requested size.
class FxAllocException : public std::exception {
 public:
  explicit FxAllocException(int size) : size_(size) {}
  int Size() const { return size_; }
  const char* what() const noexcept override { return "DSP allocation failed"; }

 private:
  int size_;
};

using FxAllocHook = void* (*)(int size);
using FxFreeHook = void (*)(void* p);
using FxAllocFailHandler = void* (*)(int size);

extern FxAllocHook gFxAllocHook;
extern FxFreeHook gFxFreeHook;
extern FxAllocHook gFxAllocBufferHook;
extern FxFreeHook gFxFreeBufferHook;
// Called with the size when an allocation gives null; its result is returned to the caller.
extern FxAllocFailHandler gFxAllocFailHandler;

// The default failure handler: throws FxAllocException(size).
void* ThrowFxAllocException(int size);

// Size 0 gives null without calling the failure handler; a negative size is a failure.
void* FxAlloc(int size);
void* FxAllocBuffer(int size);
void FxFree(void* p);
void FxFreeBuffer(void* p);

// count * elementSize as an allocation size, or -1 (a failure for FxAlloc) when it does not
// fit an int.
int FxByteCount(std::size_t count, std::size_t elementSize);
