// One parameter of an effect as the host sees it: name, value type, the DSP record it drives,
// the value in units, the mapping to and from the host's normalised 0..1, the pick-up rule,
// and the hand-over of new values to the audio thread.
//
// Threads: the user-interface thread sets values (SetValue, SetNormalized) and flags; with
// VnParamDeferred that only stores the value and sets the pending mark, and the audio thread
// posts it (PushIfPending) at the start of its next block. The pending mark is the one
// synchronising word: set with release after the value is stored, cleared with acquire before
// the value is read. Nothing here allocates except Init/Bind freeing an owned name.
#pragma once

#include <atomic>

class FxParam;
class VnParam;
class VnValueType;

enum VnParamFlags {
  VnParamLog = 0x01,        // logarithmic between min and max (both above 0)
  VnParamPickup = 0x02,     // normalised input takes effect only once it reaches the value
  VnParamNormText = 0x04,   // text shows and parses the normalised value
  VnParamDeferred = 0x08,   // a set only marks the value pending; the process call posts it
  VnParamSmooth = 0x20,     // the last set asked for a ramp
  VnParamStepped = 0x40,    // integer steps between min and max
  VnParamOwnsName = 0x80,   // the name was allocated with MemAlloc and is freed with the parameter
  VnParamForce = 0x100,     // the next post applies the value even when it did not change
};

using VnParamChangeFunction = void (*)(VnParam* param, void* userData, float value, int smooth);

class VnParam {
 public:
  // Empty: no name, no type, unbound, flags 0, value 0, pick-up done, skew 1.
  VnParam() = default;
  ~VnParam();
  VnParam(const VnParam&) = delete;
  VnParam& operator=(const VnParam&) = delete;

  // Takes the binding's current value (0 when unbound) and restarts the pick-up rule. An
  // owned name held from an earlier binding is freed.
  void Init(const char* name, const VnValueType* type, int flags, FxParam* binding, void* userData,
            VnParamChangeFunction onChange);
  void Bind(const char* name, const VnValueType* type, int flags, FxParam* binding);
  // Forgets the binding (its DSP object is gone); name, type, flags and value stay.
  void Unbind() { binding = nullptr; }

  float GetValue() const { return value.load(std::memory_order_relaxed); }
  // From the binding; 0 when unbound.
  float GetMin() const;
  float GetMax() const;
  float GetDefault() const;
  int IsStepped() const { return (Flags() & VnParamStepped) ? 1 : 0; }

  // Clamps to the binding's range, stores, marks pending (even when unchanged) and posts at
  // once unless deferred. NaN and infinite values are ignored: 0, else 1.
  int SetValue(float value, int smooth);
  // Through the pick-up rule: 1 when the value was set, else 0.
  int SetNormalized(float normalized, int smooth);
  float NormalizedToValue(float normalized) const;
  // Clamped to 0..1.
  float ValueToNormalized(float value) const;
  float GetNormalized() const { return ValueToNormalized(GetValue()); }

  void SetSmooth(int on) { SetFlag(VnParamSmooth, on); }
  void SetForce(int on) { SetFlag(VnParamForce, on); }
  // Atomic exchange of the pending mark; the previous mark. Setting it also raises the
  // effect's shared mark (SetPendingSignal), after the parameter's own.
  int SetPending(int mark);
  // The mark shared by all parameters of one effect: raised whenever one of them is marked
  // pending, so the audio thread scans the parameters only when something waits. Null: none.
  void SetPendingSignal(std::atomic<int>* signal) { pendingSignal = signal; }
  int IsPending() const { return pending.load(std::memory_order_acquire); }

  // Posts the value to the binding's DSP object (its pending-change table), with the smooth
  // and force flags; the force flag is consumed. 1 when posted, 0 when unbound or ownerless.
  int Post();
  // Post, then clear the pending mark.
  int Push();
  // Audio thread: posts when the pending mark could be taken (1), else 0.
  int PushIfPending();

  // The value type's parse (the default number parser without a type); with
  // VnParamNormText the number is normalised and converted to units.
  float TextToValue(const char* text) const;
  // Full text of the current value (normalised with VnParamNormText).
  void GetValueText(char* text, int size) const;
  // Full text of the given value.
  void ValueToText(float value, char* text, int size) const;

  const char* Name() const { return name ? name : ""; }
  const VnValueType* Type() const { return type; }
  void SetType(const VnValueType* t) { type = t; }
  FxParam* Binding() const { return binding; }
  int Flags() const { return flags.load(std::memory_order_relaxed); }
  void SetFlags(int f) { flags.store(f, std::memory_order_relaxed); }
  int PickupState() const { return pickupState; }
  float Skew() const { return skew; }
  void SetSkew(float s) { skew = s; }
  void* UserData() const { return userData; }

 private:
  void SetFlag(int bit, int on);
  void FreeOwnedName();

  const char* name = nullptr;
  const VnValueType* type = nullptr;
  FxParam* binding = nullptr;
  std::atomic<int> flags{0};
  std::atomic<int> pending{0};
  std::atomic<int>* pendingSignal = nullptr;
  int pickupState = 3;
  std::atomic<float> value{0.0f};
  void* userData = nullptr;
  VnParamChangeFunction onChange = nullptr;
  float skew = 1.0f;
};
