// One band-limit filter: a table design run as an IIR cascade, which moves to a new design by
// crossfading from the running cascade to a second one that starts from silence, because the
// coefficients of such steep filters cannot be interpolated safely. Switching the filter off
// is a move to the identity design.
//
// Create and free off the audio thread; requests, reset and processing on the audio thread
// (none of them allocates). Only the latest request counts: one that arrives during a
// crossfade waits for its end and then starts a crossfade of its own.
#pragma once

#include "effect/dsp/FxOwner.h"
#include "effect/dsp/VnCascadeDesign.h"

struct VnGainRamp;
struct VnIirCascade;

inline constexpr int kBandLimitMaxChannels = 8;
// Samples per processing chunk, the size of each channel's scratch buffer.
inline constexpr int kBandLimitChunk = 1024;
inline constexpr int kBandLimitDefaultFade = 512;

struct VnBandLimitFilter {
  int channels;  // 1 to kBandLimitMaxChannels
  int maxSections;
  VnIirCascade* current;
  VnIirCascade* next;  // the design faded in during a crossfade
  VnGainRamp* currentGain;
  VnGainRamp* nextGain;
  int fadeLength;     // samples
  int fadeRemaining;  // samples left in the running crossfade, 0 when none runs
  VnCascadeDesign requested;  // the latest request
  int fadeRequested;          // the latest request may crossfade
  int pending;                // the latest request has not been applied yet
  float* scratch[kBandLimitMaxChannels];  // kBandLimitChunk floats each, one allocation
};

// Channels above kBandLimitMaxChannels are cut to it. Starts on the identity design with a
// fade length of kBandLimitDefaultFade. Null when an allocation fails or a count is below 1.
VnBandLimitFilter* NewBandLimitFilter(int channels, int maxSections);
void FreeBandLimitFilter(VnBandLimitFilter* filter);
using VnBandLimitFilterPtr = FxOwner<VnBandLimitFilter, FreeBandLimitFilter>;
// Records the design (copied; null means the identity) as the latest request and applies it at
// once unless a crossfade runs. With fade set and a fade length above 0 it crossfades; else it
// replaces the running design at once, with a cleared state.
void BandLimitSetDesign(VnBandLimitFilter* filter, const VnCascadeDesign* design, int fade);
void BandLimitSetIdentity(VnBandLimitFilter* filter, int fade);
// For the crossfades that start from now on; negative counts as 0 (every change at once).
void BandLimitSetFadeLength(VnBandLimitFilter* filter, int samples);
// 1 when the latest request is the identity, nothing waits and no crossfade runs: the owner
// may then skip the filter, which would only copy.
int BandLimitIsIdle(const VnBandLimitFilter* filter);
// Completes a running crossfade and applies a waiting request at once, then zeroes the state of
// both cascades: after a reset the filter plays the latest request, as a new filter given it
// would.
void BandLimitReset(VnBandLimitFilter* filter);
// in and out may be the same buffers (one pointer per channel).
void BandLimitProcess(VnBandLimitFilter* filter, const float* const* in, float* const* out, int samples);
