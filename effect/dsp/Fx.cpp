/*
 * Drives a DSP object through host blocks: Process hands the buffers to ProcessBlock whole or, in
 * fixed-block mode, cut at blockSize boundaries, with blockPos carrying the position across calls
 * and BeginSubBlock called at each boundary. Before each piece, posted changes are applied only
 * when the previous piece returned 1 (mayApply). PostChange fills the pending table under the lock
 * hooks; ApplyPendingChanges drains it into applyQueue and applies each change outside the lock
 * with that change's own flags. ProcessAccumulate renders each piece into the buffers from
 * AllocOutputBuffers and adds it to the caller's outputs.
 */
#include "effect/dsp/Fx.h"

#include <algorithm>

#include "effect/dsp/FxAlloc.h"
#include "effect/dsp/FxLock.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/ScopedFlushDenormals.h"

namespace {

// Out-of-range counts are pinned: 6 becomes 4, -1 becomes 0.
int ClampChannels(int n) { return std::clamp(n, 0, Fx::kMaxChannels); }

// Drain callback: copies each table entry into the apply queue passed as context, before Drain
// empties the slot.
void QueueChange(FxPendingChange* change, void* context) {
  static_cast<FxFifo<FxPendingChange>*>(context)->Push(*change);
}

}  // namespace

Fx::Fx(float rate, int inputs, int outputs, const char* name, int paramCapacity)
    : params(name, paramCapacity),
      sampleRate(rate),
      numInputs(ClampChannels(inputs)),
      numOutputs(ClampChannels(outputs)),
      pending(paramCapacity) {
  // Reject mode: once the queue is full, further pushes are dropped instead of evicting older
  // changes.
  applyQueue.Init(paramCapacity, 1);
  lock = FxLockCreate(numInputs);
}

Fx::~Fx() {
  for (int c = 0; c < numOutputs; ++c) FxFreeBuffer(outBuf[c]);
  FxLockDestroy(lock);
}

void* Fx::operator new(std::size_t size) {
  // A size above INT_MAX gives -1 from FxByteCount, which FxAlloc treats as a failure; the throw
  // below covers a failure handler that returns null instead of throwing.
  void* p = FxAlloc(FxByteCount(size, 1));
  if (!p) throw FxAllocException(FxByteCount(size, 1));
  return p;
}

void Fx::operator delete(void* p) noexcept { FxFree(p); }

int Fx::Process(float** in, float** out, int frames) {
  ScopedFlushDenormals flushDenormals;
  if (frames < 0) frames = 0;
  // Free mode: the whole host block is one piece, so waiting changes apply at most once per call.
  if (!(flags & kFixedBlocks)) {
    if (mayApply == 1) ApplyPendingChanges();
    mayApply = ProcessBlock(in, out, frames);
    return mayApply;
  }

  // A zero size would leave no room in the sub-block, and the loop below would never advance.
  if (blockSize == 0) blockSize = 1;
  // A block within the current sub-block (the usual case for small host blocks) goes through
  // whole: ProcessBlock reads the caller's output array no further than numOutputs either.
  if (static_cast<unsigned>(frames) <= blockSize - blockPos) {
    if (frames == 0) return mayApply;
    if (blockPos == 0) BeginSubBlock();
    if (mayApply == 1) ApplyPendingChanges();
    mayApply = ProcessBlock(in, out, frames);
    blockPos += static_cast<unsigned>(frames);
    // Example: blockSize 64, blockPos 48 and 16 frames bring blockPos to 64, which wraps to 0 so
    // the next call starts a new sub-block.
    if (blockPos >= blockSize) blockPos = 0;
    return mayApply;
  }

  // The side-chain entries after the outputs are the side-chain inputs, so the caller's
  // output array is never read beyond numOutputs.
  float* localIn[kMaxChannels];
  float* localOut[kMaxChannels];
  CopyPointers(localIn, in, numInputs + numSideChain);
  CopyPointers(localOut, out, numOutputs);
  for (int s = 0; s < numSideChain; ++s) localOut[numOutputs + s] = localIn[numInputs + s];

  int left = frames;
  while (left > 0) {
    if (blockPos == 0) BeginSubBlock();
    // Example: blockSize 64, blockPos 40 and 100 frames give pieces of 24, 64 and 12, leaving
    // blockPos 12 for the next call.
    int k = static_cast<int>(std::min<unsigned>(blockSize - blockPos, static_cast<unsigned>(left)));
    if (mayApply == 1) ApplyPendingChanges();
    mayApply = ProcessBlock(localIn, localOut, k);
    AdvancePointers(localIn, k);
    AdvancePointers(localOut, k);
    left -= k;
    blockPos += static_cast<unsigned>(k);
    if (blockPos >= blockSize) blockPos = 0;
  }
  return mayApply;
}

void Fx::ProcessAccumulate(float** in, float** out, int frames) {
  ScopedFlushDenormals flushDenormals;
  if (frames <= 0 || outBufFrames_ == 0) return;
  float* localIn[kMaxChannels];
  float* localOut[kMaxChannels];
  CopyPointers(localIn, in, numInputs + numSideChain);
  CopyPointers(localOut, out, numOutputs);
  const bool fixed = (flags & kFixedBlocks) != 0;
  if (blockSize == 0) blockSize = 1;

  int left = frames;
  while (left > 0) {
    // Free mode caps a piece at blockSize, fixed mode at what is left of the sub-block; the next
    // line also caps it at the own buffers' length so ProcessBlock never writes past them.
    unsigned room = fixed ? blockSize - blockPos : blockSize;
    room = std::min(room, outBufFrames_);
    int k = static_cast<int>(std::min<unsigned>(room, static_cast<unsigned>(left)));
    if (fixed && blockPos == 0) BeginSubBlock();
    if (mayApply == 1) ApplyPendingChanges();
    float* own[kMaxChannels];
    // The own buffers restart at their first frame for every piece; only the caller's pointers
    // advance.
    CopyPointers(own, outBuf, numOutputs);
    mayApply = ProcessBlock(localIn, own, k);
    for (int c = 0; c < numOutputs; ++c) {
      float* dst = localOut[c];
      const float* src = outBuf[c];
      if (!dst) continue;
      for (int i = 0; i < k; ++i) dst[i] += src[i];
    }
    AdvancePointers(localIn, k);
    AdvancePointers(localOut, k);
    left -= k;
    if (fixed) {
      blockPos += static_cast<unsigned>(k);
      if (blockPos >= blockSize) blockPos = 0;
    }
  }
}

void Fx::ResetState() {
  blockPos = 0;
  mayApply = 1;
  pending.DropSmoothFlags();
  Settle();
  Reset();
}

void Fx::SetSideChainChannels(int n) {
  // Side-chain inputs follow the inputs and, in Process, are also appended after the outputs, so
  // the larger count limits them: 2 inputs and 1 output allow 2.
  numSideChain = std::clamp(n, 0, kMaxChannels - std::max(numInputs, numOutputs));
  SideChainChanged();
}

int Fx::SetSmoothing(int on) {
  int previous = (flags & kSmoothing) ? 1 : 0;
  flags = on ? (flags | kSmoothing) : (flags & ~kSmoothing);
  return previous;
}

int Fx::SetForce(int on) {
  int previous = (flags & kForce) ? 1 : 0;
  flags = on ? (flags | kForce) : (flags & ~kForce);
  return previous;
}

void Fx::SetFixedBlockMode(int on) {
  if (on) {
    flags |= kFixedBlocks;
    if (blockSize == 0) blockSize = 1;
  } else {
    flags &= ~kFixedBlocks;
  }
}

int Fx::SetBlockSize(int frames) {
  blockSize = frames <= 0 ? 1u : static_cast<unsigned>(frames);
  return static_cast<int>(blockSize);
}

void Fx::AllocOutputBuffers() {
  // Unset, the size becomes 512 frames and from then on also serves as the sub-block size.
  if (blockSize == 0) blockSize = kDefaultBufferFrames;
  for (int c = 0; c < numOutputs; ++c) {
    FxFreeBuffer(outBuf[c]);
    outBuf[c] = nullptr;
  }
  // Stays 0 unless every channel got its buffer, so with a failure handler that returns null
  // ProcessAccumulate renders nothing.
  outBufFrames_ = 0;
  int bytes = FxByteCount(blockSize, sizeof(float));
  for (int c = 0; c < numOutputs; ++c) outBuf[c] = static_cast<float*>(FxAllocBuffer(bytes));
  bool complete = true;
  for (int c = 0; c < numOutputs; ++c) complete = complete && outBuf[c];
  if (complete) outBufFrames_ = blockSize;
}

void Fx::PostChange(const FxPendingChange* change) {
  FxLockAcquire(lock);
  pending.Insert(change);
  FxLockRelease(lock);
}

void Fx::ApplyPendingChanges() {
  // Most blocks bring nothing: without lock hooks (only this thread touches the table) an empty
  // table and queue need no more than a look.
  if (!gFxLockAcquireHook && pending.Used() == 0 && applyQueue.Count() == 0) return;
  FxLockAcquire(lock);
  // Only the draining runs under the lock; the parameter callbacks run after it is released.
  if (pending.Used() > 0) pending.Drain(QueueChange, &applyQueue);
  FxLockRelease(lock);

  FxPendingChange change;
  while (applyQueue.Pop(&change)) {
    // Each change runs with its own flags, any nonzero bit switching a flag on, and the object's
    // previous flags are restored afterwards.
    int wasSmoothing = SetSmoothing(change.changeFlags & kFxChangeSmooth);
    int wasForce = SetForce(change.changeFlags & kFxChangeForce);
    change.param->Apply(change.value);
    SetSmoothing(wasSmoothing);
    SetForce(wasForce);
  }
}
