// A peak holder: a new extreme reading is held for the hold time, then either falls
// linearly at the decay rate until it passes the rest value, or returns to rest at once.
// The decay always runs toward smaller values, whatever the direction. The product's peak
// holders rest at -144 dB, hold for 500 ms and fall by 24 dB per second.
//
// Time is the system's millisecond tick count, taken as unsigned differences (a wrapped tick
// count is harmless). User-interface thread only.
#pragma once

#include <cstdint>

#include "gui/CwMeterVal.h"

enum CwPeakState {
  kCwPeakResting = 0,
  kCwPeakHolding = 1,
  kCwPeakDecaying = 2,
};

class CwPeakIndMeterVal : public CwMeterVal {
 public:
  // decay: 1 = fall linearly after the hold, 0 = back to rest at once; ratePerSecond in value
  // units. Starts resting.
  CwPeakIndMeterVal(float rest, int direction, int holdMs, int decay, float ratePerSecond);

  // Update, then the value.
  float GetValue() override;
  // Valid: taken only when more extreme than the value, which restarts the hold. Invalid:
  // Update.
  void SetValue(float value, int valid) override;
  // value = rest, resting.
  void Reset() override;

  // The hold and decay step at the current time.
  void Update();

  int GetState() const { return state_; }

 protected:
  int holdMs_;
  int decay_;
  float ratePerSecond_;
  int state_ = kCwPeakResting;
  uint32_t stateTimeMs_ = 0;  // tick count at which the state began
  float decayStart_ = 0.0f;
};
