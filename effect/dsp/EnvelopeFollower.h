// A one-pole follower with separate rise and fall coefficients that first combines several
// channels into one value per frame. Used as a level detector (largest magnitude, mean square,
// or the positive half-wave only) and as a gain smoother.
//
// Setters and processing run on the audio thread; create and free elsewhere. Processing never
// allocates.
#pragma once

#include "effect/dsp/FxOwner.h"

enum EnvelopeFollowerMode {
  kFollowMaxAbs = 0,      // the largest |x| over the channels
  kFollowMeanSquare = 1,  // the mean of x^2 over the channels
  kFollowMaxPositive = 2  // the largest x over the channels, never below 0
};

struct EnvelopeFollower {
  int channels;
  float sampleRate;
  int mode;
  float riseMs, riseCoef;
  float fallMs, fallCoef;
  float state;
};

// Mode 0, state 0, both times one frame long (both coefficients 1). Null when the allocation
// fails or the arguments are unusable (channels 0..64, a positive finite rate).
EnvelopeFollower* NewEnvelopeFollower(int channels, float sampleRate);
void FreeEnvelopeFollower(EnvelopeFollower* follower);
using EnvelopeFollowerPtr = FxOwner<EnvelopeFollower, FreeEnvelopeFollower>;
// Coefficient = min(1, 1000 / (ms x sample rate)): the fraction of the distance to the input
// covered per frame; a time of 0 (or below one frame) is instant.
void EnvelopeFollowerSetRiseTime(EnvelopeFollower* follower, float ms);
void EnvelopeFollowerSetFallTime(EnvelopeFollower* follower, float ms);
void EnvelopeFollowerSetMode(EnvelopeFollower* follower, int mode);
void EnvelopeFollowerSetState(EnvelopeFollower* follower, float state);
// One value per frame into out, which may be channel 0's buffer. An unknown mode leaves out
// and the state untouched.
void EnvelopeFollowerProcess(EnvelopeFollower* follower, const float* const* channels, float* out,
                             int frames);
