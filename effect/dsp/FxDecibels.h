// Decibel conversions shared by the DSP objects.
#pragma once

// 10^(dB/20).
double DbToGain(double db);
// 20 log10(g) for g > 0, else -1e10.
double GainToDb(double g);
