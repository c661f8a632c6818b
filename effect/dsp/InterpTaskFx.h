// A DSP object with a queue of tasks that run between the pieces of a block. Every DSP class
// of the product derives from it. A parameter callback that must switch something (a section
// on or off, an engine, a source) posts tasks: the first requests a transition and sets the
// crossfade ramps, the next stores the new steady state once the transition has run.
//
// Audio thread only. Tasks run one at a time in posting order; a task that requests a
// transition holds the next task back until the whole transition has run. A block returns 1
// only when it ended in steady processing with the queue empty.
#pragma once

#include "effect/dsp/InterpFx.h"

class InterpTaskFx;

// A task receives the object that queued it.
using FxTask = void (*)(InterpTaskFx* fx);

class InterpTaskFx : public InterpFx {
 public:
  InterpTaskFx(float sampleRate, int numInputs, int numOutputs, const char* name, int paramCapacity,
               int taskCapacity);

  // Called when a requested transition starts.
  virtual void BeginTransition() {}

  // The local output array carries the side-chain inputs at positions numInputs onwards, so
  // processing in place (the output array passed on as input) keeps the side chain after the
  // main channels.
  int ProcessBlock(float** in, float** out, int frames) override;
  // Ends a running or requested transition and runs every queued task at once, without
  // smoothing, so each takes its end state as it would for an unsmoothed change.
  void Settle() override;

  void SetTransitionLength(int frames);
  // Only while smoothing: requests a transition of the configured length, or of frames.
  // A length of 0 or below requests nothing.
  void RequestTransition();
  void RequestTransition(int frames);
  // While smoothing the task is queued (dropped when the queue is full); otherwise it runs now.
  void PostTask(FxTask task);

  unsigned RequestedTransition() const { return requestedTransition; }
  unsigned QueuedTasks() const { return tasks.Count(); }

 protected:
  unsigned requestedTransition = 0;  // frames, 0 = none
  FxFifo<FxTask> tasks;
};
