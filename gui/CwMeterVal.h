// A meter reading as the editor keeps it between idle ticks: the product editor stores each
// reading it fetches from the effect, and any number of meter views read it back. Holders
// are plain objects, not views; the editor creates them before the views that read them and
// deletes them after.
//
// This plain holder keeps the last valid reading. User-interface thread only.
#pragma once

// Which way a reading is more extreme.
enum CwMeterDirection {
  kCwMeterLargerIsMore = 0,   // levels: larger values are more extreme
  kCwMeterSmallerIsMore = 1,  // gain reduction: smaller values are
};

class CwMeterVal {
 public:
  // value = rest; direction: a CwMeterDirection.
  CwMeterVal(float rest, int direction);
  // Holders are deleted through this base by their owner.
  virtual ~CwMeterVal() = default;
  CwMeterVal(const CwMeterVal&) = delete;
  CwMeterVal& operator=(const CwMeterVal&) = delete;

  // Virtual operations, in slot order.

  virtual float GetValue();
  // Stores a valid reading; an invalid one is ignored.
  virtual void SetValue(float value, int valid);
  // Back to the rest value.
  virtual void Reset();

  float GetRest() const { return rest_; }
  int GetDirection() const { return direction_; }

 protected:
  float value_;
  float rest_;
  int direction_;
};
