// The arithmetic of the editor's EQ curve: a logarithmic grid of frequency points stored as
// unit complex numbers, the power response of EQ bands and band-limit designs multiplied into
// power arrays, and the conversion to decibels. It evaluates the very coefficients the audio
// path runs, in double precision, so the curve matches the sound even for the band-limit
// filters' poles close to the unit circle.
//
// User-interface thread; touches no audio-thread state. Arrays come from the plain-layer
// allocators and are released by the caller with MemFree.
#pragma once

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxDecibels.h"
#include "effect/dsp/FxOwner.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "effect/dsp/VnCascadeDesign.h"

struct VnResponseGridSpec {
  float sampleRate;
  float firstFreq;  // Hz
  float lastFreq;   // Hz; the last point lies one step below it
  int count;
};

// e^(-jw) of one grid point.
struct VnComplex {
  double re;
  double im;
};

// Point i at firstFreq * r^i with r = (lastFreq / firstFreq)^(1 / count).
void InitResponseGrid(VnComplex* grid, float sampleRate, float firstFreq, float lastFreq, int count);
// Null when the allocation fails.
VnComplex* NewResponseGrid(const VnResponseGridSpec* spec);
void FillOnes(float* values, int count);
// count values of 1.0; null when the allocation fails.
float* NewPowerArray(int count);
using VnResponseGridPtr = FxOwner<VnComplex, MemFree>;
using VnPowerArrayPtr = FxOwner<float, MemFree>;
// power[i] *= |H|^2 at every point up to the Nyquist frequency; points above it are left alone.
void MultiplyBiquadPower(const VnBiquadCoefs* coefs, const VnComplex* grid, float* power, int count);
// The grid point nearest to freq, clamped to the grid.
int GridIndexOf(float freq, float firstFreq, float lastFreq, int count);
// One EQ band. The peaking, notch and bandpass shapes also set their nearest grid point to the
// exact centre response, so a narrow peak or notch is drawn at its true depth.
void AccumulateBandResponse(int designCode, const VnBandSettings* band, const VnResponseGridSpec* spec,
                            const VnComplex* grid, float* power);
void AccumulateCascadeResponse(const VnCascadeDesign* design, const VnComplex* grid, float* power, int count);
// The band-limit table entries the audio path picks for freq.
void AccumulateBwLowResponse(float freq, float sampleRate, const VnComplex* grid, float* power, int count);
void AccumulateBwHighResponse(float freq, float sampleRate, const VnComplex* grid, float* power, int count);
// In place: 10 log10 of positive values (not limited), kMeterFloorDb for the rest.
void PowerToDb(float* values, int count);
