// A text drawn with the shared display font, or with its own peak font while its peak state
// is set (the product's read-outs turn red at 0 dB). It draws no background of its own and
// no symbols.
//
// User-interface thread only.
#pragma once

#include "gui/CwBitmap.h"
#include "gui/CwStaticText.h"

class CwPeakText : public CwStaticText {
 public:
  // The display font as every text view loads it (the first text view decides it); the peak
  // font into this text's own strip. initial may be null.
  CwPeakText(const CwRect* rect, const char* fontImage, const char* peakFontImage, const CwGlyphWidths* widths,
             const char* initial, int maxLength);

  // The text in the local rect by the alignment, from the peak-font strip while the peak
  // state is set, else from the shared display font.
  void Draw(CwDrawContext* ctx) override;

  int GetPeakState() const { return peakState_; }
  const CwBitmap& GetPeakFont() const { return peakFont_; }

 protected:
  CwBitmap peakFont_;  // owned, not shared
  unsigned char peakState_ = 0;
};
