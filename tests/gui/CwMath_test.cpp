/*
 * Checks the numeric helpers in gui/CwMath.h against fixed tables. Rounding goes half away from
 * zero and saturates at the int limits. CwAbsI maps INT_MIN to INT_MAX. The float clamps send NaN
 * to the low end. Pixel truncation goes toward zero and is capped at plus or minus one million.
 */
#include "gui/CwMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

TEST(CwMathTest, RoundsHalfAwayFromZeroAndSaturates) {
  struct Case {
    float value;
    int expected;
  };
  const Case cases[] = {{2.5f, 3},   {-2.5f, -3}, {2.49f, 2},    {-0.5f, -1},     {0.0f, 0},
                        {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(CwRoundToInt(c.value), c.expected) << c.value;
  EXPECT_EQ(CwAbsI(-7), 7);
  // The absolute value of INT_MIN does not fit in an int, so INT_MAX is the expected answer.
  EXPECT_EQ(CwAbsI(INT_MIN), INT_MAX);
  EXPECT_EQ(CwAbsF(-1.5f), 1.5f);
}

TEST(CwMathTest, ClampsIntoTheRangeAndTurnsNanIntoTheLowEnd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(CwClampF(0.5f, 1.0f, 50.0f), 1.0f);
  EXPECT_EQ(CwClampF(60.0f, 1.0f, 50.0f), 50.0f);
  EXPECT_EQ(CwClampF(7.25f, 1.0f, 50.0f), 7.25f);
  EXPECT_EQ(CwClampF(inf, 1.0f, 50.0f), 50.0f);
  EXPECT_EQ(CwClampF(nan, 1.0f, 50.0f), 1.0f);
  EXPECT_EQ(CwClamp01(-0.1f), 0.0f);
  EXPECT_EQ(CwClamp01(1.1f), 1.0f);
  EXPECT_EQ(CwClamp01(nan), 0.0f);
}

TEST(CwMathTest, PixelsTruncateTowardZeroAndStayFarOutsideInsteadOfOverflowing) {
  struct Case {
    double value;
    int expected;
  };
  // 1e300 and infinity overflow an int, so both are expected at 1000000; NaN is expected at 0.
  const Case cases[] = {{2.9, 2}, {-2.9, -2}, {1e300, 1000000}, {-1e300, -1000000},
                        {std::numeric_limits<double>::infinity(), 1000000},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(CwTruncToPixel(c.value), c.expected) << c.value;
}

}  // namespace
