// A numeric peak read-out: it shows the most extreme reading it was given ("-96" at rest, or
// "0" for a minimum read-out) until it is reset, in the peak font once a peak reaches 0 dB.
// A click on it sends CwNotifyPeakReset up to the editor, which decides what to reset; the
// read-out does not reset itself.
//
// User-interface thread only.
#pragma once

#include "gui/CwPeakText.h"

// Flags of CwPeakIndicator.
enum CwPeakIndicatorFlags {
  kCwPeakMinimum = 1,     // rests at "0" and follows smaller values
  kCwPeakNoPeakFont = 2,  // never switches to the peak-font strip
};

class CwPeakIndicator : public CwPeakText {
 public:
  // No initial text, at most 63 characters, centred, showing the rest value.
  CwPeakIndicator(const CwRect* rect, const char* fontImage, const char* peakFontImage, const CwGlyphWidths* widths,
                  int flags);

  // Background, then the text centred; while not shown, an empty text.
  void Draw(CwDrawContext* ctx) override;
  // Sends CwNotifyPeakReset up with this read-out as the sender; handled.
  int OnMouseDown(int pt[2]) override;

  // Operations added, after those of CwStaticText.

  // Not peak, and the rest value shown.
  virtual void ResetPeak();

  // Takes v only when more extreme than the peak shown (smaller for a minimum read-out,
  // greater otherwise): "%.1f" below 9.95 in magnitude, else "%.0f"; the peak font from 0
  // up unless flag 2.
  void UpdatePeak(float v);
  float GetPeak() const { return peak_; }
  // The rest value: 0 and "0" for a minimum read-out, else -96 and "-96".
  void ShowRest();

  // While 0 the read-out draws an empty text (the product editor ties it to a switch).
  void SetShown(int shown) { shown_ = shown; }
  int IsShown() const { return shown_; }
  int GetFlags() const { return flags_; }

 private:
  int flags_;
  float peak_ = 0.0f;
  int shown_ = 1;
};
