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
  // A switch (on/off) set to value, where state is its steady value: posts the fade task, which
  // sets the ramps and requests the transition, then the store task, which records the new
  // steady value once the transition has run. A fade task must itself do nothing when the
  // tasks before it have already reached its state. Nothing is posted when the object is idle
  // and value truncates to the state it rests in: that crossfade would start from a mix the
  // object is not playing.
  void PostSwitch(float value, int state, FxTask fade, FxTask store);
  // No transition running or requested and no task queued. Only then are the steady values
  // final: while a change is under way its store task is still queued, and a new value
  // compared with the old state would be dropped, leaving the ramps on the other mix.
  bool Idle() const { return transitionLeft == 0 && requestedTransition == 0 && tasks.Count() == 0; }

  unsigned RequestedTransition() const { return requestedTransition; }
  unsigned QueuedTasks() const { return tasks.Count(); }

 protected:
  unsigned requestedTransition = 0;  // frames, 0 = none
  FxFifo<FxTask> tasks;
};
