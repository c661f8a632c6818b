// A bar meter: a strip image lit from one end up to the position of a held value, with an
// optional one-pixel peak line at the position of a second holder. A scale table maps values
// to 0..1 positions. The bar redraws on every idle tick with whatever its holders show then
// (the product editor stores the tick's readings before its children hear the tick).
//
// User-interface thread only. Drawing allocates nothing beyond the drawing context's copy.
#pragma once

#include "gui/CwBitmap.h"
#include "gui/CwDrawMeterStrip.h"
#include "gui/CwScaleTable.h"
#include "gui/CwViewContainer.h"

class CwMeterVal;

struct CwMeterBarDesc {
  const char* image;           // the strip
  int orientation;             // CwMeterOrientation
  int reversed;                // 1: the lit part runs from the value's position to the far end
  int peakLine;                // 1: draw the peak holder as a one-pixel line
  const CwScalePoint* points;  // {position 0..1, value}, ascending in value (not owned)
  int pointCount;
};

class CwMeterBar : public CwViewContainer {
 public:
  // Loads the strip (a failed load leaves it empty and sets gGuiLoadFailed), copies the
  // descriptor and takes its scale. The holders are not owned and must outlive the bar; the
  // peak holder is read only with the peak line. Either may be null (nothing of it is drawn).
  CwMeterBar(const CwRect* rect, const CwMeterBarDesc* desc, CwMeterVal* value, CwMeterVal* peak);

  // Background, the lit span of the value, then the peak line.
  void Draw(CwDrawContext* ctx) override;
  // Redraws on every idle tick.
  void OnNotify(const CwEvent* event) override;

  // The 0..1 position of a value on the bar's scale.
  float MapValue(float value) const;
  // A new scale (not owned), from the next redraw on.
  void SetScale(const CwScalePoint* points, int count);

  const CwBitmap& GetStrip() const { return strip_; }

 private:
  CwBitmap strip_;
  // Not the float value_ every control inherits: the bar shows its holders.
  CwMeterVal* valueHolder_ = nullptr;
  CwMeterVal* peakHolder_ = nullptr;
  CwMeterBarDesc desc_{};
  CwScaleTable scale_;
};
