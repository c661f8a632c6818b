// The channel strip's band-limit pair: "BW Hi", a high-pass that sets the lower edge of the
// band, then "BW Lo", a low-pass that sets the upper edge. Each runs the table design nearest
// its frequency and crossfades over 10 ms when the entry changes or it is switched on or off.
//
// Create and free off the audio thread; setters, reset and processing on the audio thread
// (none of them allocates).
#pragma once

#include "effect/dsp/FxOwner.h"

struct VnBandLimitFilter;

// The crossfade between designs, in seconds.
inline constexpr double kBandLimitFadeSeconds = 0.01;

struct VnBandLimitPair {
  float sampleRate;
  int channels;  // at most kBandLimitMaxChannels
  int lowPassIndex;  // BW Lo: table entry in use
  int lowPassEnabled;
  int highPassIndex;  // BW Hi
  int highPassEnabled;
  VnBandLimitFilter* lowPass;
  VnBandLimitFilter* highPass;
};

// Both indices 0, both filters off. Null when an allocation fails or channels is below 1.
VnBandLimitPair* NewBandLimitPair(int channels, float sampleRate);
void FreeBandLimitPair(VnBandLimitPair* pair);
using VnBandLimitPairPtr = FxOwner<VnBandLimitPair, FreeBandLimitPair>;
void BandLimitPairReset(VnBandLimitPair* pair);
// Nothing happens when the frequency falls on the entry in use; else the entry is stored and,
// when the filter is on, its design is requested (crossfaded when smooth is set).
void BandLimitPairSetLowPassFreq(VnBandLimitPair* pair, float freq, int smooth);
void BandLimitPairSetHighPassFreq(VnBandLimitPair* pair, float freq, int smooth);
// on (any non-zero value) requests the stored entry's design, off the identity. Setting the
// state the filter is already in changes nothing.
void BandLimitPairSetLowPassEnable(VnBandLimitPair* pair, int on, int smooth);
void BandLimitPairSetHighPassEnable(VnBandLimitPair* pair, int on, int smooth);
// 1 when both filters are idle: the pair would only copy, and the channel strip skips it.
int BandLimitPairIsIdle(const VnBandLimitPair* pair);
// in and out may be the same buffers.
void BandLimitPairProcess(VnBandLimitPair* pair, const float* const* in, float* const* out, int samples);
