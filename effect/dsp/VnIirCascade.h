// A cascade of second-order sections in direct form II, run in double precision on float
// samples, for any number of channels. The band-limit filters run their elliptic designs
// through it.
//
// Create and free off the audio thread; everything else on the audio thread, without
// allocating. A new cascade has gain 0 and so outputs silence until it is designed.
#pragma once

#include "effect/dsp/FxOwner.h"
#include "effect/dsp/VnCascadeDesign.h"

struct VnIirCascade {
  int channels;
  int maxSections;
  int sections;  // in use, at most maxSections
  double gain;
  double* coefs;  // maxSections x {p2, z2, p1, z1}
  double* state;  // channels x maxSections x {w[n-2], w[n-1]}, channel c at c * maxSections * 2
};

// Null when an allocation fails or a count is below 1.
VnIirCascade* NewIirCascade(int channels, int maxSections);
void FreeIirCascade(VnIirCascade* cascade);
using VnIirCascadePtr = FxOwner<VnIirCascade, FreeIirCascade>;
void IirCascadeReset(VnIirCascade* cascade);
// min(n, maxSections); the coefficients of sections that come into use are the ones last
// stored there.
void IirCascadeSetSections(VnIirCascade* cascade, int n);
// Section count (limited to maxSections), coefficients and gain, with the state zeroed.
void IirCascadeDesign(VnIirCascade* cascade, const VnCascadeDesign& design);
// in and out may be the same buffers. A channel whose state has become non-finite (NaN or
// infinite input) is cleared at the end of the block, so it recovers with the next block.
void IirCascadeProcess(VnIirCascade* cascade, const float* const* in, float* const* out, int samples);
