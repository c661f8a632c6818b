// A meter holder whose value times out: a reading stays shown for the hold time after the
// last valid one and then returns to rest, so a meter whose readings stop being valid (the
// effect stopped, a section switched off) falls back instead of freezing. The product's
// level holders rest at -144 dB with a hold of 200 ms.
//
// Time is the system's millisecond tick count; the time since the last valid reading is
// taken as an unsigned difference, so a tick count that wraps around is harmless.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "gui/CwMeterVal.h"

class CwValidMeterVal : public CwMeterVal {
 public:
  // Resting (just reset) at the rest value.
  CwValidMeterVal(float rest, int direction, int holdMs);

  // The value held before this read's time-out check: a time-out shows from the next read.
  float GetValue() override;
  // Valid: stores the value and its time and goes live. Invalid: the time-out check.
  void SetValue(float value, int valid) override;
  // value = rest, just reset.
  void Reset() override;

  // A holder that was just reset forgets that it was live; a live holder whose last valid
  // reading is more than the hold time old resets.
  void CheckTimeout();

  int HasValid() const { return hasValid_; }
  int IsJustReset() const { return justReset_; }
  int GetHoldMs() const { return holdMs_; }

 protected:
  int hasValid_ = 0;
  uint32_t validTimeMs_ = 0;  // tick count of the last valid reading
  int holdMs_;
  int justReset_ = 0;
};
