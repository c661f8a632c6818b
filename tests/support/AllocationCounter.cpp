/*
 * Lets a test count, on its own thread, the allocations and frees made while an AllocationCounter
 * lives. The constructor saves the eight allocation hooks, installs counting wrappers that forward
 * to the saved ones, and arms the calling thread; the destructor disarms it and puts the saved
 * hooks back. The replaced global new and delete count through the same thread-local flag, and
 * each new form first asks the thread's gate whether to refuse. Because the flag and totals are
 * thread_local, work on other threads is never counted.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxAlloc.h"

// The global operator new and delete are replaced for the whole test program (malloc and free
// underneath, which the sanitizers still check); they count only while a counter is armed on
// the calling thread.

namespace {

// Only the thread that built the counter is armed; the hooks and operators run everywhere but
// count nowhere else.
constinit thread_local bool tArmed = false;
constinit thread_local OperatorNewGate tNewGate = nullptr;
constinit thread_local long tAllocations = 0;
constinit thread_local long tFrees = 0;
// Process-wide, unlike the counts, so a second counter on any thread aborts.
bool gCounterAlive = false;

// The hooks in place when the counter was built: forwarded to while it lives and restored
// afterwards.
struct SavedHooks {
  VnAllocHook memAlloc;
  VnFreeHook memFree;
  VnAllocHook bufAlloc;
  VnFreeHook bufFree;
  FxAllocHook fxAlloc;
  FxFreeHook fxFree;
  FxAllocHook fxAllocBuffer;
  FxFreeHook fxFreeBuffer;
} gSaved;

void CountAllocation() {
  if (tArmed) ++tAllocations;
}

// A null free is not counted, so deleting a null pointer leaves Frees unchanged.
void CountFree(void* p) {
  if (tArmed && p) ++tFrees;
}

void* Forward(VnAllocHook hook, int size) {
  CountAllocation();
  // With no saved hook, malloc serves the request; a size of zero or less still asks for one byte.
  return hook ? hook(size) : std::malloc(static_cast<size_t>(size > 0 ? size : 1));
}

void ForwardFree(VnFreeHook hook, void* p) {
  CountFree(p);
  if (hook)
    hook(p);
  else
    std::free(p);
}

void* CountedMemAlloc(int size) { return Forward(gSaved.memAlloc, size); }
void CountedMemFree(void* p) { ForwardFree(gSaved.memFree, p); }
void* CountedBufAlloc(int size) { return Forward(gSaved.bufAlloc, size); }
void CountedBufFree(void* p) { ForwardFree(gSaved.bufFree, p); }
void* CountedFxAlloc(int size) { return Forward(gSaved.fxAlloc, size); }
void CountedFxFree(void* p) { ForwardFree(gSaved.fxFree, p); }
void* CountedFxAllocBuffer(int size) { return Forward(gSaved.fxAllocBuffer, size); }
void CountedFxFreeBuffer(void* p) { ForwardFree(gSaved.fxFreeBuffer, p); }

// With no gate set every allocation goes ahead; a gate answering false refuses it.
bool NewRefused() { return tNewGate && !tNewGate(); }

void* Allocate(std::size_t size) {
  // Counted before the gate, so a refused attempt still adds to Allocations.
  CountAllocation();
  if (NewRefused()) throw std::bad_alloc();
  // A zero-byte new still gets its own non-null block.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* AllocateNoThrow(std::size_t size) noexcept {
  CountAllocation();
  if (NewRefused()) return nullptr;
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  CountAllocation();
  if (NewRefused()) throw std::bad_alloc();
  std::size_t alignment = static_cast<std::size_t>(align);
  // posix_memalign needs at least pointer alignment, so smaller requests are raised to it.
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  void* p = nullptr;
  if (posix_memalign(&p, alignment, size ? size : 1) != 0) throw std::bad_alloc();
  return p;
}

void* AllocateAlignedNoThrow(std::size_t size, std::align_val_t align) noexcept {
  try {
    // The throwing form does the counting once; its bad_alloc becomes null here.
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}

// Every new form took its memory from malloc or posix_memalign, so every delete form, sized or
// aligned, ends in free.
void Release(void* p) noexcept {
  CountFree(p);
  std::free(p);
}

}  // namespace

AllocationCounter::AllocationCounter() {
  if (gCounterAlive) std::abort();  // one counter at a time
  gCounterAlive = true;
  gSaved = {gMemAllocHook,  gMemFreeHook, gBufAllocHook,      gBufFreeHook,
            gFxAllocHook,   gFxFreeHook,  gFxAllocBufferHook, gFxFreeBufferHook};
  gMemAllocHook = CountedMemAlloc;
  gMemFreeHook = CountedMemFree;
  gBufAllocHook = CountedBufAlloc;
  gBufFreeHook = CountedBufFree;
  gFxAllocHook = CountedFxAlloc;
  gFxFreeHook = CountedFxFree;
  gFxAllocBufferHook = CountedFxAllocBuffer;
  gFxFreeBufferHook = CountedFxFreeBuffer;
  // Zeroed and armed last, after the hooks are swapped, so setting up counts nothing.
  tAllocations = tFrees = 0;
  tArmed = true;
}

AllocationCounter::~AllocationCounter() {
  // Disarmed first, so restoring the hooks is not counted; clearing gCounterAlive last lets the
  // next counter be built.
  tArmed = false;
  gMemAllocHook = gSaved.memAlloc;
  gMemFreeHook = gSaved.memFree;
  gBufAllocHook = gSaved.bufAlloc;
  gBufFreeHook = gSaved.bufFree;
  gFxAllocHook = gSaved.fxAlloc;
  gFxFreeHook = gSaved.fxFree;
  gFxAllocBufferHook = gSaved.fxAllocBuffer;
  gFxFreeBufferHook = gSaved.fxFreeBuffer;
  gCounterAlive = false;
}

// Per thread; passing null removes the gate.
void SetOperatorNewGate(OperatorNewGate gate) { tNewGate = gate; }

// Reads the calling thread's totals, so only the thread that built the counter sees its counts.
long AllocationCounter::Allocations() const { return tAllocations; }
long AllocationCounter::Frees() const { return tFrees; }
void AllocationCounter::Clear() { tAllocations = tFrees = 0; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAlignedNoThrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAlignedNoThrow(size, align);
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
