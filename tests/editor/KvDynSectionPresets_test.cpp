/*
 * Checks the gate and compressor section preset tables: the row names and their order, the values
 * of chosen rows column by column, and that every value fits the parameter it is applied to. The
 * compressor table serves both compressors, so its range check runs against each compressor's
 * parameter block. The parameter is found by adding the column index to the block's
 * first-parameter index.
 */
#include "editor/KvDynSectionPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/KvParamIndex.h"
#include "common/VnParam.h"
#include "effect/KvParamTable.h"

namespace {

// Collects the name of each of the first count rows in order, keeping the pointers as they are so
// that the caller can compare them with EXPECT_STREQ.
std::vector<const char*> Names(const CwSectionPreset* rows, int count) {
  std::vector<const char*> names;
  for (int r = 0; r < count; ++r) names.push_back(rows[r].name);
  return names;
}

TEST(KvDynSectionPresets, RowsNamedInOrder) {
  const char* const gate[] = {"Default",         "Typical Fast Gate", "Tight Kick",       "Looser Kick",
                              "Snare 1",         "Snare 2",           "Tom Quick Decay",  "Tom Long Decay",
                              "Lo Tom Long Decay", "Room Mic-triggered by Snare"};
  const char* const comp[] = {"Default",
                              "Transparent",
                              "Gentle Compress",
                              "Gentler Attack",
                              "Brings Out Attacks",
                              "Kick Tightener",
                              "Much Roomier Kick",
                              "Snare After-Ring",
                              "Snappy Snare",
                              "Softer Snare Attack",
                              "Thunderous Tom",
                              "Drum Room Mics",
                              "A Gtr 1",
                              "Funk Guitar Hard Attack",
                              "Slight Crunch Rhythm Guitar",
                              "Harsh Guitar Tamer",
                              "Bass Evener",
                              "Bass Add Punch",
                              "Mid-Range Bass Attack",
                              "Forgot to change Bass Strings",
                              "Clacky Bass",
                              "Percussive Upright Bass",
                              "Out Front vocals",
                              "Classic Warm Vocal",
                              "Subtle Vocal Control",
                              "Female Pop Vox",
                              "Angry Rock Vocal",
                              "Punishes Pesky Plosives",
                              "De-esser 1",
                              "De-esser 2",
                              "80's Pop Piano"};
  // The ASSERTs stop the test if a table's length differs from its expected name list, before the
  // name loops below index by the name list's size.
  ASSERT_EQ(gKvGateSectionPresets.size(), std::size(gate));
  ASSERT_EQ(gKvCompSectionPresets.size(), std::size(comp));
  const auto gateNames = Names(gKvGateSectionPresets.data(), kKvGateSectionPresetCount);
  const auto compNames = Names(gKvCompSectionPresets.data(), kKvCompSectionPresetCount);
  // EXPECT_STREQ compares the characters, not the pointers, so equal names stored apart still
  // pass.
  for (size_t r = 0; r < std::size(gate); ++r) EXPECT_STREQ(gateNames[r], gate[r]);
  for (size_t r = 0; r < std::size(comp); ++r) EXPECT_STREQ(compNames[r], comp[r]);
}

// One row of each table in full, and the last value of every row: a value that slipped into
// the wrong column shifts one of them.
TEST(KvDynSectionPresets, RowsHoldTheirValuesInParameterOrder) {
  // Gate row 7, "Tom Long Decay", in column order. Its ratio 6.04681 and release 268.617 are the
  // values the frame test expects after choosing that row.
  const float tomLong[kKvDynSectionParamCount] = {1, -21.36f, 6.04681f, 0, 0.1f, 268.617f, 1, 0, 0, 0, 8, 304.447f,
                                                  0.5212f};
  // Compressor row 28, "De-esser 1", counting "Default" as row 0.
  const float deEsser[kKvDynSectionParamCount] = {1, -40.4963f, 10.0157f, 0, 0.109648f, 16.1343f, 2, 0, 1, 0, 6,
                                                  7482.09f, 0.6085f};
  for (int k = 0; k < kKvDynSectionParamCount; ++k) {
    EXPECT_EQ(gKvGateSectionPresets[7].values[k], tomLong[k]) << k;
    EXPECT_EQ(gKvCompSectionPresets[28].values[k], deEsser[k]) << k;
  }
  // Column 12 is the last of the 13 values the full rows above give. The list has one entry per
  // gate row, 10 in all, and row 7's 0.5212 matches tomLong's last value.
  const float gateWidths[] = {0.5686f, 0.5686f, 0.5686f, 0.5686f, 0.5686f, 0.5686f, 0.5212f, 0.5212f, 0.5212f, 0.3217f};
  for (int r = 0; r < kKvGateSectionPresetCount; ++r)
    EXPECT_EQ(gKvGateSectionPresets[static_cast<size_t>(r)].values[12], gateWidths[r]) << r;
  // Holds 31 entries, one per compressor row; entry 28 is 0.6085, which matches deEsser's last
  // value.
  const float compWidths[] = {1, 0.6085f, 1, 1.3591f, 1, 0.2419f, 0.7681f, 0.7681f, 0.5212f, 1, 1,
                              1, 1, 1, 1, 1, 0.7681f, 2.0848f, 1.8853f, 0.7681f, 2.6035f, 1.8853f,
                              1, 1, 1, 1.8853f, 1, 0.6085f, 0.6085f, 0.409f, 1};
  for (int r = 0; r < kKvCompSectionPresetCount; ++r)
    EXPECT_EQ(gKvCompSectionPresets[static_cast<size_t>(r)].values[12], compWidths[r]) << r;
}

// Each value lies in the range of the parameter it is applied to (the gate's, and both
// compressors'); choices are whole numbers.
TEST(KvDynSectionPresets, EveryValueLiesInItsParametersRange) {
  // Describes one preset table together with the first parameter its column 0 applies to, so that
  // column k maps to parameter firstParam + k.
  struct Table {
    const CwSectionPreset* rows;
    int count;
    int firstParam;
  };
  // The compressor table is listed twice, once for each compressor's parameter block, because both
  // share its rows.
  const Table tables[] = {{gKvGateSectionPresets.data(), kKvGateSectionPresetCount, kKvGateSectionFirstParam},
                          {gKvCompSectionPresets.data(), kKvCompSectionPresetCount, kKvComp1SectionFirstParam},
                          {gKvCompSectionPresets.data(), kKvCompSectionPresetCount, kKvComp2SectionFirstParam}};
  for (const Table& t : tables) {
    for (int r = 0; r < t.count; ++r) {
      for (int k = 0; k < kKvDynSectionParamCount; ++k) {
        // gKvParams is indexed directly, so firstParam + 12 must lie inside it for every table
        // listed.
        const KvParamSpec& spec = gKvParams[static_cast<size_t>(t.firstParam + k)];
        const float v = t.rows[r].values[k];
        // The bounds are inclusive; a NaN value fails both comparisons and so fails the check.
        EXPECT_TRUE(v >= spec.minValue && v <= spec.maxValue) << t.rows[r].name << ": " << spec.name << " = " << v;
        // Stepped parameters need whole numbers: trunc leaves 8 unchanged but turns 2.5 into 2,
        // which fails the equality.
        if (spec.flags & VnParamStepped) {
          EXPECT_EQ(v, std::trunc(v)) << t.rows[r].name << ": " << spec.name;
        }
      }
    }
  }
}

}  // namespace
