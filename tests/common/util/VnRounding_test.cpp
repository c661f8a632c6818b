/*
 * RoundHalfAway rounds halves away from zero, so -2.5 gives -3. It clamps values beyond int range
 * to INT_MAX or INT_MIN and turns NaN into 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "common/util/VnRounding.h"

namespace {

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
  const struct {
    double x;
    int expected;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {0, 0}, {-0.4, 0}, {-0.6, -1}, {1e300, INT_MAX},
               {-1e300, INT_MIN}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
}

}  // namespace
