#include "effect/dsp/VnLookupTable.h"

#include <gtest/gtest.h>

namespace {

TEST(PiecewiseLinearLookup, EndsPointsAndLinesBetween) {
  const VnLookupPoint points[] = {{0.0f, 1.0f}, {1.0f, 3.0f}, {2.0f, 2.0f}, {4.0f, 6.0f}, {5.0f, 6.5f}};
  const VnLookupTable table{points, 5};
  struct Case {
    float x, y;
  };
  const Case cases[] = {
      {-10.0f, 1.0f}, {0.0f, 1.0f},                      // at or below the first point
      {5.0f, 6.5f},   {9.0f, 6.5f},                      // at or above the last point
      {1.0f, 3.0f},   {2.0f, 2.0f},  {4.0f, 6.0f},       // exactly on inner points
      {0.5f, 2.0f},   {1.25f, 2.75f}, {3.0f, 4.0f}, {4.5f, 6.25f},  // between
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PiecewiseLinearLookup(&table, c.x), c.y) << c.x;
  const VnLookupPoint two[] = {{1.0f, 0.0f}, {3.0f, 1.0f}};
  const VnLookupTable pair{two, 2};
  EXPECT_FLOAT_EQ(PiecewiseLinearLookup(&pair, 2.5f), 0.75f);
}

}  // namespace
