// The real-time analyser: cuts the signal into non-overlapping frames of N samples, windows each
// frame, takes its real FFT, sums the bin powers into weighted 1/3-octave bands and holds the
// per-band maximum until the editor reads the levels in dB.
//
// Threads: RtaCreate and RtaFree where the owner is built and released (they allocate; RtaCreate
// also makes sure the FFT's twiddle table exists, so the audio thread never creates one);
// RtaAddSamples and RtaReset on the audio thread, without allocating or locking; RtaReadLevels
// on the editor's thread, without a lock: it may see a frame half written into the read-out.
#pragma once

#include <atomic>

#include "effect/dsp/FxOwner.h"
#include "effect/dsp/RtaBandConfig.h"

inline constexpr int kRtaMaxChannels = 8;

struct VnRta {
  RtaBandConfig config;
  int channels;
  int historyLength;
  float* history;      // historyLength x channels x bandCount: band powers of the last frames
  int historyIndex;
  float* readout;      // channels x bandCount: band powers held for the next read
  float* frames[kRtaMaxChannels];  // 2N floats each: samples, then spectrum, then powers
  int fill;            // samples collected in the current frame
  std::atomic<int> newData;  // a frame was analysed since the last read
  float* window;       // N floats
  float bandScale[kRtaMaxBands];  // 10^(gainDb / 10)
  const float* twiddles;  // the FFT's table for N; null when it could not be had
};

// Null when channels is outside 1..8, config is null or an allocation fails. A history length
// below 1 counts as 1. When the FFT's twiddle table cannot be allocated the analyser is still
// made but stays disabled: it ignores samples and never has a reading.
VnRta* RtaCreate(int channels, const RtaBandConfig* config, int historyLength);
void RtaFree(VnRta* rta);
using VnRtaPtr = FxOwner<VnRta, RtaFree>;

// False when the analyser is disabled.
bool RtaIsEnabled(const VnRta* rta);

// Feeds frames samples of each channel; analyses every frame that completes. Non-finite samples
// enter as 0.
void RtaAddSamples(VnRta* rta, const float* const* channels, int frames);

// When a frame was analysed since the last read: levels[b] (bandCount entries) = the held band
// power, loudest channel, in dB, and returns 1. Otherwise returns 0 and leaves levels alone.
int RtaReadLevels(VnRta* rta, float* levels);

// Drops the partial frame, the history and the held read-out.
void RtaReset(VnRta* rta);
