// Piecewise-linear lookup over a small table of (x, y) points, shared by the filter designs.
// Pure and lock-free: any thread.
#pragma once

struct VnLookupPoint {
  float x;
  float y;
};

struct VnLookupTable {
  const VnLookupPoint* points;  // x ascending
  int pointCount;               // at least 2
};

// The end values hold outside the table; inside, the two neighbouring points are joined by a
// straight line and the result is rounded to single precision.
float PiecewiseLinearLookup(const VnLookupTable* table, float x);
