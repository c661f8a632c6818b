/*
 * Builds the editor's EQ curve as a power value per frequency point. The grid holds e^(-jw) for
 * each point, and a power array starts at 1. Each band or band-limit design then multiplies its
 * |H|^2 into the array, and the order of these calls does not change the product. PowerToDb
 * converts the finished array once at the end. Points above the Nyquist frequency are skipped by
 * every multiplier, so they keep whatever value they already hold.
 */
#include "effect/dsp/VnEqResponse.h"

#include <cmath>
#include <numbers>

#include "common/util/VnAlloc.h"
#include "common/util/VnRounding.h"
#include "effect/dsp/BandLimitDesigns.h"
#include "effect/dsp/BandLimitIndex.h"

namespace {

// |b0 + b1 z^-1 + b2 z^-2|^2 / |1 + a1 z^-1 + a2 z^-2|^2 at one point.
double BiquadPower(double b0, double b1, double b2, double a1, double a2, const VnComplex& z1) {
  // The grid stores (cos w, -sin w), so c and s describe z^-1. Squaring that complex number gives
  // z^-2 = (c*c - s*s, 2cs). At w = 0, z^-1 = (1, 0), and the result is the DC gain squared: (b0 +
  // b1 + b2)^2 / (1 + a1 + a2)^2.
  const double c = z1.re, s = z1.im;
  const double c2 = c * c - s * s, s2 = 2.0 * c * s;  // z^-2
  const double nr = b0 + b1 * c + b2 * c2, ni = b1 * s + b2 * s2;
  const double dr = 1.0 + a1 * c + a2 * c2, di = a1 * s + a2 * s2;
  return (nr * nr + ni * ni) / (dr * dr + di * di);
}

// Exact response at the centre of the shapes whose centre the grid may miss.
bool CentrePower(int designCode, const VnBandSettings& band, double* power) {
  // A peaking height of 6 dB gives 10^0.6, about 3.98 in power. Codes without an exact centre
  // value return false and leave *power alone.
  switch (designCode) {
    case kDesignPeaking:
      *power = std::pow(10.0, band.heightDb / 10.0);
      return true;
    case kDesignNotch:
      *power = 0.0;
      return true;
    case kDesignBandpass:
      *power = 1.0;
      return true;
    default:
      return false;
  }
}

}  // namespace

void InitResponseGrid(VnComplex* grid, float sampleRate, float firstFreq, float lastFreq, int count) {
  if (count <= 0) return;
  // Point count would land exactly on lastFreq, so the last stored point is one step below it. For
  // example, 20 Hz to 20000 Hz with 3 points gives a ratio of 10 and points at 20, 200 and 2000
  // Hz.
  const double ratio = std::pow(static_cast<double>(lastFreq) / firstFreq, 1.0 / count);
  double w = 2.0 * std::numbers::pi * firstFreq / sampleRate;
  for (int i = 0; i < count; ++i) {
    // For w between pi and 2 pi, -sin w is positive. That positive imaginary part is the test the
    // response functions use to skip points above the Nyquist frequency.
    grid[i] = {std::cos(w), -std::sin(w)};
    w *= ratio;
  }
}

VnComplex* NewResponseGrid(const VnResponseGridSpec* spec) {
  if (spec->count <= 0) return nullptr;
  auto* grid = static_cast<VnComplex*>(MemAllocZeroed(spec->count * static_cast<int>(sizeof(VnComplex))));
  if (grid) InitResponseGrid(grid, spec->sampleRate, spec->firstFreq, spec->lastFreq, spec->count);
  return grid;
}

void FillOnes(float* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = 1.0f;
}

float* NewPowerArray(int count) {
  if (count <= 0) return nullptr;
  // MemAlloc does not zero the memory, so FillOnes must set every entry to give a neutral starting
  // product.
  auto* values = static_cast<float*>(MemAlloc(count * static_cast<int>(sizeof(float))));
  if (values) FillOnes(values, count);
  return values;
}

void MultiplyBiquadPower(const VnBiquadCoefs* k, const VnComplex* grid, float* power, int count) {
  for (int i = 0; i < count; ++i) {
    if (grid[i].im > 0.0) continue;  // above the Nyquist frequency
    power[i] = static_cast<float>(power[i] * BiquadPower(k->b0, k->b1, k->b2, k->a1, k->a2, grid[i]));
  }
}

int GridIndexOf(float freq, float firstFreq, float lastFreq, int count) {
  // Inverts the grid formula, then rounds half away from zero and clamps. For example, from 20 Hz
  // to 20000 Hz over 300 points, 632.5 Hz (20 * 10^1.5) gives position 150.
  const double position = count * std::log(static_cast<double>(freq) / firstFreq) /
                          std::log(static_cast<double>(lastFreq) / firstFreq);
  const int index = RoundHalfAway(position);
  if (index < 0) return 0;
  if (index > count - 1) return count - 1;
  return index;
}

void AccumulateBandResponse(int designCode, const VnBandSettings* band, const VnResponseGridSpec* spec,
                            const VnComplex* grid, float* power) {
  if (spec->count <= 0) return;
  const VnBiquadCoefs k = DesignBiquad(designCode, *band);
  double centre = 0.0;
  // Before forcing a value, the centre must be at or below the Nyquist frequency. Otherwise the
  // overwritten point would be one that the multiplier skips.
  const bool forced = CentrePower(designCode, *band, &centre) && band->freq <= spec->sampleRate / 2.0f;
  int index = 0;
  float before = 1.0f;
  if (forced) {
    index = GridIndexOf(band->freq, spec->firstFreq, spec->lastFreq, spec->count);
    // Reads the product before this band's multiplication. The forced value then replaces the
    // band's grid factor at that point instead of stacking on top of it.
    before = power[index];
  }
  MultiplyBiquadPower(&k, grid, power, spec->count);
  if (forced) power[index] = static_cast<float>(centre * before);
}

void AccumulateCascadeResponse(const VnCascadeDesign* design, const VnComplex* grid, float* power, int count) {
  // With 0 sections, p stays 1, and the design's gain is not applied at all.
  const int sections = design->sections < 0                          ? 0
                       : design->sections > kCascadeDesignMaxSections ? kCascadeDesignMaxSections
                                                                      : design->sections;
  for (int i = 0; i < count; ++i) {
    if (grid[i].im > 0.0) continue;
    double p = 1.0;
    for (int s = 0; s < sections; ++s) {
      const VnCascadeSection& q = design->section[s];
      // The gain scales the numerator of the last section only, so gain^2 enters each point's
      // power exactly once.
      const double x = s == sections - 1 ? design->gain : 1.0;
      p *= BiquadPower(x, x * q.z1, x * q.z2, q.p1, q.p2, grid[i]);
    }
    power[i] = static_cast<float>(power[i] * p);
  }
}

void AccumulateBwLowResponse(float freq, float sampleRate, const VnComplex* grid, float* power, int count) {
  AccumulateCascadeResponse(&kBandLimitLowPass[BandLimitIndex(freq, sampleRate)], grid, power, count);
}

void AccumulateBwHighResponse(float freq, float sampleRate, const VnComplex* grid, float* power, int count) {
  AccumulateCascadeResponse(&kBandLimitHighPass[BandLimitIndex(freq, sampleRate)], grid, power, count);
}

void PowerToDb(float* values, int count) {
  // Non-positive values, such as a notch centre forced to 0, become kMeterFloorDb. As an example,
  // a power of 0.5 gives about -3.01 dB.
  for (int i = 0; i < count; ++i)
    values[i] =
        values[i] > 0.0f ? static_cast<float>(10.0 * std::log10(static_cast<double>(values[i]))) : kMeterFloorDb;
}
