#include "effect/dsp/BandLimitDesigns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tests/support/CascadeMath.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRippleDb = 0.1;
constexpr double kStopDb = 90.0;

enum class Kind { kLowPass, kHighPass };

const VnCascadeDesign& Design(Kind kind, int k) {
  return kind == Kind::kLowPass ? kBandLimitLowPass[k] : kBandLimitHighPass[k];
}

std::string Name(Kind kind, int k) {
  return std::string(kind == Kind::kLowPass ? "low-pass " : "high-pass ") + std::to_string(k);
}

// Largest root magnitude of z^2 + p1 z + p2.
double PoleRadius(const VnCascadeSection& s) {
  const double disc = s.p1 * s.p1 - 4.0 * s.p2;
  if (disc < 0.0) return std::sqrt(s.p2);
  const double r = std::sqrt(disc);
  return std::max(std::abs((-s.p1 + r) / 2.0), std::abs((-s.p1 - r) / 2.0));
}

int ExpectedSections(int k) { return k < 16 ? 3 : (k < 32 ? 4 : 5); }

// Complete elliptic integral of the first kind from the modulus and its complement, by the
// arithmetic-geometric mean (K(k) = pi / (2 agm(1, k'))), exact even for moduli near 0 or 1.
double EllipticK(double complement) {
  double a = 1.0, b = complement;
  for (int i = 0; i < 40 && a != b; ++i) {
    const double m = (a + b) / 2.0;
    b = std::sqrt(a * b);
    a = m;
  }
  return kPi / (2.0 * a);
}

// The analog selectivity Wp/Ws of an elliptic filter of this order, ripple and attenuation,
// from the degree equation n K'(k)/K(k) = K'(k1)/K(k1), solved by bisection.
double Selectivity(int order) {
  const double k1 = std::sqrt((std::pow(10.0, kRippleDb / 10.0) - 1.0) / (std::pow(10.0, kStopDb / 10.0) - 1.0));
  const double k1c = std::sqrt((1.0 - k1) * (1.0 + k1));
  const double target = EllipticK(k1) / EllipticK(k1c) / order;  // K'(k1) / (n K(k1))
  double lo = 1e-9, hi = 1.0 - 1e-15;
  for (int i = 0; i < 200; ++i) {
    const double k = (lo + hi) / 2.0;
    const double ratio = EllipticK(k) / EllipticK(std::sqrt((1.0 - k) * (1.0 + k)));  // K'/K
    if (ratio > target)
      lo = k;
    else
      hi = k;
  }
  return (lo + hi) / 2.0;
}

// Digital stopband edge after the bilinear transform (which keeps the passband edge).
double StopbandEdge(Kind kind, int k) {
  const double wp = kPi * kBandLimitGrid[k];
  const double sel = Selectivity(2 * ExpectedSections(k));
  const double analog = kind == Kind::kLowPass ? std::tan(wp / 2.0) / sel : std::tan(wp / 2.0) * sel;
  return 2.0 * std::atan(analog);
}

TEST(BandLimitDesignsTest, GridIsTheSemitoneLadderInSinglePrecision) {
  EXPECT_EQ(kBandLimitGrid[0], 0.00020833332f);
  EXPECT_EQ(kBandLimitGrid[12], 0.00041666668f);
  EXPECT_EQ(kBandLimitGrid[144], 0.85333335f);
  EXPECT_EQ(kBandLimitGrid[146], 0.9578343f);
  int offByOneBit = 0;
  for (int k = 0; k < kBandLimitEntries; ++k) {
    const float exact = static_cast<float>(5.0 * std::exp2(k / 12.0) / 24000.0);
    if (kBandLimitGrid[k] != exact) {
      ++offByOneBit;
      EXPECT_EQ(std::nextafter(exact, kBandLimitGrid[k]), kBandLimitGrid[k]) << k;
    }
    if (k > 0) {
      EXPECT_LT(kBandLimitGrid[k - 1], kBandLimitGrid[k]);
    }
  }
  EXPECT_EQ(offByOneBit, 11);
}

// Every one of the 294 designs: its shape (order, zeros on the unit circle, sections by
// decreasing pole radius, every pole inside the unit circle), its passband (within 0.1 dB,
// maximum at 0 dB, -0.1 dB at the edge and at DC or Nyquist) and its stopband (at least 90 dB
// down from the edge the elliptic degree equation gives, computed here independently).
TEST(BandLimitDesignsTest, EveryDesignMeetsRippleStopbandAndStability) {
  constexpr double kTolDb = 0.002;
  constexpr int kPoints = 3000;
  for (Kind kind : {Kind::kLowPass, Kind::kHighPass}) {
    for (int k = 0; k < kBandLimitEntries; ++k) {
      SCOPED_TRACE(Name(kind, k));
      const VnCascadeDesign& d = Design(kind, k);
      ASSERT_EQ(d.sections, ExpectedSections(k));
      double previousRadius = 1.0;
      for (int j = 0; j < d.sections; ++j) {
        const VnCascadeSection& s = d.section[j];
        EXPECT_EQ(s.z2, 1.0);
        EXPECT_LE(std::abs(s.z1), 2.0);
        const double r = PoleRadius(s);
        EXPECT_LT(r, 1.0);
        EXPECT_LE(r, previousRadius);
        previousRadius = r;
      }

      const double wp = kPi * kBandLimitGrid[k];
      const double ws = StopbandEdge(kind, k);
      const bool low = kind == Kind::kLowPass;
      double passMax = -1e9, passMin = 1e9, stopMax = -1e9;
      for (int i = 0; i <= kPoints; ++i) {
        const double t = static_cast<double>(i) / kPoints;
        // The ripples crowd towards the edge on a log axis for a high-pass, linearly for a
        // low-pass; the stopband is swept on a log axis from its edge.
        const double wPass = low ? wp * t : wp * std::pow(kPi / wp, t);
        const double wStop = low ? ws * std::pow(kPi / ws, t) : ws * t;
        const double pass = CascadeResponseDb(d, std::max(wPass, 1e-12));
        passMax = std::max(passMax, pass);
        passMin = std::min(passMin, pass);
        if (wStop > 0.0) stopMax = std::max(stopMax, CascadeResponseDb(d, wStop));
      }
      EXPECT_NEAR(passMax, 0.0, kTolDb);
      EXPECT_GE(passMin, -kRippleDb - kTolDb);
      EXPECT_NEAR(CascadeResponseDb(d, wp), -kRippleDb, kTolDb);
      EXPECT_NEAR(CascadeResponseDb(d, low ? 1e-12 : kPi), -kRippleDb, kTolDb);
      EXPECT_LE(stopMax, -kStopDb + kTolDb);
      EXPECT_NEAR(CascadeResponseDb(d, ws), -kStopDb, 0.05);
    }
  }
}

// The rows given for the product. Our designs come from a different elliptic routine, whose
// solution of the degree equation differs slightly: coefficients agree within 2e-6, gains
// within 0.1 % (0.009 dB).
TEST(BandLimitDesignsTest, MatchesTheReferenceRows) {
  struct Row {
    Kind kind;
    int k;
    int sections;
    double gain, z1, z2, p1, p2;
  };
  const Row rows[] = {
      {Kind::kLowPass, 0, 3, 3.16054e-05, -1.999997085, 1, -1.999863752, 0.999864232},
      {Kind::kHighPass, 0, 3, 0.987226, -1.999999937, 1, -1.999878365, 0.999878748},
      {Kind::kLowPass, 32, 5, 3.15363e-05, -1.999973114, 1, -1.999795257, 0.999812964},
      {Kind::kLowPass, 84, 5, 3.198e-05, -1.989091061, 1, -1.989062530, 0.996240891},
      {Kind::kHighPass, 84, 5, 0.764893, -1.995491496, 1, -1.989504869, 0.996333390},
      {Kind::kLowPass, 146, 5, 0.658469, 1.988726951, 1, 1.977177241, 0.994218233},
      {Kind::kHighPass, 146, 5, 3.43825e-05, 1.972788729, 1, 1.976162101, 0.994073311},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.kind, row.k));
    const VnCascadeDesign& d = Design(row.kind, row.k);
    EXPECT_EQ(d.sections, row.sections);
    EXPECT_NEAR(d.gain / row.gain, 1.0, 1e-3);
    EXPECT_NEAR(d.section[0].z1, row.z1, 2e-6);
    EXPECT_EQ(d.section[0].z2, row.z2);
    EXPECT_NEAR(d.section[0].p1, row.p1, 2e-6);
    EXPECT_NEAR(d.section[0].p2, row.p2, 2e-6);
  }
}

}  // namespace
