// One EQ band as a second-order filter section that changes its response without clicks: small
// changes interpolate the coefficients sample by sample, large ones (a new shape, a big jump,
// a bypass) crossfade from the old filter to a new one over one transition. A change made while
// a crossfade runs waits for its end (the latest one wins), except a return to the outgoing
// filter, which runs the crossfade backwards.
//
// Create and free where the owner is built and released (they allocate); everything else runs
// on the audio thread and never allocates. Coefficients and filter state are double, samples
// float; up to kBiquadMaxChannels channels; output may be the input.
#pragma once

#include "effect/dsp/FxOwner.h"
#include "effect/dsp/VnBiquadDesign.h"

inline constexpr int kBiquadMaxChannels = 8;

enum VnBiquadSectionFlags {
  kBiquadBypassRequested = 1 << 0,
  kBiquadBypassSettled = 1 << 1,  // bypass requested and the identity section reached
  kBiquadCrossfading = 1 << 2,    // the running transition is a crossfade, else an interpolation
  kBiquadFadeToIdentity = 1 << 3,  // the running crossfade was started towards the bypass
};

struct VnBiquadSection {
  int flags;
  int currentDesign;  // design code in effect
  int targetDesign;   // of the latest request; equals currentDesign when no transition runs
  int channels;
  VnBandSettings current;  // settings in effect
  VnBandSettings target;   // of the latest request
  VnBiquadCoefs coefs;     // used by processing
  // During a crossfade the new filter's coefficients; during an interpolation the per-sample
  // increment of each coefficient.
  VnBiquadCoefs next;
  VnBiquadCoefs finalCoefs;  // exact end point of an interpolation
  double* stateA;            // per channel w[n-1], w[n-2] of the filter with coefs
  double* stateB;            // per channel state of the new filter during a crossfade
  float fadePosition;        // 0 to 1
  float fadeStep;            // 1 / transitionLength
  unsigned transitionLength;  // samples per transition; 0 makes every change immediate
  unsigned remaining;         // samples left in the running transition
  // A large change made while a crossfade runs waits for its end (the latest request is in
  // targetDesign and target): restarting would jump from the mix back to the old filter.
  int queued;
  int fadeDesign;               // design code the running crossfade heads for
  VnBandSettings fadeSettings;  // settings the running crossfade heads for
};

// All zero (so silent) until its first settings arrive. Null when an allocation fails; the
// channel count is limited to 1..kBiquadMaxChannels.
VnBiquadSection* NewBiquadSection(int designCode, int channels);
void FreeBiquadSection(VnBiquadSection* section);
using VnBiquadSectionPtr = FxOwner<VnBiquadSection, FreeBiquadSection>;

// New settings with the latest requested design code.
void BiquadSectionSetBand(VnBiquadSection* section, const VnBandSettings& settings, int smooth);
// New design code with the latest requested settings.
void BiquadSectionSetDesign(VnBiquadSection* section, int designCode, int smooth);
// On crossfades to the identity section; off returns to the design.
void BiquadSectionSetBypass(VnBiquadSection* section, int on, int smooth);
// 1 once a requested bypass has been reached; owners then skip BiquadSectionProcess.
int BiquadSectionIsBypassed(const VnBiquadSection* section);
void BiquadSectionSetLength(VnBiquadSection* section, unsigned samples);
// Completes a running transition (so no requested change is lost), then clears the state.
void BiquadSectionReset(VnBiquadSection* section);
// dst becomes a copy of src (settings, coefficients, a running transition) with a cleared
// state; both have the same channel count. A band about to run at a second place starts so.
void BiquadSectionCopy(VnBiquadSection* dst, const VnBiquadSection* src);
// The smallest and largest magnitude of the response the section plays now, over the whole
// band from a few hertz to the Nyquist frequency (sampled densely).
void BiquadSectionGainRange(const VnBiquadSection* section, double* lowest, double* highest);
// Returns 1 while a transition is still running after the block, else 0.
int BiquadSectionProcess(VnBiquadSection* section, const float* const* in, float* const* out, int samples);
// Runs the block through several sections in order, skipping those settled in bypass: the same
// samples as BiquadSectionProcess on each in turn, but steady stereo sections run interleaved,
// which is several times faster. All sections have the same channel count. Returns 1 while any
// of them is still in a transition.
int BiquadSectionProcessChain(VnBiquadSection* const* sections, int count, const float* const* in, float* const* out,
                              int samples);
