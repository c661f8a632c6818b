// A DSP object with timed transitions: while transitionLeft frames remain the block goes to
// ProcessTransition, afterwards to ProcessSteady. Audio thread only.
#pragma once

#include "effect/dsp/Fx.h"

class InterpFx : public Fx {
 public:
  InterpFx(float sampleRate, int numInputs, int numOutputs, const char* name, int paramCapacity);

  // Renders frames while a transition runs (frames never exceed the frames left of it).
  virtual void ProcessTransition(float** in, float** out, int frames) = 0;
  // Renders frames in the steady state.
  virtual void ProcessSteady(float** in, float** out, int frames) = 0;
  // Called when the running transition reaches its end.
  virtual void EndTransition() {}
  // Called after each block with the caller's arrays, the whole frame count and the block
  // result, which it may change.
  virtual void PostProcess(float** in, float** out, int frames, int* result) {
    (void)in;
    (void)out;
    (void)frames;
    (void)result;
  }

  int ProcessBlock(float** in, float** out, int frames) override;
  // Ends a running transition at once.
  void Settle() override;

  unsigned TransitionLeft() const { return transitionLeft; }
  int TransitionLength() const { return transitionLength; }
  int TransitionTotal() const { return transitionTotal; }
  float TransitionStep() const { return transitionStep; }

 protected:
  unsigned transitionLeft = 0;  // frames left of the running transition, 0 = none
  int transitionLength = 0;     // the configured length in frames
  int transitionTotal = 0;      // length of the last requested transition
  float transitionStep = 0.0f;  // 1 / transitionTotal
};
