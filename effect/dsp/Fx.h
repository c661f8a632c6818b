// The base of every DSP object: its parameter records, the pending changes posted to them,
// and the splitting of a host block into the pieces the object processes.
//
// Threads: everything here runs on the audio thread except PostChange, the only entry meant
// for other threads (guarded by the lock hooks, which no deliverable installs: parameters are
// posted on the audio thread at the start of each block). Construction and AllocOutputBuffers
// allocate; Process, ProcessAccumulate and ApplyPendingChanges never do.
//
// Channel pointer arrays: inputs hold numInputs main channels followed by numSideChain
// side-chain channels; outputs hold numOutputs channels. Both fit kMaxChannels entries.
#pragma once

#include <cstddef>

#include "effect/dsp/FxFifo.h"
#include "effect/dsp/FxParamList.h"
#include "effect/dsp/FxPendingTable.h"

class Fx {
 public:
  static constexpr int kMaxChannels = 4;
  // Flag bits.
  static constexpr int kFixedBlocks = 1 << 1;  // process in fixed sub-blocks of blockSize
  static constexpr int kSmoothing = 1 << 2;    // changes ramp, tasks queue, transitions run
  static constexpr int kForce = 1 << 3;        // unchanged values still run their callbacks
  static constexpr unsigned kDefaultBufferFrames = 512;

  // A null name reads "". Channel counts are limited to kMaxChannels.
  Fx(float sampleRate, int numInputs, int numOutputs, const char* name, int paramCapacity);
  virtual ~Fx();
  Fx(const Fx&) = delete;
  Fx& operator=(const Fx&) = delete;

  // DSP objects live in FxAlloc memory; a failed allocation throws FxAllocException.
  // Derived classes must not need more than the run-time allocator's alignment.
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;

  // Clears the DSP state.
  virtual void Reset() {}
  // Called after numSideChain changed.
  virtual void SideChainChanged() {}
  virtual void Reserved(int) {}
  // Renders frames; 1 when the block ended in the steady state (pending changes may apply
  // before the next block), else 0.
  virtual int ProcessBlock(float** in, float** out, int frames) = 0;
  // Called at the start of each fixed sub-block.
  virtual void BeginSubBlock() {}
  // Brings every running transition, queued step and ramp to its end at once, leaving the
  // steady state they were heading for; called by ResetState before Reset.
  virtual void Settle() {}

  // Replaces the outputs. Returns the new mayApply (meaningless in fixed sub-block mode).
  // Runs with flush-to-zero and denormals-are-zero set.
  int Process(float** in, float** out, int frames);
  // Renders into the own output buffers and adds the result to out, in pieces no longer than
  // those buffers. Without them (AllocOutputBuffers not called) nothing is rendered.
  void ProcessAccumulate(float** in, float** out, int frames);

  // Returns the object to the phase of a new one with the same settings: the sub-block
  // position restarts, every running change ends at once (Settle), changes still waiting will
  // apply at the next block without ramps, then Reset clears the signal state. Two renders of
  // the same input after a ResetState give the same samples.
  void ResetState();
  // Limited so that main and side-chain channels fit kMaxChannels pointers.
  void SetSideChainChannels(int n);
  // Set or clear the flag; the previous state (0/1).
  int SetSmoothing(int on);
  int SetForce(int on);
  void SetFixedBlockMode(int on);
  // Values of 0 or below become 1; returns the stored value.
  int SetBlockSize(int frames);
  // One buffer of blockSize floats (512 when unset) per output channel. Allocates.
  void AllocOutputBuffers();

  void PostChange(const FxPendingChange* change);
  // Moves every pending change into the apply queue (slot order) and applies each with the
  // smoothing and force flags the change was posted with.
  void ApplyPendingChanges();

  float SampleRate() const { return sampleRate; }
  int Flags() const { return flags; }
  bool IsSmoothing() const { return (flags & kSmoothing) != 0; }
  // The smoothing flag as the 0/1 that the ramp, filter and delay setters take.
  int Smooth() const { return IsSmoothing() ? 1 : 0; }
  bool IsForce() const { return (flags & kForce) != 0; }
  int NumInputs() const { return numInputs; }
  int NumOutputs() const { return numOutputs; }
  int NumSideChain() const { return numSideChain; }
  unsigned BlockSize() const { return blockSize; }
  unsigned BlockPos() const { return blockPos; }
  int MayApply() const { return mayApply; }
  const FxParamList& Params() const { return params; }
  int PendingCount() const { return pending.Used(); }

 protected:
  // Copies count pointers into a local array of kMaxChannels (the rest null). Every block
  // passes through several objects, so these stay inline.
  static void CopyPointers(float** local, float* const* from, int count) {
    for (int c = 0; c < kMaxChannels; ++c) local[c] = (from && c < count) ? from[c] : nullptr;
  }
  // Advances every non-null pointer of a local array by frames.
  static void AdvancePointers(float** local, int frames) {
    for (int c = 0; c < kMaxChannels; ++c)
      if (local[c]) local[c] += frames;
  }

  FxParamList params;
  float sampleRate;
  int flags = 0;
  int numInputs;
  int numOutputs;
  int numSideChain = 0;
  unsigned blockSize = 0;
  unsigned blockPos = 0;
  int mayApply = 1;
  float* outBuf[kMaxChannels] = {};
  FxPendingTable pending;
  FxFifo<FxPendingChange> applyQueue;
  int lock = 0;

 private:
  unsigned outBufFrames_ = 0;
};
