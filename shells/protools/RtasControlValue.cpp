/*
 * Converts between signed 32-bit control values and parameter units on one linear scale; both
 * directions share kSpan and kBottom.
 */
#include "shells/protools/RtasControlValue.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kSpan = 4294967295.0;  // 2^32 - 1: the control values from bottom to top
constexpr double kBottom = 2147483648.0;

}  // namespace

double ControlValueToUnits(int v, double min, double max) {
  return min + (static_cast<double>(v) + kBottom) / kSpan * (max - min);
}

int UnitsToControlValue(double x, double min, double max) {
  if (std::isnan(x) || max == min) return INT_MIN;
  x = std::clamp(x, std::min(min, max), std::max(min, max));
  // At x = min this gives floor(-2147483647.5) = -2147483648, and at x = max floor(2147483647.5) =
  // 2147483647.
  const double v = std::floor((x - min) / (max - min) * kSpan - kBottom + 0.5);
  return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
