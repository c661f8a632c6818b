/*
 * Holds one parameter record: Init stores the range, default and callback and binds the record
 * into its owner's list, whose index the pending table uses as the slot; Apply, reached from the
 * owner's ApplyPendingChanges, clamps a value and runs the callback only on a change or while the
 * owner forces.
 */
#include "effect/dsp/FxParam.h"

#include <cmath>

#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParamList.h"

FxParam::FxParam()
    : value(0.5f), flags(kInitCallback), name(""), min(0.0f), max(1.0f), defaultValue(0.5f), owner(nullptr) {}

void FxParam::Store(Fx* ownerFx, FxParamList* list, const char* text, float lo, float hi, float def,
                    int flagBits) {
  owner = ownerFx;
  name = text ? text : "";
  min.store(lo, std::memory_order_relaxed);
  max.store(hi, std::memory_order_relaxed);
  defaultValue = def;
  value = def;
  flags = flagBits;
  // -1 without a list or once the list is full.
  listIndex = list ? list->Append(this) : -1;
}

void FxParam::Init(Fx* ownerFx, FxParamList* list, const char* text, float lo, float hi, float def,
                   FxParamCallback cb, int flagBits) {
  callback = cb;
  recordCallback = nullptr;
  // Clearing the bit steers RunCallback to the plain callback whatever flags the caller passed.
  Store(ownerFx, list, text, lo, hi, def, flagBits & ~kRecordCallback);
  if (flags & kInitCallback) RunCallback(def);
}

void FxParam::Init(Fx* ownerFx, FxParamList* list, const char* text, float lo, float hi, float def,
                   FxParamRecordCallback cb, int flagBits) {
  callback = nullptr;
  recordCallback = cb;
  Store(ownerFx, list, text, lo, hi, def, flagBits | kRecordCallback);
  if (flags & kInitCallback) RunCallback(def);
}

void FxParam::Init(Fx* ownerFx, FxParamList* list, const char* text, float lo, float hi, float def,
                   std::nullptr_t, int flagBits) {
  callback = nullptr;
  recordCallback = nullptr;
  Store(ownerFx, list, text, lo, hi, def, flagBits & ~kRecordCallback);
}

void FxParam::RunCallback(float v) {
  if (flags & kRecordCallback) {
    if (recordCallback) recordCallback(this, v, owner);
  } else if (callback) {
    callback(v, owner);
  }
}

void FxParam::Apply(float v) {
  if (!std::isfinite(v)) return;
  float lo = Min();
  float hi = Max();
  // With crossed bounds the order decides: min 1 and max 0 turn 0.5 into 1 but 2 into 0.
  if (lo > v)
    v = lo;
  else if (v > hi)
    v = hi;
  // Without an owner there is no force flag, so an unchanged value always returns here.
  if (v == value && !(owner && owner->IsForce())) return;
  value = v;
  RunCallback(v);
}

void FxParam::SetMin(float lo) { min.store(lo, std::memory_order_relaxed); }

void FxParam::SetMax(float hi) { max.store(hi, std::memory_order_relaxed); }
