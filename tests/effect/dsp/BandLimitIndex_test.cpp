#include "effect/dsp/BandLimitIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "effect/dsp/BandLimitDesigns.h"

namespace {

TEST(BandLimitIndexTest, Cases) {
  struct Case {
    float freq, rate;
    int index;
  };
  const Case cases[] = {
      {20000.0f, 44100.0f, 145},  // c = 0.907, nearest 0.904075
      {5.0f, 48000.0f, 0},
      {1.0f, 48000.0f, 0},
      {0.0f, 48000.0f, 0},
      {-100.0f, 48000.0f, 0},
      {20.0f, 48000.0f, 24},      // 5 Hz * 4
      {1000.0f, 48000.0f, 92},    // nearest 5 * 2^(92/12) = 1015.9 Hz
      {1010.0f, 48000.0f, 92},    // the same semitone
      {22988.1f, 48000.0f, 146},  // at 0.9578343 of Nyquist
      {23999.0f, 48000.0f, 146},
      {24000.0f, 48000.0f, 146},
      {96000.0f, 48000.0f, 146},
      {21200.0f, 44100.0f, 146},  // 0.9615 of Nyquist
  };
  for (const Case& c : cases) EXPECT_EQ(BandLimitIndex(c.freq, c.rate), c.index) << c.freq << " Hz at " << c.rate;
}

// With a rate of 2, c equals the frequency exactly, so every grid value and every midpoint can
// be hit exactly.
TEST(BandLimitIndexTest, GridValuesAndMidpoints) {
  int exactMidpoints = 0;
  for (int k = 0; k < kBandLimitEntries; ++k) {
    EXPECT_EQ(BandLimitIndex(kBandLimitGrid[k], 2.0f), k);
    if (k + 1 == kBandLimitEntries) break;
    const double mid = (static_cast<double>(kBandLimitGrid[k]) + kBandLimitGrid[k + 1]) / 2.0;
    const float midF = static_cast<float>(mid);
    if (static_cast<double>(midF) != mid) continue;
    ++exactMidpoints;
    EXPECT_EQ(BandLimitIndex(midF, 2.0f), k) << "tie goes to the lower entry";
    EXPECT_EQ(BandLimitIndex(std::nextafter(midF, 1.0f), 2.0f), k + 1);
    EXPECT_EQ(BandLimitIndex(std::nextafter(midF, 0.0f), 2.0f), k);
  }
  EXPECT_GT(exactMidpoints, 10);
}

// Across the audio range at common rates the entry is the nearest grid value and never goes
// down as the frequency rises.
TEST(BandLimitIndexTest, SweepPicksTheNearestEntry) {
  for (float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
    int previous = 0;
    for (float f = 1.0f; f < rate / 2.0f; f *= 1.003f) {
      const int index = BandLimitIndex(f, rate);
      ASSERT_GE(index, previous) << f;
      previous = index;
      const double c = 2.0f * f / rate;
      for (int k = 0; k < kBandLimitEntries; ++k)
        ASSERT_LE(std::abs(c - kBandLimitGrid[index]), std::abs(c - kBandLimitGrid[k])) << f << " " << rate;
    }
  }
}

TEST(BandLimitIndexTest, NonFiniteInputStaysInTheTable) {
  EXPECT_EQ(BandLimitIndex(1000.0f, 0.0f), 146);
  const int nan = BandLimitIndex(std::numeric_limits<float>::quiet_NaN(), 48000.0f);
  EXPECT_GE(nan, 0);
  EXPECT_LT(nan, kBandLimitEntries);
}

}  // namespace
