// Small numeric helpers shared by the toolkit and the editor's plots.
#pragma once

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3. Values beyond the int range
// saturate and NaN gives 0.
int CwRoundToInt(float value);
float CwAbsF(float value);
// The int minimum has no positive counterpart; it gives the int maximum.
int CwAbsI(int value);
// value limited to lo..hi; NaN gives lo, so a broken mapping never reaches a control.
float CwClampF(float value, float lo, float hi);
// CwClampF (value, 0, 1): a normalised control value.
float CwClamp01(float value);
// A pixel coordinate computed in floating point, truncated toward zero. Values no screen
// reaches are held a million pixels out instead of overflowing the int; NaN gives 0.
int CwTruncToPixel(double value);
