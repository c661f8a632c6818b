// Continuous host controls. A continuous control joins a taper, which maps its 32-bit value to
// a value in units and back (CPluginControl_Linear), with a unit, which gives the display text
// (CPluginControl_Units.h); both derive virtually from CPluginControl_Continuous, so a class
// that derives from one of each is a complete control.
#pragma once

#include "platform/protools/CPluginControl.h"

class CPluginControl_Continuous : public CPluginControl {
 public:
  // min, max and the default in units; step is kept for control surfaces' coarse adjustment.
  CPluginControl_Continuous(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                            int flags);

  int GetNumSteps() const override { return 0; }
  void GetValueString(int value, char* text, int size) const override;

  double GetMin() const { return min_; }
  double GetMax() const { return max_; }
  double GetStep() const { return step_; }
  double GetDefaultUnits() const { return defaultUnits_; }
  // The current value in units.
  double GetContinuousValue() const { return ControlValueToUnits(GetValue()); }

  // The taper.
  virtual double ControlValueToUnits(int value) const = 0;
  virtual int UnitsToControlValue(double units) const = 0;
  // The unit: text of a value in units, cut to size - 1 characters and terminated.
  virtual void FormatUnits(double units, char* text, int size) const = 0;

 private:
  double min_;
  double max_;
  double step_;
  double defaultUnits_;
};

// Linear taper: the 32-bit range spans min .. max evenly, -2147483648 at min and 2147483647 at
// max. Values in units outside the range are limited to it first (for min > max the range is
// max .. min); a value that is not a number gives min.
class CPluginControl_Linear : public virtual CPluginControl_Continuous {
 public:
  CPluginControl_Linear(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                        int flags);

  double ControlValueToUnits(int value) const override;
  int UnitsToControlValue(double units) const override;
};
