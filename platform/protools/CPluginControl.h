// The host controls of a process: one 32-bit value per control, which the host shows,
// automates and saves, with an id, a name in up to three lengths and the library flags. The
// stepped controls (on/off, lists) are here; the continuous ones in CPluginControl_Linear.h.
//
// A control value spans the whole 32-bit range: a stepped control of n values holds the value
// of one of n points spread evenly from the lowest value to the highest, so the first value is
// -2147483648, the last 2147483647, and an on/off control is on exactly when its value is
// above 0.
//
// Threads: the value is one atomic word that any thread may read and the library's handling of
// a new value stores; everything else is fixed at construction.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/protools/PtTypes.h"

using PtStringList = std::vector<std::string>;

// Library flag bits of a control.
inline constexpr int kPtControlAutomatable = 1;  // the host may record and play automation for it

class CPluginControl {
 public:
  // name holds the names in every length, longest first, separated by line breaks.
  CPluginControl(OSType id, const char* name, int flags);
  CPluginControl(const CPluginControl&) = delete;
  CPluginControl& operator=(const CPluginControl&) = delete;
  virtual ~CPluginControl();

  OSType GetID() const { return id_; }
  const char* GetName() const { return name_.c_str(); }
  // The longest name that has at most maxChars characters; the shortest when none fits.
  std::string GetNameOfLength(int maxChars) const;
  int GetFlags() const { return flags_; }

  int GetValue() const { return value_.load(std::memory_order_relaxed); }
  // Stores the value as the control takes it (ConstrainValue).
  void SetValue(int value) { value_.store(ConstrainValue(value), std::memory_order_relaxed); }
  int GetDefaultValue() const { return defaultValue_; }

  // The value the control holds for a requested one: the nearest step's for stepped controls.
  virtual int ConstrainValue(int value) const { return value; }
  // The number of values of a stepped control; 0 for a continuous one.
  virtual int GetNumSteps() const = 0;
  // What a host display shows for value, cut to size - 1 characters and terminated.
  virtual void GetValueString(int value, char* text, int size) const = 0;

 protected:
  // Sets the default and makes it the current value; derived constructors call it once they
  // can map their default.
  void InitDefaultValue(int value);

 private:
  OSType id_;
  std::string name_;
  int flags_;
  std::atomic<int> value_{0};
  int defaultValue_ = 0;
};

// A control of n values (at least 1), addressed by a step index 0 .. n - 1.
class CPluginControl_Discrete : public CPluginControl {
 public:
  // The default index is limited to the steps.
  CPluginControl_Discrete(OSType id, const char* name, int numValues, int defaultIndex, int flags);

  int GetNumSteps() const override { return numValues_; }
  int ConstrainValue(int value) const override { return IndexToValue(ValueToIndex(value)); }
  // The step nearest a control value.
  int ValueToIndex(int value) const;
  // The control value of a step; an index outside the steps gives the nearest end.
  int IndexToValue(int index) const;
  int GetDiscreteValue() const { return ValueToIndex(GetValue()); }

 private:
  int numValues_;
};

// A choice among named values.
class CPluginControl_List : public CPluginControl_Discrete {
 public:
  // One value per name (one unnamed value when the list is empty).
  CPluginControl_List(OSType id, const char* name, const PtStringList& valueNames, int defaultIndex, int flags);

  void GetValueString(int value, char* text, int size) const override;
  const PtStringList& GetValueNames() const { return valueNames_; }

 private:
  PtStringList valueNames_;
};

// A switch: step 0 off, step 1 on.
class CPluginControl_OnOff : public CPluginControl_Discrete {
 public:
  // defaultValue: 0 off, anything else on. valueNames: the off and on texts, "off" and "on"
  // when null or short.
  CPluginControl_OnOff(OSType id, const char* name, int defaultValue, int flags,
                       const PtStringList* valueNames = nullptr);

  void GetValueString(int value, char* text, int size) const override;

 private:
  std::string offText_;
  std::string onText_;
};

// Copies text into a host buffer of size bytes, cut and terminated (nothing when size < 1).
void PtCopyText(const char* text, char* buffer, int size);
