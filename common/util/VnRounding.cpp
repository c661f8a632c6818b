/*
 * Rounds half away from zero by shifting 0.5 toward the sign and truncating, then clamps the
 * result to the int range.
 */
#include "common/util/VnRounding.h"

#include <climits>
#include <cmath>

int RoundHalfAway(double x) {
  if (std::isnan(x)) return 0;
  double r = x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}
