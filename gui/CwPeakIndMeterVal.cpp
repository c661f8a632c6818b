/*
 * A peak-hold holder: a more extreme valid reading is stored and held for holdMs, then either
 * dropped to rest or, with decay, lowered at ratePerSecond until it falls below rest. Reads and
 * invalid readings advance this state by the tick count.
 */
#include "gui/CwPeakIndMeterVal.h"

#include "platform/win32/win32.h"

CwPeakIndMeterVal::CwPeakIndMeterVal(float rest, int direction, int holdMs, int decay, float ratePerSecond)
    : CwMeterVal(rest, direction), holdMs_(holdMs), decay_(decay), ratePerSecond_(ratePerSecond) {
  CwPeakIndMeterVal::Reset();
}

float CwPeakIndMeterVal::GetValue() {
  Update();
  return value_;
}

void CwPeakIndMeterVal::SetValue(float value, int valid) {
  if (!valid) {
    Update();
    return;
  }
  bool more = direction_ == kCwMeterSmallerIsMore ? value < value_ : value > value_;
  if (!more) return;
  value_ = value;
  state_ = kCwPeakHolding;
  stateTimeMs_ = GetTickCount();
}

void CwPeakIndMeterVal::Reset() {
  value_ = rest_;
  state_ = kCwPeakResting;
}

void CwPeakIndMeterVal::Update() {
  uint32_t now = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right across a tick-count wrap.
  uint32_t elapsedMs = now - stateTimeMs_;
  if (state_ == kCwPeakHolding) {
    if (static_cast<int64_t>(elapsedMs) <= holdMs_) return;
    if (!decay_) {
      Reset();
      return;
    }
    decayStart_ = value_;
    stateTimeMs_ = now;
    state_ = kCwPeakDecaying;
  } else if (state_ == kCwPeakDecaying) {
    // Example: from 0 at 20 per second, 500 ms later the value is -10.
    float x = decayStart_ - ratePerSecond_ * static_cast<float>(elapsedMs) / 1000.0f;
    if (rest_ > x)
      Reset();
    else
      value_ = x;
  }
}
