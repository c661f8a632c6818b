// The output stage's look-ahead peak limiter: a plain record with its functions.
//
// The signal is delayed by two segments of 1.5 ms. The peak of each incoming segment is known
// before that segment is played, so the gain can fall along a raised cosine during the segment
// before the peak, hold for the peak segment and then rise linearly, segment by segment, towards
// the gain the release tends to. Sample peaks therefore never leave above the ceiling.
//
// Threads: LimiterCreate and LimiterFree where the owner is built and released; LimiterProcess,
// the setters and LimiterReset on the audio thread; LimiterReadMeter on the editor's thread,
// without a lock (the meter fields are atomics). Nothing allocates after creation.
#pragma once

#include <atomic>

#include "effect/dsp/FxOwner.h"

inline constexpr int kLimiterMaxChannels = 8;

// Where the gain is going, decided once per segment.
enum VnLimiterState {
  kLimiterIdle,     // at the resting gain
  kLimiterAttack,   // falling along the raised cosine before a peak that would pass the ceiling
  kLimiterHold,     // held through that peak's segment
  kLimiterRelease,  // rising linearly, segment by segment, toward the resting gain
};

struct VnLimiter {
  float sampleRate;  // Hz
  int channels;      // 1 to kLimiterMaxChannels
  int pos;           // frames done in the current segment
  int segLen;        // frames per segment: trunc(sampleRate * 1.5 / 1000), at least 1
  VnLimiterState state;
  int half;          // which delay set the current segment plays and refills
  float* delay[2][kLimiterMaxChannels];  // segLen floats each
  float* inCopy[kLimiterMaxChannels];    // segLen floats each, for in-place calls
  float gain;        // gain at the start of the current segment
  float gainStart;   // gain at the start of the last attack or release segment
  float gainTarget;  // gain reached at the end of the current segment
  float step;        // per-frame increment of a release segment
  float env;         // the gain the next release segment ramps to
  float* window;     // segLen entries, raised cosine from 1 falling towards 0
  float relGain;     // ceilingLin / thresholdLin: the gain the release tends to
  float segPeak;     // largest absolute input sample of the incoming segment
  float ceilingDb;
  float ceilingLin;
  float thresholdDb;
  float thresholdLin;
  float releaseMs;
  float releaseCoef;  // 1 - 1.5 / releaseMs: share of the distance kept per segment
  std::atomic<int> meterCount;    // frames processed since the last meter read
  std::atomic<float> meterPeak;   // largest absolute input sample since the last read
};

// Null when channels is outside 1..8 or an allocation fails. A rate too low for one frame per
// segment (or not a finite number) still gives segments of one frame.
VnLimiter* LimiterCreate(float sampleRate, int channels);
void LimiterFree(VnLimiter* lim);
using VnLimiterPtr = FxOwner<VnLimiter, LimiterFree>;

// Non-finite values are ignored.
void LimiterSetThreshold(VnLimiter* lim, float db);
void LimiterSetCeiling(VnLimiter* lim, float db);
// Raised to 3 ms at least.
void LimiterSetRelease(VnLimiter* lim, float ms);

// Frames of latency the limiter adds: two segments.
int LimiterDelayFrames(const VnLimiter* lim);

// In place allowed (any output pointer may equal any input pointer).
void LimiterProcess(VnLimiter* lim, const float* const* in, float* const* out, int frames);

// Clears the delay and the meter and goes back to idle at the resting gain.
void LimiterReset(VnLimiter* lim);

// The input peak since the last read in dB (at least -144). Returns 0 and leaves *db alone when
// nothing was processed since the last read.
int LimiterReadMeter(VnLimiter* lim, float* db);
