/*
 * The base holder stores valid readings as they come and returns to rest only on Reset.
 */
#include "gui/CwMeterVal.h"

CwMeterVal::CwMeterVal(float rest, int direction) : value_(rest), rest_(rest), direction_(direction) {}

float CwMeterVal::GetValue() { return value_; }

void CwMeterVal::SetValue(float value, int valid) {
  if (valid) value_ = value;
}

void CwMeterVal::Reset() { value_ = rest_; }
