/*
 * ProcessBlock interleaves queued tasks with transitions. A task that calls RequestTransition only
 * records the length; the block loop starts that transition, calling BeginTransition, before the
 * next task can run. Settle runs the whole queue at once with smoothing off.
 */
#include "effect/dsp/InterpTaskFx.h"

#include <algorithm>

#include "effect/dsp/FxParam.h"

InterpTaskFx::InterpTaskFx(float rate, int inputs, int outputs, const char* name, int paramCapacity,
                           int taskCapacity)
    : InterpFx(rate, inputs, outputs, name, paramCapacity) {
  tasks.Init(taskCapacity, 1);
}

void InterpTaskFx::SetTransitionLength(int frames) { transitionLength = frames; }

void InterpTaskFx::RequestTransition() { RequestTransition(transitionLength); }

void InterpTaskFx::RequestTransition(int frames) {
  // A second request made before the block loop starts the first one replaces it.
  if (!IsSmoothing() || frames <= 0) return;
  requestedTransition = static_cast<unsigned>(frames);
  transitionTotal = frames;
  transitionStep = 1.0f / static_cast<float>(requestedTransition);
}

void InterpTaskFx::PostTask(FxTask task) {
  if (!task) return;
  if (IsSmoothing())
    tasks.Push(task);
  else
    task(this);
}

void InterpTaskFx::PostSwitch(float value, int state, FxTask fade, FxTask store) {
  if (Idle() && FxSwitchOn(value) == (state != 0 ? 1 : 0)) return;
  PostTask(fade);
  PostTask(store);
}

void InterpTaskFx::Settle() {
  InterpFx::Settle();
  requestedTransition = 0;
  // With smoothing off, RequestTransition inside a task does nothing and any task a task posts
  // runs at once, so the queue drains in one pass.
  const int wasSmoothing = SetSmoothing(0);
  FxTask task = nullptr;
  while (tasks.Pop(&task)) task(this);
  SetSmoothing(wasSmoothing);
}

int InterpTaskFx::ProcessBlock(float** in, float** out, int frames) {
  int result = 0;
  float* localIn[kMaxChannels];
  float* localOut[kMaxChannels];
  CopyPointers(localIn, in, numInputs + numSideChain);
  CopyPointers(localOut, out, numOutputs);
  for (int s = 0; s < numSideChain; ++s) localOut[numInputs + s] = localIn[numInputs + s];

  int left = frames > 0 ? frames : 0;
  FxTask task = nullptr;
  while (left > 0) {
    // While smoothing, a 256-frame block with a fade task requesting 192 frames and a store task
    // queued runs the fade task, 192 transition frames, the store task, then 64 steady frames, and
    // returns 1.
    if (transitionLeft > 0) {
      int k = static_cast<int>(std::min(transitionLeft, static_cast<unsigned>(left)));
      ProcessTransition(localIn, localOut, k);
      AdvancePointers(localIn, k);
      AdvancePointers(localOut, k);
      transitionLeft -= static_cast<unsigned>(k);
      left -= k;
      if (transitionLeft == 0) EndTransition();
    } else if (requestedTransition > 0) {
      transitionLeft = requestedTransition;
      requestedTransition = 0;
      BeginTransition();
    } else if (tasks.Pop(&task)) {
      task(this);
    } else {
      ProcessSteady(localIn, localOut, left);
      result = 1;
      break;
    }
  }
  PostProcess(in, out, frames, &result);
  return result;
}
