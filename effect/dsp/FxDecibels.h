// Decibel conversions shared by the DSP objects.
#pragma once

// The lowest level any meter, detector or response reads: silence, and anything quieter.
inline constexpr float kMeterFloorDb = -144.0f;

// 10^(dB/20).
double DbToGain(double db);
// 20 log10(g) for g > 0, else -1e10.
double GainToDb(double g);
// 20 log10 of an amplitude, at least kMeterFloorDb (which 0 and NaN also give).
float MeterDb(float amplitude);
// 10 log10 of a power (a mean square), at least kMeterFloorDb (which 0 and NaN also give).
float MeterPowerDb(double power);
