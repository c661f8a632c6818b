/*
 * Converts between decibels and linear gain, pinning meter readings to kMeterFloorDb.
 */
#include "effect/dsp/FxDecibels.h"

#include <algorithm>
#include <cmath>

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

double GainToDb(double g) { return g > 0 ? 20.0 * std::log10(g) : -1e10; }

float MeterDb(float amplitude) {
  // The negated test sends NaN as well as zero and negative amplitudes to the floor.
  if (!(amplitude > 0.0f)) return kMeterFloorDb;
  return std::max(kMeterFloorDb, static_cast<float>(20.0 * std::log10(static_cast<double>(amplitude))));
}

float MeterPowerDb(double power) {
  if (!(power > 0.0)) return kMeterFloorDb;
  return std::max(kMeterFloorDb, static_cast<float>(10.0 * std::log10(power)));
}
