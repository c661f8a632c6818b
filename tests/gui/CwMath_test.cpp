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
  EXPECT_EQ(CwAbsI(INT_MIN), INT_MAX);
  EXPECT_EQ(CwAbsF(-1.5f), 1.5f);
}

}  // namespace
