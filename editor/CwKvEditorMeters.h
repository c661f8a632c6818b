// The product editor's meters: the 18 values they show, the 12 meter views (two output bars,
// three peak read-outs, the selected section's level meter and each dynamics section's level
// and gain meters), and their polling: on every idle tick each read-out of the effect (messages
// 120 to 127) is read exactly once, and the selected section's level reading also feeds the
// large section meter. Every read is read-and-reset in the effect, so reading one twice would
// hand half of what was measured to each meter.
//
// Owned by the editor frame; the values are created before the views that show them and freed
// before the frame's children. User-interface thread only.
#pragma once

#include "gui/CwRect.h"

class CwMeterBar;
class CwMeterVal;
class CwMinMaxMeterBar;
class CwParamIFace;
class CwPeakIndicator;
class CwPeakIndMeterVal;
class CwValidMeterVal;
class CwViewContainer;

// The three dynamics sections, in the order of their tabs.
inline constexpr int kKvDynSectionCount = 3;

class CwKvEditorMeters {
 public:
  // The 18 values, all at rest.
  CwKvEditorMeters();
  ~CwKvEditorMeters();
  CwKvEditorMeters(const CwKvEditorMeters&) = delete;
  CwKvEditorMeters& operator=(const CwKvEditorMeters&) = delete;

  // Adds the 12 views to parent, in this order: output bar L and R, read-out L and R, the
  // limiter read-out, the section meter, then level and gain meter of Gate, Comp1 and Comp2.
  // Rects are the parent's local coordinates of the product editor.
  void CreateViews(CwViewContainer* parent);

  // One idle tick's readings into the values and read-outs. dynBase: the selected section's
  // first parameter (50 Gate, 64 Comp1, 78 Comp2). Nothing without an interface.
  void Poll(CwParamIFace* params, int dynBase);

  // Range 0..3 of a section's gain meter (0 = 36 dB, 1 = 24, 2 = 12, 3 = 6) takes effect at
  // the bar's next redraw; any other value changes nothing.
  void SetGainRange(int section, int range);

  // The output correction a fine click on a read-out asks for: for the L or R read-out the
  // louder of the two peaks when it lies strictly between -12 and +12 dB, for the limiter's
  // read-out its peak when it is above -12 dB; that peak plus 0.1 dB is what the output level
  // must come down by. 0 for another sender or a peak outside those bounds.
  int CorrectionFor(const void* sender, float* amountDb) const;
  // Every read-out back to rest.
  void ResetReadouts();
  // The limiter's read-out shows its value only while the limiter is on; it starts over.
  void SetLimiterShown(int shown);

  CwPeakIndicator* GetOutputReadout(int channel) const { return readouts_[channel]; }
  CwPeakIndicator* GetLimiterReadout() const { return limiterReadout_; }
  CwMeterBar* GetOutputBar(int channel) const { return outputBars_[channel]; }
  CwMinMaxMeterBar* GetSectionMeter() const { return sectionMeter_; }
  CwMinMaxMeterBar* GetLevelMeter(int section) const { return levelMeters_[section]; }
  CwMinMaxMeterBar* GetGainMeter(int section) const { return gainMeters_[section]; }
  // The values, for the views and for tests: [0] low (first), [1] high (second).
  CwValidMeterVal* GetOutputLevel(int channel) const { return outputLevel_[channel]; }
  CwPeakIndMeterVal* GetOutputPeak(int channel) const { return outputPeak_[channel]; }
  CwValidMeterVal* GetSectionValue(int k) const { return section_[k]; }
  CwValidMeterVal* GetLevelValue(int section, int k) const { return level_[section][k]; }
  CwValidMeterVal* GetGainValue(int section, int k) const { return gain_[section][k]; }

 private:
  CwValidMeterVal* outputLevel_[2] = {};
  CwPeakIndMeterVal* outputPeak_[2] = {};
  CwValidMeterVal* section_[2] = {};
  CwValidMeterVal* gain_[kKvDynSectionCount][2] = {};
  CwValidMeterVal* level_[kKvDynSectionCount][2] = {};

  CwMeterBar* outputBars_[2] = {};
  CwPeakIndicator* readouts_[2] = {};
  CwPeakIndicator* limiterReadout_ = nullptr;
  CwMinMaxMeterBar* sectionMeter_ = nullptr;
  CwMinMaxMeterBar* levelMeters_[kKvDynSectionCount] = {};
  CwMinMaxMeterBar* gainMeters_[kKvDynSectionCount] = {};
};
