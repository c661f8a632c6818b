// The mapping between a host control's signed 32-bit value and a parameter's value in units:
// the whole 32-bit range spans the parameter's range linearly, -2147483648 at min and
// 2147483647 at max. The same mapping as the library's linear controls.
#pragma once

// min + (v + 2147483648) / 4294967295 x (max - min), in double precision.
double ControlValueToUnits(int v, double min, double max);
// x is first limited to the range (for min > max the range is max .. min), then
// floor((x - min) / (max - min) x 4294967295 - 2147483648 + 0.5). An empty range or a value
// that is not a number gives -2147483648 (min).
int UnitsToControlValue(double x, double min, double max);
