/*
 * Installs counting hooks over the chosen allocators and the operator new gate, all drawing
 * indices from one counter in gPlan. A request fails when its index equals passing (kThatOneOnly)
 * or is at least passing (otherwise). Requests that succeed go to the hook that was installed
 * before, or to malloc if there was none. The constructor saves all four previous hooks, and the
 * destructor restores only those it replaced.
 */
#include "tests/support/FailingAllocations.h"

#include <cstdlib>

#include "common/util/VnAlloc.h"
#include "tests/support/AllocationCounter.h"
#include "effect/dsp/FxAlloc.h"

namespace {

// The hooks are plain function pointers, so what they decide by lives here.
struct Plan {
  int passing = 0;
  bool onlyOne = false;
  int requests = 0;
  VnAllocHook mem = nullptr;
  VnAllocHook buf = nullptr;
  FxAllocHook fx = nullptr;
  FxAllocHook fxBuffer = nullptr;
  unsigned hooked = 0;
} gPlan;

void* Serve(void* (*saved)(int), int size) {
  // With passing = 2, indices 0 and 1 succeed. From 2 on, every request fails, or only index 2
  // does under kThatOneOnly.
  const int index = gPlan.requests++;
  const bool fail = gPlan.onlyOne ? index == gPlan.passing : index >= gPlan.passing;
  if (fail) return nullptr;
  // If no earlier hook was installed, malloc serves the request.
  return saved ? saved(size) : std::malloc(static_cast<size_t>(size));
}

void* MemHook(int size) { return Serve(gPlan.mem, size); }
void* BufHook(int size) { return Serve(gPlan.buf, size); }
void* FxHook(int size) { return Serve(gPlan.fx, size); }
void* FxBufferHook(int size) { return Serve(gPlan.fxBuffer, size); }
bool NewGate() {
  // Shares the counter with the allocator hooks; returning true lets the request through.
  const int index = gPlan.requests++;
  return !(gPlan.onlyOne ? index == gPlan.passing : index >= gPlan.passing);
}

}  // namespace

FailingAllocations::FailingAllocations(int passing, unsigned allocators, Failing failing) {
  // Resetting the whole plan zeroes the counter, so Requests counts from construction.
  gPlan = Plan{};
  gPlan.passing = passing;
  gPlan.onlyOne = failing == kThatOneOnly;
  gPlan.hooked = allocators;
  gPlan.mem = gMemAllocHook;
  gPlan.buf = gBufAllocHook;
  gPlan.fx = gFxAllocHook;
  gPlan.fxBuffer = gFxAllocBufferHook;
  if (allocators & kMem) gMemAllocHook = MemHook;
  if (allocators & kBuf) gBufAllocHook = BufHook;
  if (allocators & kFx) gFxAllocHook = FxHook;
  if (allocators & kFxBuffer) gFxAllocBufferHook = FxBufferHook;
  if (allocators & kNew) SetOperatorNewGate(NewGate);
}

FailingAllocations::~FailingAllocations() {
  if (gPlan.hooked & kMem) gMemAllocHook = gPlan.mem;
  if (gPlan.hooked & kBuf) gBufAllocHook = gPlan.buf;
  if (gPlan.hooked & kFx) gFxAllocHook = gPlan.fx;
  if (gPlan.hooked & kFxBuffer) gFxAllocBufferHook = gPlan.fxBuffer;
  // The gate is set to null, not to whatever gate was set before.
  if (gPlan.hooked & kNew) SetOperatorNewGate(nullptr);
}

int FailingAllocations::Requests() const { return gPlan.requests; }
