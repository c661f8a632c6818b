/*
 * Clamps x to the end points, then bisects for the bracketing pair and interpolates between them
 * in double precision.
 */
#include "effect/dsp/VnLookupTable.h"

float PiecewiseLinearLookup(const VnLookupTable* table, float x) {
  const VnLookupPoint* p = table->points;
  const int last = table->pointCount - 1;
  if (x <= p[0].x) return p[0].y;
  if (x >= p[last].x) return p[last].y;
  int lo = 0, hi = last;
  // The loop keeps p[lo].x <= x < p[hi].x; e.g. x = 2.5 over x = {0, 1, 2, 3} ends with lo = 2, hi
  // = 3.
  while (hi > lo + 1) {
    const int mid = (lo + hi) / 2;
    if (p[mid].x <= x)
      lo = mid;
    else
      hi = mid;
  }
  const double slope = (static_cast<double>(p[hi].y) - p[lo].y) / (static_cast<double>(p[hi].x) - p[lo].x);
  return static_cast<float>(p[lo].y + slope * (static_cast<double>(x) - p[lo].x));
}
