// Independent evaluation of biquad coefficients for the filter tests: the response in double
// complex arithmetic and the pole radius, written without any of the code under test.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "effect/dsp/VnBiquadDesign.h"

// H(e^jw) at freqHz for the given sample rate.
std::complex<double> BiquadResponse(const VnBiquadCoefs& k, double freqHz, double sampleRate);
double BiquadGainDb(const VnBiquadCoefs& k, double freqHz, double sampleRate);
// The larger magnitude of the two roots of z^2 + a1 z + a2.
double BiquadPoleRadius(const VnBiquadCoefs& k);

// Gain in dB of a steady sine at freqHz through a processing function, measured by a
// least-squares fit of sine and cosine to the output after settleFrames.
template <typename ProcessFn>
double MeasureSineGainDb(ProcessFn process, double freqHz, double sampleRate, int settleFrames, int measureFrames);

double FitSineAmplitude(const std::vector<float>& y, int start, double freqHz, double sampleRate);

template <typename ProcessFn>
double MeasureSineGainDb(ProcessFn process, double freqHz, double sampleRate, int settleFrames, int measureFrames) {
  const int total = settleFrames + measureFrames;
  std::vector<float> x(static_cast<size_t>(total)), y(static_cast<size_t>(total));
  const double w = 2.0 * 3.14159265358979323846 * freqHz / sampleRate;
  for (int i = 0; i < total; ++i) x[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(w * i));
  process(x.data(), y.data(), total);
  return 20.0 * std::log10(FitSineAmplitude(y, settleFrames, freqHz, sampleRate) / 0.5);
}
