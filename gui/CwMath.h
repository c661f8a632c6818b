// Small numeric helpers shared by the toolkit and the editor's plots.
#pragma once

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3. Values beyond the int range
// saturate and NaN gives 0.
int CwRoundToInt(float value);
float CwAbsF(float value);
// The int minimum has no positive counterpart; it gives the int maximum.
int CwAbsI(int value);
