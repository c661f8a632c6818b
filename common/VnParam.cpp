/*
 * Holds one host-visible parameter value in units, clamped to the range of its bound FxParam, and
 * converts it to and from the host's 0..1 scale by a linear, stepped or skewed logarithmic
 * mapping. A set stores the value and calls the change callback only when the value differs. It
 * then sets the smooth flag and the pending mark, and posts at once unless deferred. Post builds
 * an FxPendingChange for the binding's owner. Push and PushIfPending differ in how they take the
 * pending mark. Init must run before use, since it takes the starting value and pick-up state.
 */
#include "common/VnParam.h"

#include <cmath>

#include "common/VnValueType.h"
#include "common/util/VnAlloc.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxAtomic.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/FxPendingTable.h"

namespace {

// A stepped mapping spreads x over max - min + 1 equal shares; the shrink keeps x = 1 in the
// top step and an exact share boundary in the lower step.
constexpr double kStepShrink = 1e-10;

// The pick-up rule accepts a control within one 8-bit step of the value.
constexpr float kPickupTolerance = 1.0f / 256.0f;

}  // namespace

VnParam::~VnParam() { FreeOwnedName(); }

void VnParam::FreeOwnedName() {
  if ((Flags() & VnParamOwnsName) && name) MemFree(const_cast<char*>(name));
  name = nullptr;
}

void VnParam::Init(const char* newName, const VnValueType* newType, int newFlags, FxParam* newBinding,
                   void* newUserData, VnParamChangeFunction newOnChange) {
  // The owns-name bit is read from the current flags, so the free must run before the flags are
  // replaced below. Passing the same pointer again keeps it rather than freeing a name about to be
  // stored.
  if (newName != name) FreeOwnedName();
  name = newName;
  type = newType;
  flags.store(newFlags, std::memory_order_relaxed);
  binding = newBinding;
  userData = newUserData;
  onChange = newOnChange;
  // The starting value is taken from the binding as it is, with no clamp and no change callback.
  value.store(binding ? binding->Value() : 0.0f, std::memory_order_relaxed);
  // Pick-up state 0 waits for the first normalised input to pick a side; 3 means the rule is off
  // or already met.
  pickupState = (newFlags & VnParamPickup) ? 0 : 3;
  skew = 1.0f;
}

void VnParam::Bind(const char* newName, const VnValueType* newType, int newFlags, FxParam* newBinding) {
  Init(newName, newType, newFlags, newBinding, nullptr, nullptr);
}

float VnParam::GetMin() const { return binding ? binding->Min() : 0.0f; }
float VnParam::GetMax() const { return binding ? binding->Max() : 0.0f; }
float VnParam::GetDefault() const { return binding ? binding->Default() : 0.0f; }

void VnParam::SetFlag(int bit, int on) {
  if (on)
    flags.fetch_or(bit, std::memory_order_relaxed);
  else
    flags.fetch_and(~bit, std::memory_order_relaxed);
}

float VnParam::NormalizedToValue(float x) const {
  if (std::isnan(x)) x = 0.0f;
  const float min = GetMin();
  const float max = GetMax();
  const int f = Flags();
  if (f & VnParamLog) {
    if (max <= 0.0f || min <= 0.0f) return 0.0f;
    // With min 20, max 20000 and skew 1, x = 0.5 gives r = 1000 and 20 * 1000^0.5, about 632.5; a
    // skew above 1 lowers e for x below 1 and so pushes mid inputs lower.
    const float r = max / min;
    const float e = static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(skew)));
    const float p = static_cast<float>(std::pow(static_cast<double>(r), static_cast<double>(e)));
    return min * p;
  }
  const double span = static_cast<double>(max) - static_cast<double>(min);
  if (f & VnParamStepped)
    return static_cast<float>(std::floor(min + x * (span + 1.0 - kStepShrink)));
  return static_cast<float>(min + x * span);
}

float VnParam::ValueToNormalized(float v) const {
  const float min = GetMin();
  const float max = GetMax();
  float result = 0.0f;
  if (std::isnan(v)) {
    result = 0.0f;
  } else if (Flags() & VnParamLog) {
    // Zero and below have no logarithm: they read as the bottom of the range.
    if (max > 0.0f && min > 0.0f && v > 0.0f) {
      const float a = static_cast<float>(std::log(static_cast<double>(v / min)));
      const float b = static_cast<float>(std::log(static_cast<double>(max / min)));
      const float q = a / b;
      // Below min q is negative, where a fractional power has no real value.
      if (q > 0.0f) result = static_cast<float>(std::pow(static_cast<double>(q), 1.0 / skew));
    }
  } else if (max != min) {
    result = static_cast<float>((static_cast<double>(v) - min) / (static_cast<double>(max) - min));
  }
  // The negated test also turns a NaN result into 0.
  if (!(result >= 0.0f)) return 0.0f;
  if (result > 1.0f) return 1.0f;
  return result;
}

int VnParam::SetValue(float v, int smooth) {
  if (!std::isfinite(v)) return 0;
  const float max = GetMax();
  const float min = GetMin();
  if (v > max)
    v = max;
  else if (v < min)
    v = min;
  // The callback runs only on a real change, but the smooth flag, pending mark and post below
  // follow every accepted set.
  if (v != GetValue()) {
    value.store(v, std::memory_order_relaxed);
    if (onChange) onChange(this, userData, v, smooth);
  }
  SetSmooth(smooth);
  SetPending(1);
  if (!(Flags() & VnParamDeferred)) Push();
  return 1;
}

int VnParam::SetNormalized(float x, int smooth) {
  // At normalised 0.5, a first input of 0.2 gives state 1, and inputs are refused until one
  // reaches 0.5 - 1/256, about 0.496.
  if (pickupState == 0) pickupState = (GetNormalized() > x) ? 1 : 2;
  if (pickupState == 1) {
    if (!(x >= GetNormalized() - kPickupTolerance)) return 0;
    pickupState = 3;
  } else if (pickupState == 2) {
    if (!(x <= GetNormalized() + kPickupTolerance)) return 0;
    pickupState = 3;
  }
  return SetValue(NormalizedToValue(x), smooth);
}

int VnParam::SetPending(int mark) {
  const int previous = pending.exchange(mark ? 1 : 0, std::memory_order_acq_rel);
  // The shared signal is only raised here, never cleared.
  if (mark && pendingSignal) pendingSignal->store(1, std::memory_order_release);
  return previous;
}

int VnParam::Post() {
  if (!binding || !binding->Owner()) return 0;
  // Force is one-shot: taking it in the same step as reading it keeps a force requested
  // meanwhile for the next post.
  const int f = flags.fetch_and(~VnParamForce, std::memory_order_acq_rel);
  // The smooth and force bits come from the flags as they were at the moment force was taken.
  FxPendingChange change{binding, GetValue(),
                         ((f & VnParamSmooth) ? kFxChangeSmooth : 0) | ((f & VnParamForce) ? kFxChangeForce : 0)};
  binding->Owner()->PostChange(&change);
  return 1;
}

int VnParam::Push() {
  const int posted = Post();
  // The mark is cleared whether or not the post went through.
  pending.store(0, std::memory_order_release);
  SetForce(0);
  return posted;
}

int VnParam::PushIfPending() {
  if (pending.load(std::memory_order_relaxed) == 0) return 0;
  // Only the caller whose exchange turns 1 into 0 posts, so racing callers post each mark at most
  // once.
  if (!AtomicCompareExchange(&pending, 1, 0)) return 0;
  return Post();
}

float VnParam::TextToValue(const char* text) const {
  const float parsed = type ? type->Parse(text) : ParseDefaultNumber(text);
  return (Flags() & VnParamNormText) ? NormalizedToValue(parsed) : parsed;
}

void VnParam::GetValueText(char* text, int size) const {
  ValueToText((Flags() & VnParamNormText) ? GetNormalized() : GetValue(), text, size);
}

void VnParam::ValueToText(float v, char* text, int size) const {
  if (type)
    type->GetFullText(v, text, size);
  else
    CopyString(text, "", size);
}
