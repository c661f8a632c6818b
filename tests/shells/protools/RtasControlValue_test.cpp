// The mapping between host control values and parameter units.
#include "shells/protools/RtasControlValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct Range {
  double min, max;
};

// Ranges of the product's parameters, a reversed one and one around zero.
constexpr Range kRanges[] = {{0, 1},    {0, 10},     {5, 8},    {20, 20000}, {-72, 0},
                             {-24, 24}, {0.1, 1000}, {0, 1024}, {3, -3}};

TEST(RtasControlValueTest, TheEndsOfTheRangeAreTheEndsOfTheControl) {
  for (const Range& r : kRanges) {
    SCOPED_TRACE(testing::Message() << r.min << " .. " << r.max);
    EXPECT_EQ(ControlValueToUnits(INT_MIN, r.min, r.max), r.min);
    EXPECT_DOUBLE_EQ(ControlValueToUnits(INT_MAX, r.min, r.max), r.max);
    EXPECT_EQ(UnitsToControlValue(r.min, r.min, r.max), INT_MIN);
    EXPECT_EQ(UnitsToControlValue(r.max, r.min, r.max), INT_MAX);
    // Beyond either end: the end.
    const double below = std::min(r.min, r.max) - 1000.0;
    const double above = std::max(r.min, r.max) + 1000.0;
    EXPECT_EQ(UnitsToControlValue(above, r.min, r.max), r.max > r.min ? INT_MAX : INT_MIN);
    EXPECT_EQ(UnitsToControlValue(below, r.min, r.max), r.max > r.min ? INT_MIN : INT_MAX);
    // The middle of the range is the middle of the control values (0 rounds up from -0.5).
    EXPECT_EQ(UnitsToControlValue((r.min + r.max) / 2, r.min, r.max), 0);
  }
}

TEST(RtasControlValueTest, UnitsSurviveTheRoundTripWithinOneControlStep) {
  for (const Range& r : kRanges) {
    SCOPED_TRACE(testing::Message() << r.min << " .. " << r.max);
    const double oneStep = std::fabs(r.max - r.min) / 4294967295.0;
    for (int k = 0; k <= 64; ++k) {
      const double x = r.min + (r.max - r.min) * k / 64.0;
      EXPECT_NEAR(ControlValueToUnits(UnitsToControlValue(x, r.min, r.max), r.min, r.max), x, oneStep) << k;
    }
    // Control values come back exactly.
    for (int v : {INT_MIN, -1234567891, -1, 0, 1, 987654321, INT_MAX})
      EXPECT_EQ(UnitsToControlValue(ControlValueToUnits(v, r.min, r.max), r.min, r.max), v) << v;
  }
}

TEST(RtasControlValueTest, IntegerValuesOfASteppedRangeMapToEvenlySpreadControlValues) {
  // 0 .. 3: thirds of the 32-bit range.
  EXPECT_EQ(UnitsToControlValue(1, 0, 3), -715827883);
  EXPECT_EQ(UnitsToControlValue(2, 0, 3), 715827882);
}

TEST(RtasControlValueTest, NoNumberOrNoRangeGivesTheBottom) {
  EXPECT_EQ(UnitsToControlValue(std::nan(""), 0, 10), INT_MIN);
  EXPECT_EQ(UnitsToControlValue(5, 7, 7), INT_MIN);
  EXPECT_EQ(UnitsToControlValue(INFINITY, 0, 10), INT_MAX);
  EXPECT_EQ(UnitsToControlValue(-INFINITY, 0, 10), INT_MIN);
}

}  // namespace
