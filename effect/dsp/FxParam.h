// One setting of a DSP object: a clamped float with a range, a default, an owner and a change
// callback. Written only on the audio thread (Apply, from the owner's pending changes); the
// range may also be changed from the user-interface thread, so its bounds are atomic.
#pragma once

#include <atomic>
#include <cstddef>

class Fx;
class FxParam;
class FxParamList;

// The two forms of change callback; the record form is chosen by kRecordCallback.
using FxParamCallback = void (*)(float value, Fx* owner);
using FxParamRecordCallback = void (*)(FxParam* param, float value, Fx* owner);

// A switch or choice value as every reader takes it: truncated toward zero, so 0.7 is still
// off (or the first choice) and 1.9 the second choice.
inline int FxChoice(float value) { return static_cast<int>(value); }
// A switch value as on (1) or off (0).
inline int FxSwitchOn(float value) { return FxChoice(value) != 0 ? 1 : 0; }

class FxParam {
 public:
  // Flag bits.
  static constexpr int kInitCallback = 1 << 0;    // run the callback once at Init
  static constexpr int kRecordCallback = 1 << 1;  // the callback takes the record first

  // Unbound: no owner, name "", range 0..1, default and value 0.5, no callback, flags 1.
  FxParam();
  FxParam(const FxParam&) = delete;
  FxParam& operator=(const FxParam&) = delete;

  // Stores the fields, value = defaultValue, appends to list when given, and with
  // kInitCallback runs the callback once with the default. The overload picks the callback
  // form and sets or clears kRecordCallback to match.
  void Init(Fx* owner, FxParamList* list, const char* name, float min, float max, float defaultValue,
            FxParamCallback callback, int flags);
  void Init(Fx* owner, FxParamList* list, const char* name, float min, float max, float defaultValue,
            FxParamRecordCallback callback, int flags);
  void Init(Fx* owner, FxParamList* list, const char* name, float min, float max, float defaultValue,
            std::nullptr_t, int flags);

  // Clamps (lower bound first) and stores; the callback runs only for a changed value, or for
  // any value while the owner's force flag is set. NaN and infinite values are ignored.
  void Apply(float v);

  // Bounds only: the current value is not re-clamped until the next Apply.
  void SetMin(float min);
  void SetMax(float max);

  float Value() const { return value; }
  float Min() const { return min.load(std::memory_order_relaxed); }
  float Max() const { return max.load(std::memory_order_relaxed); }
  float Default() const { return defaultValue; }
  const char* Name() const { return name; }
  int Flags() const { return flags; }
  Fx* Owner() const { return owner; }
  // The record's index in the list it was bound into (its binding order), -1 when unlisted.
  // The pending table keys its slots by it, so waiting changes apply in an order that does not
  // depend on where the records were allocated.
  int ListIndex() const { return listIndex; }

 private:
  void Store(Fx* owner, FxParamList* list, const char* name, float min, float max, float defaultValue,
             int flags);
  void RunCallback(float v);

  float value;
  int flags;
  const char* name;
  std::atomic<float> min;
  std::atomic<float> max;
  float defaultValue;
  FxParamCallback callback = nullptr;
  FxParamRecordCallback recordCallback = nullptr;
  Fx* owner;
  int listIndex = -1;
};
