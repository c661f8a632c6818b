// An integer delay line on a power-of-two ring whose delay can change at once or with a
// crossfade: the old alignment fades out over one fade length, the delay switches, and the new
// alignment fades in over a second fade length. It delays the audio path of the dynamics
// engines' look-ahead.
//
// Create and free off the audio thread; setters, clear and processing on the audio thread
// (processing never allocates). A delay change is only requested by the setters and taken at
// the start of the next processing call that finds no crossfade running.
#pragma once

#include "effect/dsp/FxOwner.h"

struct SwitchDelayLine {
  int delay;        // frames, in force
  int targetDelay;  // what the running crossfade switches to
  int maxDelay;     // at least 1
  float* ring;
  int size;  // smallest power of two above maxDelay
  int mask;  // size - 1
  int writeIndex;
  int readIndex;  // (writeIndex - delay) & mask
  float fadeGain;
  float fadeStep;
  int fromZero;       // the running crossfade started at delay 0, whose input was never stored
  int crossfadeLeft;  // frames left in the running crossfade (2 x its fade length at its start)
  int fadeLength;     // frames per half of a crossfade; 256 at creation
  int pending;
  int smooth;
  int requestedDelay;
  int crossfadeHalf;  // the fade length the running crossfade started with
};

inline constexpr int kDelayLineDefaultFade = 256;
// Larger lines or fades are refused or cut; far beyond any look-ahead at any rate.
inline constexpr int kDelayLineMaxFrames = 1 << 24;

// Null when an allocation fails or maxDelay is above kDelayLineMaxFrames; a maximum below 1
// counts as 1. The initial delay is limited like a requested one.
SwitchDelayLine* NewSwitchDelayLine(int maxDelay, int initialDelay);
void FreeSwitchDelayLine(SwitchDelayLine* line);
using SwitchDelayLinePtr = FxOwner<SwitchDelayLine, FreeSwitchDelayLine>;
// Zeroes the ring; a running crossfade ends at once at its target delay and a request still
// waiting becomes the delay at once: an empty line has nothing to fade.
void SwitchDelayLineClear(SwitchDelayLine* line);
// Both setters request min(maxDelay, frames), a negative count giving the maximum. A switch at
// once away from delay 0 clears the ring first: what it holds was stored before the delay
// became 0 and is no longer the signal's past.
void SwitchDelayLineSetDelay(SwitchDelayLine* line, int frames);
void SwitchDelayLineSetDelaySmooth(SwitchDelayLine* line, int frames);
// 0 makes every change immediate.
void SwitchDelayLineSetFadeLength(SwitchDelayLine* line, int frames);
// in and out may be the same buffer.
void SwitchDelayLineProcess(SwitchDelayLine* line, const float* in, float* out, int frames);
