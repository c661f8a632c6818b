/*
 * Checks that CwPlotArea maps pixels inside a rectangle's margins to normalized 0..1 positions and
 * back, and that an area without inner width maps to 0.
 */
#include "gui/CwPlotArea.h"

#include <gtest/gtest.h>

namespace {

TEST(CwPlotAreaTest, MapsPixelsInsideTheMargins) {
  CwPlotMargins margins{0, 10, 5, 10, 5};
  CwRect rect{100, 50, 300, 250};
  CwPlotArea area;
  area.Init(&margins, &rect);
  EXPECT_EQ(area.innerWidth, 180);
  EXPECT_EQ(area.innerHeight, 190);
  // 200 wide less 10 on each side leaves 180, and x 200 is 90 in: 90/180 = 0.5.
  EXPECT_FLOAT_EQ(area.XToNorm(200), 0.5f);
  EXPECT_FLOAT_EQ(area.YToNorm(55), 0.0f);
  EXPECT_FLOAT_EQ(area.NormToX(1.0f), 290.0f);
  EXPECT_FLOAT_EQ(area.NormToY(1.0f), 245.0f);
  CwRect flat{0, 0, 20, 10};
  area.Init(&margins, &flat);
  EXPECT_EQ(area.XToNorm(7), 0.0f);  // no inner width: no division by zero
}

}  // namespace
