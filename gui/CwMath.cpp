/*
 * Rounding, absolute values, clamping and pixel truncation, each with a defined result for NaN,
 * overflow and the int minimum.
 */
#include "gui/CwMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

int CwRoundToInt(float value) {
  // In double, so adding the half is exact for every float.
  double v = value;
  if (std::isnan(v)) return 0;
  // Example: 2.5 becomes 3.0 and truncates to 3; 2.4 becomes 2.9 and truncates to 2.
  v = v > 0 ? v + 0.5 : v - 0.5;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

float CwAbsF(float value) { return std::fabs(value); }

int CwAbsI(int value) {
  if (value == INT_MIN) return INT_MAX;
  return value < 0 ? -value : value;
}

float CwClampF(float value, float lo, float hi) {
  if (std::isnan(value) || value < lo) return lo;
  return value > hi ? hi : value;
}

float CwClamp01(float value) { return CwClampF(value, 0.0f, 1.0f); }

int CwTruncToPixel(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, -1.0e6, 1.0e6));
}
