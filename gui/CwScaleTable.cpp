#include "gui/CwScaleTable.h"

void CwScaleTable::Init(const CwScalePoint* table, int n) {
  points = table;
  count = table && n > 0 ? n : 0;
}

float CwScaleTable::Lookup(float x) const {
  if (count <= 0) return 0.0f;
  if (x <= points[0].in) return points[0].out;
  if (x >= points[count - 1].in) return points[count - 1].out;
  // Bisection keeps in[lo] <= x < in[hi], so the segment below never has zero width.
  int lo = 0, hi = count - 1;
  while (lo + 1 < hi) {
    int mid = (lo + hi) / 2;
    if (x < points[mid].in)
      hi = mid;
    else
      lo = mid;
  }
  const CwScalePoint& a = points[lo];
  const CwScalePoint& b = points[hi];
  return a.out + (b.out - a.out) / (b.in - a.in) * (x - a.in);
}
