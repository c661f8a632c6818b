/*
 * Reference arithmetic for cascade designs. It runs each section in turn as a direct form II
 * filter, multiplies the section responses into one magnitude, reads a tone's level by
 * correlation, and builds sine and seeded-noise test signals.
 */
#include "tests/support/CascadeMath.h"

#include <cmath>
#include <complex>
#include <random>

std::vector<float> ReferenceCascade(const VnCascadeDesign& d, const std::vector<float>& x, std::size_t start) {
  // Samples before start are dropped, so every section's state is cleared at start.
  std::vector<double> v(x.begin() + static_cast<std::ptrdiff_t>(start), x.end());
  for (int j = 0; j < d.sections; ++j) {
    const VnCascadeSection& s = d.section[j];
    double w1 = 0.0, w2 = 0.0;
    for (double& sample : v) {
      // Both polynomials of each section have leading coefficient 1: p1 and p2 feed back, z1 and
      // z2 feed forward. The overall gain is applied once, after the last section.
      const double w = sample - s.p2 * w2 - s.p1 * w1;
      sample = w + s.z2 * w2 + s.z1 * w1;
      w2 = w1;
      w1 = w;
    }
  }
  std::vector<float> y(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) y[i] = static_cast<float>(d.gain * v[i]);
  return y;
}

double CascadeResponseDb(const VnCascadeDesign& d, double w) {
  const std::complex<double> zi = std::polar(1.0, -w);
  std::complex<double> h = d.gain;
  for (int j = 0; j < d.sections; ++j) {
    const VnCascadeSection& s = d.section[j];
    // Only d.gain scales the product, which matches ReferenceCascade applying it after all
    // sections.
    h *= (1.0 + s.z1 * zi + s.z2 * zi * zi) / (1.0 + s.p1 * zi + s.p2 * zi * zi);
  }
  return 20.0 * std::log10(std::abs(h));
}

double ToneDb(const std::vector<float>& y, std::size_t start, std::size_t end, double w) {
  double s = 0.0, c = 0.0;
  for (std::size_t i = start; i < end; ++i) {
    s += y[i] * std::sin(w * static_cast<double>(i));
    c += y[i] * std::cos(w * static_cast<double>(i));
  }
  // The factor 2/N turns the correlation into an amplitude. A unit sine over whole periods sums to
  // N/2 in s and 0 in c, which gives 1, or 0 dB.
  return 20.0 * std::log10(2.0 * std::hypot(s, c) / static_cast<double>(end - start));
}

std::vector<float> Sine(double w, std::size_t frames) {
  std::vector<float> x(frames);
  for (std::size_t i = 0; i < frames; ++i) x[i] = static_cast<float>(std::sin(w * static_cast<double>(i)));
  return x;
}

std::vector<float> Noise(std::size_t frames, unsigned seed) {
  // The fixed seed makes the sequence repeat from run to run with the same standard library.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> x(frames);
  for (float& v : x) v = d(rng);
  return x;
}
