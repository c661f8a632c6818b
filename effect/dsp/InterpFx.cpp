/*
 * ProcessBlock splits each block into transition pieces, calling EndTransition when one runs out,
 * then finishes in steady processing and hands the caller's arrays to PostProcess.
 */
#include "effect/dsp/InterpFx.h"

#include <algorithm>

InterpFx::InterpFx(float rate, int inputs, int outputs, const char* name, int paramCapacity)
    : Fx(rate, inputs, outputs, name, paramCapacity) {}

void InterpFx::Settle() {
  if (transitionLeft == 0) return;
  transitionLeft = 0;
  EndTransition();
}

int InterpFx::ProcessBlock(float** in, float** out, int frames) {
  int result = 0;
  float* localIn[kMaxChannels];
  float* localOut[kMaxChannels];
  // Local copies let AdvancePointers move through the block while PostProcess still gets the
  // caller's arrays.
  CopyPointers(localIn, in, numInputs + numSideChain);
  CopyPointers(localOut, out, numOutputs);

  // Result stays 0 unless the block reaches steady processing, so frames of 0 or below return 0.
  int left = frames > 0 ? frames : 0;
  while (left > 0) {
    if (transitionLeft == 0) {
      ProcessSteady(localIn, localOut, left);
      result = 1;
      break;
    }
    int k = static_cast<int>(std::min(transitionLeft, static_cast<unsigned>(left)));
    ProcessTransition(localIn, localOut, k);
    AdvancePointers(localIn, k);
    AdvancePointers(localOut, k);
    left -= k;
    transitionLeft -= static_cast<unsigned>(k);
    if (transitionLeft == 0) EndTransition();
  }
  PostProcess(in, out, frames, &result);
  return result;
}
