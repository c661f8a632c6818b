#include "gui/CwValidMeterVal.h"

#include "platform/win32/win32.h"

CwValidMeterVal::CwValidMeterVal(float rest, int direction, int holdMs) : CwMeterVal(rest, direction), holdMs_(holdMs) {
  CwValidMeterVal::Reset();
}

float CwValidMeterVal::GetValue() {
  float shown = value_;
  CheckTimeout();
  return shown;
}

void CwValidMeterVal::SetValue(float value, int valid) {
  if (!valid) {
    CheckTimeout();
    return;
  }
  value_ = value;
  hasValid_ = 1;
  validTimeMs_ = GetTickCount();
  // Otherwise the next check would take the fresh reading for a reset's leftover and drop
  // it, and the holder would never time out again.
  justReset_ = 0;
}

void CwValidMeterVal::Reset() {
  value_ = rest_;
  justReset_ = 1;
}

void CwValidMeterVal::CheckTimeout() {
  if (justReset_) {
    justReset_ = 0;
    hasValid_ = 0;
  }
  uint32_t elapsedMs = GetTickCount() - validTimeMs_;
  if (hasValid_ && static_cast<int64_t>(elapsedMs) > holdMs_) Reset();
}
