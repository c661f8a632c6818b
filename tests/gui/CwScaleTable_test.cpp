/*
 * Tests CwScaleTable, which maps an input through a list of points by linear interpolation between
 * neighbouring inputs and clamps to the end points outside them.
 */
#include "gui/CwScaleTable.h"

#include <gtest/gtest.h>

namespace {

TEST(CwScaleTableTest, LooksUpBetweenAndBeyondThePoints) {
  const CwScalePoint twoPoints[] = {{0.0f, -60.0f}, {1.0f, 0.0f}};  // {out, in}
  const CwScalePoint meter[] = {{0.0f, -60.0f}, {0.5f, -20.0f}, {0.9f, -6.0f}, {1.0f, 0.0f}};
  struct Case {
    const CwScalePoint* points;
    int count;
    float in;
    float out;
  };
  // Examples: -13 lies halfway between -20 (0.5) and -6 (0.9), so it gives 0.7. -3 lies halfway
  // between -6 and 0, so it gives 0.95. With one point the table gives 0.0 even for input 12, and
  // with no points it gives 0.0.
  const Case cases[] = {
      {twoPoints, 2, -30.0f, 0.5f}, {twoPoints, 2, -90.0f, 0.0f}, {twoPoints, 2, 6.0f, 1.0f},
      {twoPoints, 2, -60.0f, 0.0f}, {twoPoints, 2, 0.0f, 1.0f},   {twoPoints, 2, -15.0f, 0.75f},
      {meter, 4, -40.0f, 0.25f},    {meter, 4, -20.0f, 0.5f},     {meter, 4, -13.0f, 0.7f},
      {meter, 4, -3.0f, 0.95f},     {meter, 4, -100.0f, 0.0f},    {meter, 4, 12.0f, 1.0f},
      {meter, 1, 12.0f, 0.0f},      {meter, 0, -40.0f, 0.0f},
  };
  for (const Case& c : cases) {
    CwScaleTable table;
    table.Init(c.points, c.count);
    EXPECT_NEAR(table.Lookup(c.in), c.out, 1e-6f) << c.count << " points, in " << c.in;
  }
}

}  // namespace
