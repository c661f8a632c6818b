// Rounding to the nearest integer with halves away from zero.
#pragma once

// 2.5 gives 3, -2.5 gives -3. Values beyond the int range saturate and NaN gives 0, so no
// caller can reach undefined behaviour through a wild value.
int RoundHalfAway(double x);
