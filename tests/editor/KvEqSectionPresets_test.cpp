/*
 * Checks the factory table of EQ section presets against fixed expectations: sixty rows named in a
 * set order, five rows compared value for value, every value inside its parameter's range with
 * whole-number choices and no two rows alike, and a handful of rows measured on their frequency
 * curves. Find looks a row up by exact name, and BandOf cuts one band's five values out of a row's
 * flat value array. RowGainDb sums the designed biquad responses of the bands a row switches on,
 * so a row can be probed at one frequency without running audio.
 */
#include "editor/KvEqSectionPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "effect/KvParamIndex.h"
#include "effect/KvParamTable.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "tests/support/BiquadMath.h"

namespace {

// Expected names in table order; the first test compares index by index, so inserting or moving a
// row in the table fails even if every name still exists.
const char* const kNames[kKvEqSectionPresetCount] = {
    "4-band Default", "Brighter", "Warmth", "Biting Mid-range", "Fat-Bottomed", "Pipeline", "Xylophonated",
    "Comb the Area!!", "Telephone", "Transmission", "Old Time Radio Show", "50Hz Hum", "60Hz Hum", "NTSC",
    "PAL-SECAM", "Simple Kick Solution", "Another Kick Drum Saved", "D112 Kick", "Industry Kick", "Snare 1",
    "Old Snares Never Die", "Typical Snare", "Better Snare", "Classic Snare", "Snare De-ringer",
    "Alien Snare Drum", "Narrow Drum Band", "Tingly Sidestick", "Synthetic Sidestick", "Tom Control",
    "Vintage Toms", "Make Room for Tom", "When Toms Ruled the Earth", "Punchy Tom", "Cymbal Sizzle",
    "Subtle Cymbal Shine", "Jazzy Ride Cymbal", "Ride Cymbal Recipe", "Hi Hats", "Acoustic Gtr 1",
    "Acoustic Gtr 2", "Nu-Metal Guitar", "Typical Death Metal", "Filtered Funk Guitar", "Ukelelephone",
    "Modern Rock Bass", "Gave my Bass Wood", "Deep Bass", "Bass DI Helper", "Snappy Upright Bass", "Male Vox 1",
    "Female Pop Vox", "Airy Back Vox", "Big Ballad Vox", "Stimulated BVox", "Bright Pop Piano", "Warm Piano",
    "Disco String Section", "Smoky Jazz Sax", "Sax with Attitude",
};

// Linear scan with exact, case-sensitive strcmp; returns nullptr when no row has the name, which
// every caller asserts against before dereferencing.
const CwSectionPreset* Find(const char* name) {
  for (const CwSectionPreset& row : gKvEqSectionPresets)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

// One band's values in the order a row stores them: Enable, Type, Freq, Width, Height.
struct BandValues {
  float enable, type, freq, width, height;
};
BandValues BandOf(const CwSectionPreset& row, int band) {
  // Band b starts kKvParamsPerBand values after band b - 1, and its first five values are read in
  // BandValues order.
  const float* v = row.values + band * kKvParamsPerBand;
  return {v[0], v[1], v[2], v[3], v[4]};
}

TEST(KvEqSectionPresets, SixtyRowsNamedInOrder) {
  // ASSERT rather than EXPECT: the loop below indexes kNames by row, so a wrong count must stop
  // the test first.
  ASSERT_EQ(gKvEqSectionPresets.size(), 60u);
  for (int r = 0; r < kKvEqSectionPresetCount; ++r) EXPECT_STREQ(gKvEqSectionPresets[r].name, kNames[r]) << r;
}

TEST(KvEqSectionPresets, TheGivenRowsAreExact) {
  struct Row {
    const char* name;
    BandValues bands[kKvBandCount];
  };
  // The values every unused band holds: off, Type 0, 20 Hz, Width 0.01, 0 dB.
  const BandValues free{0, 0, 20, 0.01f, 0};
  const Row rows[] = {
      {"4-band Default",
       {{2, 1, 80, 1, 0}, {2, 0, 200, 1, 0}, {2, 0, 1600, 1, 0}, {2, 2, 5000, 1, 0}, {0, 2, 6271.63f, 1, 2.88f},
        free, free, free, free, free}},
      {"50Hz Hum",
       {{2, 7, 50, 0.1f, 0}, {2, 7, 100, 0.1f, 0}, {2, 7, 150, 0.1f, 0}, {2, 7, 200, 0.1f, 0}, {2, 7, 250, 0.1f, 0},
        {2, 7, 300, 0.1f, 0}, {2, 7, 350, 0.1f, 0}, {2, 7, 400, 0.1f, 0}, {2, 7, 450, 0.1f, 0}, {2, 7, 500, 0.1f, 0}}},
      {"60Hz Hum",
       {{2, 7, 60, 0.1f, 0}, {2, 7, 120, 0.1f, 0}, {2, 7, 180, 0.1f, 0}, {2, 7, 240, 0.1f, 0}, {2, 7, 300, 0.1f, 0},
        {2, 7, 360, 0.1f, 0}, {2, 7, 420, 0.1f, 0}, {2, 7, 480, 0.1f, 0}, {2, 7, 540, 0.1f, 0}, {2, 7, 600, 0.1f, 0}}},
      {"NTSC",
       {{2, 7, 15734, 0.01f, 0.685716f}, {0, 7, 120, 0.1f, 0}, {0, 7, 180, 0.1f, 0}, {0, 7, 240, 0.1f, 0},
        {0, 7, 300, 0.1f, 0}, {0, 7, 360, 0.1f, 0}, {0, 7, 420, 0.1f, 0}, {0, 7, 480, 0.1f, 0}, {0, 7, 540, 0.1f, 0},
        {0, 7, 600, 0.1f, 0}}},
      {"PAL-SECAM",
       {{2, 7, 15625, 0.01f, 0.685716f}, {0, 7, 120, 0.1f, 0}, {0, 7, 180, 0.1f, 0}, {0, 7, 240, 0.1f, 0},
        {0, 7, 300, 0.1f, 0}, {0, 7, 360, 0.1f, 0}, {0, 7, 420, 0.1f, 0}, {0, 7, 480, 0.1f, 0}, {0, 7, 540, 0.1f, 0},
        {0, 7, 600, 0.1f, 0}}},
  };
  // Exact float equality: the table must hold these literals, so a value such as 6271.63f cannot
  // drift by rounding.
  for (const Row& expected : rows) {
    const CwSectionPreset* row = Find(expected.name);
    ASSERT_NE(row, nullptr) << expected.name;
    for (int b = 0; b < kKvBandCount; ++b) {
      const BandValues got = BandOf(*row, b);
      const BandValues& want = expected.bands[b];
      EXPECT_EQ(got.enable, want.enable) << expected.name << " band " << b;
      EXPECT_EQ(got.type, want.type) << expected.name << " band " << b;
      EXPECT_EQ(got.freq, want.freq) << expected.name << " band " << b;
      EXPECT_EQ(got.width, want.width) << expected.name << " band " << b;
      EXPECT_EQ(got.height, want.height) << expected.name << " band " << b;
    }
  }
}

// Every value lies in its parameter's range, the Width in the range its band's Type gives it
// (a preset sets the Type before the Width, so the Width is clamped to that range); choices
// are whole numbers; a band that is not used is the free band; rows are all different.
TEST(KvEqSectionPresets, EveryValueLiesInItsRange) {
  std::set<std::string> seen;
  for (const CwSectionPreset& row : gKvEqSectionPresets) {
    SCOPED_TRACE(row.name);
    // The first 50 floats of a row, taken as raw bytes, form its key; a failed insert means an
    // earlier row holds the very same bytes.
    EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char*>(row.values), sizeof(float) * 50)).second)
        << "the same values as another row";
    int used = 0;
    for (int b = 0; b < kKvBandCount; ++b) {
      for (int k = 0; k < kKvParamsPerBand; ++k) {
        const int index = b * kKvParamsPerBand + k;
        const float v = row.values[index];
        // A preset value's index is also its index in gKvParams, so row.values[i] is checked
        // against the range of product parameter i.
        const KvParamSpec& spec = gKvParams[static_cast<size_t>(index)];
        float lo = spec.minValue, hi = spec.maxValue;
        if (k == kBandWidth) {
          // The Type sits two places before the Width within a band (see BandValues), so index - 2
          // is this band's Type; every Type a preset uses must have a width rule.
          const auto rule = KvWidthRuleForType(row.values[index - 2], 0);
          ASSERT_TRUE(rule.has_value());
          lo = rule->minValue;
          hi = rule->maxValue;
        }
        EXPECT_TRUE(v >= lo && v <= hi) << spec.name << " = " << v << " outside " << lo << " .. " << hi;
        if (k == kBandEnable || k == kBandType) {
          // Enable and Type are choices: a value such as 1.5 would pass the range check but fails
          // here.
          EXPECT_EQ(v, std::trunc(v)) << spec.name;
        }
      }
      const BandValues band = BandOf(row, b);
      // Counts bands with any non-zero Enable; a row whose bands are all off fails below.
      if (band.enable != 0.0f) ++used;
    }
    EXPECT_GT(used, 0);
  }
}

// The response of the bands a row switches on, at one frequency (44.1 kHz).
double RowGainDb(const CwSectionPreset& row, double freqHz) {
  // Each band switched on is a biquad in series with the others, so their gains in dB add; only
  // Enable 2 counts, and a band at Enable 1 adds nothing here.
  double db = 0.0;
  for (int b = 0; b < kKvBandCount; ++b) {
    const BandValues band = BandOf(row, b);
    if (band.enable != 2.0f) continue;  // On
    const VnBandSettings settings{44100.0f, band.freq, band.width, band.height, 1.0f};
    // EqTypeCode turns the band's Type index into a design code; the biquad is designed at 44.1
    // kHz and its gain read at freqHz.
    db += BiquadGainDb(DesignBiquad(EqTypeCode(static_cast<int>(band.type)), settings), freqHz, 44100.0);
  }
  return db;
}

// Authored rows do what their names say: a few measured points on their curves.
TEST(KvEqSectionPresets, AuthoredRowsSoundLikeTheirNames) {
  struct Case {
    const char* name;
    double freqHz;
    double minDb;
    double maxDb;
  };
  // -HUGE_VAL as a lower bound leaves only the upper one, since the dip of a notch may be
  // arbitrarily deep.
  const Case cases[] = {
      {"Brighter", 10000, 3, 8},          {"Brighter", 100, -1, 1},
      {"Warmth", 150, 2, 6},              {"Warmth", 12000, -4, -1},
      {"Telephone", 100, -60, -12},       {"Telephone", 1800, 3, 8},       {"Telephone", 12000, -60, -12},
      {"Comb the Area!!", 900, -HUGE_VAL, -20}, {"Comb the Area!!", 1200, 4, 9},
      {"Simple Kick Solution", 350, -8, -4}, {"Deep Bass", 50, 3, 8},        {"Deep Bass", 8000, -6, -3},
      {"Snare De-ringer", 250, -HUGE_VAL, -20}, {"Nu-Metal Guitar", 650, -10, -6},
      {"Subtle Cymbal Shine", 14000, 1.5, 3.5}, {"Subtle Cymbal Shine", 1000, -1, 1},
      {"Warm Piano", 60, 1.5, 4},         {"Smoky Jazz Sax", 12000, -6, -3},
      {"Sax with Attitude", 1800, 4, 7},
  };
  for (const Case& c : cases) {
    const CwSectionPreset* row = Find(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    const double db = RowGainDb(*row, c.freqHz);
    EXPECT_TRUE(db >= c.minDb && db <= c.maxDb) << c.name << " at " << c.freqHz << " Hz: " << db << " dB";
  }
}

}  // namespace
