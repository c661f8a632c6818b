// An integer delay line on a power-of-two ring whose delay can change at once or with a
// crossfade: the old alignment crossfades into the new one, both read from the ring, over
// kDelayLineCrossfadeLengths fade lengths. Coming from delay 0 the line first fills for the new
// delay, still playing the input undelayed. It delays the audio path of the dynamics engines'
// look-ahead.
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
  float fadeStep;     // 1 / fadeFrames
  int fillLeft;       // frames the line still fills before its crossfade (coming from delay 0)
  int crossfadeLeft;  // frames left in the running change, the fill included
  int fadeFrames;     // length of the running crossfade, fixed at its start
  int fadeLength;     // the unit of a crossfade's length; 256 at creation
  int pending;
  int smooth;
  int requestedDelay;
};

inline constexpr int kDelayLineDefaultFade = 256;
// A crossfade lasts this many fade lengths (32 ms with the engines' 4 ms). Moving the alignment
// spreads the signal into the frequencies around it, as far as about one over the crossfade's
// length; a stage after the line that cuts the signal's own frequencies deeply lets that spread
// through, so a short crossfade is heard there as a burst.
inline constexpr int kDelayLineCrossfadeLengths = 8;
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
