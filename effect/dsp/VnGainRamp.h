// A gain that moves linearly to a new value over a set number of samples: the output level,
// the section crossfades, the dynamics sections and the band-limit filters use it.
//
// Create and free off the audio thread; the rest runs on the audio thread without allocating.
// Up to 8 channels; output may be the input.
#pragma once

#include "effect/dsp/FxOwner.h"

struct VnGainRamp {
  int channels;
  float gain;    // current gain
  float step;    // per-sample increment of a running ramp
  float target;  // end value of the running ramp
  int length;    // samples per ramp; 0 makes every change immediate
  int remaining;  // samples left in the running ramp
};

// Gain 1, length 0, no ramp running. Null when the allocation fails.
VnGainRamp* NewGainRamp(int channels);
void FreeGainRamp(VnGainRamp* ramp);
using VnGainRampPtr = FxOwner<VnGainRamp, FreeGainRamp>;
void GainRampSetLength(VnGainRamp* ramp, int samples);
// Ramps from the current gain to x over one length. With length 0, or when x is the current
// gain, the gain becomes x at once and a running ramp stops: the latest request always wins.
void GainRampSetTarget(VnGainRamp* ramp, float x);
// Gain x at once; a running ramp stops.
void GainRampSetGain(VnGainRamp* ramp, float x);
void GainRampSet(VnGainRamp* ramp, float x, int smooth);
// A crossfade of two ramps over one length, at once unless smooth: rising goes from 0 to 1,
// falling from 1 to 0.
void GainRampCrossfade(VnGainRamp* rising, VnGainRamp* falling, int smooth);
// A running ramp ends at its target at once.
void GainRampFinish(VnGainRamp* ramp);
void GainRampProcess(VnGainRamp* ramp, const float* const* in, float* const* out, int samples);
