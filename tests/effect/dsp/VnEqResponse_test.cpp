/*
 * Tests the data behind the equaliser's drawn response. NewResponseGrid fills one unit phasor per
 * log-spaced frequency, and each band multiplies its power gain into a shared power array at those
 * points. PowerToDb finally converts the array to dB with a -144 dB floor. Expected values come
 * from the band designs evaluated independently in double precision. Also checked are the forced
 * centre point of narrow peaking, notch and bandpass shapes, the rule that nothing above Nyquist
 * is touched, and index rounding on the grid.
 */
#include "effect/dsp/VnEqResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "common/util/VnAlloc.h"
#include "effect/dsp/BandLimitDesigns.h"
#include "effect/dsp/BandLimitIndex.h"
#include "tests/support/BiquadMath.h"

namespace {

// 300 points over the three decades from 20 Hz to 20 kHz give 100 points per decade.
constexpr int kCount = 300;

// The frequency a grid point stands for, worked out from the grid's first and last frequency and
// point count alone, independently of the code under test.
double GridFreq(const VnResponseGridSpec& spec, int i) {
  // Dividing by count rather than count - 1 puts point i at firstFreq *
  // (lastFreq/firstFreq)^(i/count). For 20 Hz to 20 kHz and 300 points, point 100 is 20 *
  // 1000^(1/3) = 200 Hz.
  return spec.firstFreq * std::pow(static_cast<double>(spec.lastFreq) / spec.firstFreq, static_cast<double>(i) / spec.count);
}

double CascadeGainDb(const VnCascadeDesign& d, double freq, double rate) {
  double db = 0.0;
  for (int s = 0; s < d.sections; ++s) {
    // The design's overall gain scales only the last section's numerator, so it enters the sum
    // once.
    const double x = s == d.sections - 1 ? d.gain : 1.0;
    const VnCascadeSection& q = d.section[s];
    db += BiquadGainDb({x, x * q.z1, x * q.z2, q.p1, q.p2}, freq, rate);
  }
  return db;
}

TEST(VnEqResponse, GridPointsAreUnitPhasorsOnALogScale) {
  const VnResponseGridSpec spec{48000, 20, 20000, kCount};
  VnResponseGridPtr grid(NewResponseGrid(&spec));
  ASSERT_TRUE(grid);
  for (int i : {0, 1, 150, kCount - 1}) {
    const double w = 2 * std::numbers::pi * GridFreq(spec, i) / spec.sampleRate;
    // Each point is cos w - j sin w, that is e^(-jw) for w = 2 pi f / rate.
    EXPECT_NEAR(grid.get()[i].re, std::cos(w), 1e-12) << i;
    EXPECT_NEAR(grid.get()[i].im, -std::sin(w), 1e-12) << i;
  }
  // The last point lies one step below the last frequency.
  EXPECT_LT(GridFreq(spec, kCount - 1), 20000.0);
  // One more ratio step of 1000^(1/300) from the last point reaches 20 kHz.
  EXPECT_NEAR(GridFreq(spec, kCount - 1) * std::pow(1000.0, 1.0 / kCount), 20000.0, 1e-6);
}

TEST(VnEqResponse, BandCurvesMatchTheDesignedResponse) {
  struct Case {
    int code;
    float rate, freq, width, height;
  };
  const Case cases[] = {
      {kDesignPeaking, 48000, 1000, 1, 12},     {kDesignPeaking, 44100, 60, 0.1f, -18},
      {kDesignNotch, 48000, 5000, 0.3f, 0},     {kDesignBandpass, 96000, 200, 2, 0},
      {kDesignLowShelf, 44100, 100, 1, 9},      {kDesignHighShelf, 48000, 8000, 1, -12},
      {kDesignVintageLowShelf, 48000, 80, 1, 15}, {kDesignVintageHighShelf, 192000, 12000, 1.3f, 6},
      {kDesignResonantLowShelf, 44100, 300, 4, -9}, {kDesignResonantHighShelf, 48000, 3000, 0.6f, 9},
      {kDesignLowpass1Zero, 48000, 500, 1, 0},  {kDesignHighpass, 32000, 50, 1, 0},
  };
  for (const Case& c : cases) {
    const VnResponseGridSpec spec{c.rate, 20, 20000, kCount};
    VnResponseGridPtr grid(NewResponseGrid(&spec));
    VnPowerArrayPtr power(NewPowerArray(kCount));
    const VnBandSettings band{c.rate, c.freq, c.width, c.height, 1.0f};
    AccumulateBandResponse(c.code, &band, &spec, grid.get(), power.get());
    PowerToDb(power.get(), kCount);
    const VnBiquadCoefs k = DesignBiquad(c.code, band);
    // These three shapes have their centre point forced to the exact centre value, which
    // CentrePointShowsTheTrueDepth checks, so the generic comparison skips it.
    const bool forcedCentre = c.code == kDesignPeaking || c.code == kDesignNotch || c.code == kDesignBandpass;
    const int centre = GridIndexOf(c.freq, 20, 20000, kCount);
    for (int i = 0; i < kCount; ++i) {
      const double f = GridFreq(spec, i);
      // Points above Nyquist are left untouched and are checked in
      // NothingIsForcedOrEvaluatedAboveNyquist.
      if (f > c.rate / 2) break;
      if (forcedCentre && i == centre) continue;
      const double expected = BiquadGainDb(k, f, c.rate);
      // Near the -144 dB floor the converted value cannot follow the true depth, so very deep
      // points are skipped.
      if (expected < -140) continue;
      ASSERT_NEAR(power.get()[i], expected, 0.01) << "code " << c.code << " point " << i << " at " << f << " Hz";
    }
  }
}

TEST(VnEqResponse, CentrePointShowsTheTrueDepth) {
  const VnResponseGridSpec spec{44100, 20, 20000, 200};
  VnResponseGridPtr grid(NewResponseGrid(&spec));
  // A centre a fraction of a semitone away from any grid point.
  const float freq = 1234.5f;
  const int centre = GridIndexOf(freq, 20, 20000, 200);
  // The centre is more than 0.1 % from its nearest point, so the narrow shape evaluated there
  // misses its peak or dip.
  EXPECT_GT(std::fabs(GridFreq(spec, centre) / freq - 1.0), 0.001);
  struct Case {
    int code;
    float height;
    float expectedDb;
  };
  // The forced values are the peak's height, the notch's zero floored at -144 dB, and the
  // bandpass's unity gain at centre.
  for (const Case& c : {Case{kDesignPeaking, 12, 12.0f}, Case{kDesignNotch, 0, -144.0f}, Case{kDesignBandpass, 0, 0.0f}}) {
    VnPowerArrayPtr power(NewPowerArray(200));
    const VnBandSettings band{44100, freq, 0.05f, c.height, 1.0f};
    AccumulateBandResponse(c.code, &band, &spec, grid.get(), power.get());
    PowerToDb(power.get(), 200);
    EXPECT_FLOAT_EQ(power.get()[centre], c.expectedDb) << c.code;
    // The narrow shape itself is far from its centre value at the grid point.
    EXPECT_GT(std::fabs(BiquadGainDb(DesignBiquad(c.code, band), GridFreq(spec, centre), 44100) - c.expectedDb), 0.5);
  }
  // The forced point multiplies what the earlier bands left there.
  VnPowerArrayPtr power(NewPowerArray(200));
  // Presetting 2 at the centre shows the forced value is multiplied in rather than written over. A
  // 6 dB peak is a power ratio of 10^0.6, giving 2 * 10^0.6.
  power.get()[centre] = 2.0f;
  const VnBandSettings peak{44100, freq, 1, 6, 1.0f};
  AccumulateBandResponse(kDesignPeaking, &peak, &spec, grid.get(), power.get());
  EXPECT_FLOAT_EQ(power.get()[centre], static_cast<float>(2.0 * std::pow(10.0, 0.6)));
}

TEST(VnEqResponse, NothingIsForcedOrEvaluatedAboveNyquist) {
  // At 32 kHz Nyquist is 16 kHz, so the top of the grid lies above it, and the 18 kHz peak is
  // itself above Nyquist.
  const VnResponseGridSpec spec{32000, 20, 20000, kCount};
  VnResponseGridPtr grid(NewResponseGrid(&spec));
  VnPowerArrayPtr power(NewPowerArray(kCount));
  const VnBandSettings band{32000, 18000, 1, 12, 1.0f};
  AccumulateBandResponse(kDesignPeaking, &band, &spec, grid.get(), power.get());
  const VnBandSettings shelf{32000, 5000, 1, 12, 1.0f};
  AccumulateBandResponse(kDesignHighShelf, &shelf, &spec, grid.get(), power.get());
  AccumulateBwHighResponse(100, 32000, grid.get(), power.get(), kCount);
  int above = 0;
  for (int i = 0; i < kCount; ++i) {
    // The small margin keeps a point lying right at Nyquist out of the check. Points above must
    // still hold the array's starting value of 1.
    if (GridFreq(spec, i) > 16000.0 * 1.0001) {
      EXPECT_EQ(power.get()[i], 1.0f) << i;
      ++above;
    }
  }
  // 16 to 20 kHz is log10(1.25) = 0.097 decades, about 9 points, so the loop cannot pass without
  // checking anything.
  EXPECT_GT(above, 5);
}

TEST(VnEqResponse, BandLimitCurvesMatchTheTableDesigns) {
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    const VnResponseGridSpec spec{rate, 20, 20000, kCount};
    VnResponseGridPtr grid(NewResponseGrid(&spec));
    for (float freq : {20.0f, 150.0f, 5000.0f, 20000.0f}) {
      VnPowerArrayPtr lo(NewPowerArray(kCount)), hi(NewPowerArray(kCount));
      AccumulateBwLowResponse(freq, rate, grid.get(), lo.get(), kCount);
      AccumulateBwHighResponse(freq, rate, grid.get(), hi.get(), kCount);
      PowerToDb(lo.get(), kCount);
      PowerToDb(hi.get(), kCount);
      // BandLimitIndex picks the table design for this corner and rate, which the response curves
      // are compared with.
      const int index = BandLimitIndex(freq, rate);
      for (int i = 0; i < kCount; ++i) {
        const double f = GridFreq(spec, i);
        const double lowDb = CascadeGainDb(kBandLimitLowPass[index], f, rate);
        const double highDb = CascadeGainDb(kBandLimitHighPass[index], f, rate);
        // Below -130 dB the floor and float rounding dominate, so those points are skipped.
        if (lowDb > -130) {
          ASSERT_NEAR(lo.get()[i], lowDb, 0.01) << rate << " " << freq << " " << f;
        }
        if (highDb > -130) {
          ASSERT_NEAR(hi.get()[i], highDb, 0.01) << rate << " " << freq << " " << f;
        }
      }
    }
  }
}

TEST(VnEqResponse, IdentityIsFlatAndPowerToDbHasAFloor) {
  const VnResponseGridSpec spec{48000, 20, 20000, 50};
  VnResponseGridPtr grid(NewResponseGrid(&spec));
  VnPowerArrayPtr power(NewPowerArray(50));
  // Multiplying by the identity biquad and the identity cascade must leave the fresh array at
  // exactly 1.
  MultiplyBiquadPower(&kIdentityBiquad, grid.get(), power.get(), 50);
  AccumulateCascadeResponse(&kIdentityCascadeDesign, grid.get(), power.get(), 50);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(power.get()[i], 1.0f);
  float values[] = {0.0f, -1.0f, 1.0f, 100.0f, 1e-3f};
  // The values are power, not amplitude: 100 becomes 10 log10 100 = 20 dB and 1e-3 becomes -30 dB.
  // Zero and negative powers go to the floor.
  PowerToDb(values, 5);
  EXPECT_EQ(values[0], -144.0f);
  EXPECT_EQ(values[1], -144.0f);
  EXPECT_EQ(values[2], 0.0f);
  EXPECT_FLOAT_EQ(values[3], 20.0f);
  EXPECT_FLOAT_EQ(values[4], -30.0f);
}

TEST(VnEqResponse, GridIndexOfRoundsAndClamps) {
  // Frequencies at or below the first, including 0, clamp to index 0. Those at or above the last
  // clamp to count - 1.
  EXPECT_EQ(GridIndexOf(20, 20, 20000, 300), 0);
  EXPECT_EQ(GridIndexOf(5, 20, 20000, 300), 0);
  EXPECT_EQ(GridIndexOf(0, 20, 20000, 300), 0);
  EXPECT_EQ(GridIndexOf(20000, 20, 20000, 300), 299);
  EXPECT_EQ(GridIndexOf(40000, 20, 20000, 300), 299);
  // 100 points per decade: 200 Hz is point 100, and halfway in log between points rounds up.
  EXPECT_EQ(GridIndexOf(200, 20, 20000, 300), 100);
  // 10^0.004 lies 0.4 of a step above point 100 and rounds down. 10^0.006 lies 0.6 of a step above
  // and rounds up to 101.
  EXPECT_EQ(GridIndexOf(static_cast<float>(200 * std::pow(10.0, 0.004)), 20, 20000, 300), 100);
  EXPECT_EQ(GridIndexOf(static_cast<float>(200 * std::pow(10.0, 0.006)), 20, 20000, 300), 101);
}

}  // namespace
