/*
 * Linear taper: a straight line between GetMin and GetMax maps a 32-bit control value to units and
 * back. The unit class mixed in beside it turns those units into text through GetValueString. The
 * constructor turns the default in units into the control's default value with this taper's own
 * conversion.
 */
#include "platform/protools/CPluginControl_Linear.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The width of the 32-bit range. A value plus kBottom, divided by this, runs from 0 at INT_MIN to
// 1 at INT_MAX.
constexpr double kSpan = 4294967295.0;
constexpr double kBottom = 2147483648.0;

}  // namespace

CPluginControl_Continuous::CPluginControl_Continuous(OSType id, const char* name, double min, double max, double step,
                                                     double defaultUnits, int flags)
    : CPluginControl(id, name, flags), min_(min), max_(max), step_(step), defaultUnits_(defaultUnits) {}

void CPluginControl_Continuous::GetValueString(int value, char* text, int size) const {
  FormatUnits(ControlValueToUnits(value), text, size);
}

CPluginControl_Linear::CPluginControl_Linear(OSType id, const char* name, double min, double max, double step,
                                             double defaultUnits, int flags)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags) {
  // The taper is known from here on; a derived class's own virtual functions are not yet.
  InitDefaultValue(CPluginControl_Linear::UnitsToControlValue(defaultUnits));
}

double CPluginControl_Linear::ControlValueToUnits(int value) const {
  // With min 0 and max 100, -2147483648 gives 0 and 2147483647 gives 100.
  return GetMin() + (static_cast<double>(value) + kBottom) / kSpan * (GetMax() - GetMin());
}

int CPluginControl_Linear::UnitsToControlValue(double units) const {
  const double min = GetMin();
  const double max = GetMax();
  // INT_MIN is the value that maps back to min, so a NaN or an empty range reads as min.
  if (std::isnan(units) || max == min) return INT_MIN;
  units = std::clamp(units, std::min(min, max), std::max(min, max));
  // Adding 0.5 before floor rounds to the nearest value. For 0 .. 100, units 50 give 2147483647.5
  // - 2147483648 + 0.5 = 0.
  const double v = std::floor((units - min) / (max - min) * kSpan - kBottom + 0.5);
  return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
