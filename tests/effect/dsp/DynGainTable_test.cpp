/*
 * Checks a gain table that samples a function over power-of-two octaves and reads it back by
 * linear interpolation. The vintage layout (16, 2, 10) gives 18 octaves from 2^-16 to 4, with 10
 * points in each. DynGainTableFill must run before any lookup, and FreeDynGainTable releases each
 * table. The tests cover clamping at both ends, which row and point a level maps to, interpolation
 * accuracy, rejected layouts, and cleanup after failed allocations.
 */
#include "effect/dsp/DynGainTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/FailingAllocations.h"

namespace {

float Identity(float x, void*) { return x; }
// Square's curvature gives a measurable interpolation error, while Identity is reproduced exactly.
float Square(float x, void*) { return x * x; }

// The layout the Vintage engine uses: 2^-16 up to 4.
DynGainTable* NewVintageLayout() { return NewDynGainTable(16, 2, 10); }

TEST(DynGainTableTest, EdgesOfTheVintageLayout) {
  DynGainTable* table = NewVintageLayout();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->octaveCount, 18);
  DynGainTableFill(table, Identity, nullptr);

  EXPECT_FLOAT_EQ(DynGainTableLookup(table, 0x1p-16f), 0x1p-16f);
  // Anything below 2^-16 clamps to the first point, including zero, negatives, denormals and NaN.
  EXPECT_EQ(DynGainTableLookup(table, 0x1p-20f), DynGainTableLookup(table, 0x1p-16f));
  EXPECT_EQ(DynGainTableLookup(table, 0.0f), DynGainTableLookup(table, 0x1p-16f));
  EXPECT_EQ(DynGainTableLookup(table, -3.0f), DynGainTableLookup(table, 0x1p-16f));
  EXPECT_EQ(DynGainTableLookup(table, std::numeric_limits<float>::denorm_min()),
            DynGainTableLookup(table, 0x1p-16f));
  EXPECT_EQ(DynGainTableLookup(table, std::nanf("")), DynGainTableLookup(table, 0x1p-16f));

  // Anything above the top edge, including infinity, clamps to the value at 4.
  EXPECT_FLOAT_EQ(DynGainTableLookup(table, 100.0f), 4.0f);
  EXPECT_EQ(DynGainTableLookup(table, 100.0f), DynGainTableLookup(table, 4.0f));
  EXPECT_EQ(DynGainTableLookup(table, std::numeric_limits<float>::infinity()),
            DynGainTableLookup(table, 4.0f));

  // The block lookup gives the same values, edges included.
  float values[] = {0.0f, -3.0f, 0x1p-20f, 0.3f, 0.75f, 1.9f, 100.0f, std::nanf("")};
  float expected[8];
  for (int i = 0; i < 8; ++i) expected[i] = DynGainTableLookup(table, values[i]);
  // The block form overwrites values in place, so expected has to be captured first.
  DynGainTableLookupBlock(table, values, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], expected[i]) << i;
  FreeDynGainTable(table);
}

TEST(DynGainTableTest, ThreeQuartersIsTheSixthPointOfTheOctaveBelowOne) {
  DynGainTable* table = NewVintageLayout();
  ASSERT_NE(table, nullptr);
  DynGainTableFill(table, Square, nullptr);
  // Row 15 is the octave [0.5, 1), whose points step by 0.05. So 0.75 = 0.5 + 5 × 0.05 lands
  // exactly on point 5 and needs no interpolation; its stored value is 0.75² = 0.5625.
  EXPECT_EQ(DynGainTableLookup(table, 0.75f), table->rows[15][5].value);
  EXPECT_FLOAT_EQ(table->rows[15][5].value, 0.5625f);
  FreeDynGainTable(table);
}

// A straight line is reproduced by the interpolation everywhere in the table.
TEST(DynGainTableTest, InterpolatesAStraightLine) {
  DynGainTable* table = NewVintageLayout();
  ASSERT_NE(table, nullptr);
  DynGainTableFill(table, Identity, nullptr);
  double worst = 0.0;
  // Multiplying by 1.0137 sweeps the range geometrically, so each octave gets roughly the same
  // number of samples.
  for (float x = 0x1p-16f; x < 4.0f; x *= 1.0137f) {
    worst = std::fmax(worst, std::fabs(DynGainTableLookup(table, x) - x) / x);
  }
  EXPECT_LT(worst, 1e-6);
  FreeDynGainTable(table);
}

// A curved function: the error of linear interpolation between points a/10 apart stays within
// the usual bound h^2 |f''| / 8 (f = x^2: h^2 / 4 with h = a / 10).
TEST(DynGainTableTest, InterpolationErrorOfACurveWithinItsBound) {
  DynGainTable* table = NewVintageLayout();
  ASSERT_NE(table, nullptr);
  DynGainTableFill(table, Square, nullptr);
  for (float x = 0x1p-16f; x < 4.0f; x *= 1.0071f) {
    const double octaveStart = std::exp2(std::floor(std::log2(static_cast<double>(x))));
    // For example, for x in [1, 2) the spacing h is 0.1, so the bound is 0.0025 plus a relative
    // slack for float rounding.
    const double h = octaveStart / 10.0;
    const double exact = static_cast<double>(x) * x;
    ASSERT_LE(std::fabs(DynGainTableLookup(table, x) - exact), h * h / 4.0 + 1e-6 * exact) << x;
  }
  FreeDynGainTable(table);
}

TEST(DynGainTableTest, RefusesBadLayouts) {
  // Each of these layouts must be rejected with null, and freeing null must be accepted.
  EXPECT_EQ(NewDynGainTable(-1, 2, 10), nullptr);
  EXPECT_EQ(NewDynGainTable(0, 0, 10), nullptr);
  EXPECT_EQ(NewDynGainTable(16, 2, 0), nullptr);
  EXPECT_EQ(NewDynGainTable(126, 2, 10), nullptr);
  FreeDynGainTable(nullptr);
}

// Every partial failure releases what was built (the sanitizer build checks for leaks).
TEST(DynGainTableTest, AllocationFailureAtAnyStepGivesNull) {
  // With fewer than 20 allocations allowed the build must return null, and with 20 it must
  // succeed. The loop therefore makes the build fail at every allocation count below 20.
  for (int allowed = 0; allowed < 20; ++allowed) {
    FailingAllocations failing(allowed);
    DynGainTable* table = NewVintageLayout();
    EXPECT_EQ(table, nullptr) << allowed;
    FreeDynGainTable(table);
  }
  DynGainTable* table = nullptr;
  {
    FailingAllocations failing(20);
    // The allowance ends with this scope, before the table is checked and freed.
    table = NewVintageLayout();
  }
  EXPECT_NE(table, nullptr);
  FreeDynGainTable(table);
}

}  // namespace
