/*
 * Tests CwRect::Intersect, which cuts a rect to its overlap with another in place, including rects
 * that touch, overlap or lie apart.
 */
#include "gui/CwRect.h"

#include <gtest/gtest.h>

namespace {

TEST(CwRectTest, IntersectTouchingOverlappingAndApart) {
  struct Case {
    CwRect a, b, expected;
  };
  // When the rects only touch, the result is a zero-width or zero-height rect on the shared edge.
  // When they lie apart, every field becomes 0. In the overlapping case, {0,0,10,10} and
  // {4,-3,12,6} give {4,0,10,6}.
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 2, 20, 8}, {10, 2, 10, 8}},  // touching: empty rect on the shared edge
      {{0, 0, 10, 10}, {3, 10, 6, 20}, {3, 10, 6, 10}},
      {{0, 0, 5, 5}, {6, 0, 9, 5}, {0, 0, 0, 0}},        // apart
      {{0, 0, 5, 5}, {0, 7, 5, 9}, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {4, -3, 12, 6}, {4, 0, 10, 6}},   // overlapping
  };
  for (const Case& c : cases) {
    CwRect r = c.a;
    r.Intersect(&c.b);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

}  // namespace
