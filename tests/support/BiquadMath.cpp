/*
 * Evaluates biquad coefficients directly in double precision, with none of the filter code
 * involved. It gives the transfer function on the unit circle and its gain in dB, the larger pole
 * magnitude, and the least-squares sine amplitude that MeasureSineGainDb turns into a gain.
 */
#include "tests/support/BiquadMath.h"

#include <cmath>
#include <numbers>

std::complex<double> BiquadResponse(const VnBiquadCoefs& k, double freqHz, double sampleRate) {
  // Radians per sample; for example, 1000 Hz at 48000 Hz gives about 0.1309.
  const double w = 2.0 * std::numbers::pi * freqHz / sampleRate;
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = z1 * z1;
  // The denominator's leading coefficient is fixed at 1, so the coefficients must already be
  // divided by a0.
  return (k.b0 + k.b1 * z1 + k.b2 * z2) / (1.0 + k.a1 * z1 + k.a2 * z2);
}

double BiquadGainDb(const VnBiquadCoefs& k, double freqHz, double sampleRate) {
  // A response of exactly zero gives log10(0), which is minus infinity dB.
  return 20.0 * std::log10(std::abs(BiquadResponse(k, freqHz, sampleRate)));
}

double BiquadPoleRadius(const VnBiquadCoefs& k) {
  // The complex square root also handles complex-conjugate poles (a1² < 4·a2): a1 = 0, a2 = 0.25
  // gives ±0.5i, so the radius is 0.5.
  const std::complex<double> disc = std::sqrt(std::complex<double>(k.a1 * k.a1 - 4.0 * k.a2, 0.0));
  const std::complex<double> p1 = (-k.a1 + disc) / 2.0;
  const std::complex<double> p2 = (-k.a1 - disc) / 2.0;
  return std::max(std::abs(p1), std::abs(p2));
}

double FitSineAmplitude(const std::vector<float>& y, int start, double freqHz, double sampleRate) {
  // Normal equations of y ~ a sin + b cos over the window.
  const double w = 2.0 * std::numbers::pi * freqHz / sampleRate;
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  for (size_t i = static_cast<size_t>(start); i < y.size(); ++i) {
    // The phase counts from sample 0, not from start; that does not change the fitted amplitude.
    const double s = std::sin(w * static_cast<double>(i)), c = std::cos(w * static_cast<double>(i));
    ss += s * s;
    cc += c * c;
    sc += s * c;
    ys += y[i] * s;
    yc += y[i] * c;
  }
  // The 2×2 normal equations are solved by Cramer's rule, and the amplitude is the length of (a,
  // b).
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det;
  const double b = (yc * ss - ys * sc) / det;
  return std::hypot(a, b);
}
