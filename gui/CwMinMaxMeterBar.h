// A bar meter of a range: two strip images lit by a low and a high holder. Normally the
// first strip fills from the start to the low value's position and the second from there to
// the high value's; reversed (gain reduction), the first fills from the low value's position
// to the far end and the second from the high value's position up to the low one's. The
// product's section level and gain meters are of this kind. Redraws on every idle tick.
//
// User-interface thread only.
#pragma once

#include "gui/CwBitmap.h"
#include "gui/CwDrawMeterStrip.h"
#include "gui/CwScaleTable.h"
#include "gui/CwViewContainer.h"

class CwMeterVal;

struct CwMinMaxMeterBarDesc {
  const char* firstImage;
  const char* secondImage;
  int orientation;  // 0 vertical, any other value horizontal
  int reversed;
  const CwScalePoint* points;  // {position 0..1, value}, ascending in value (not owned)
  int pointCount;
};

class CwMinMaxMeterBar : public CwViewContainer {
 public:
  // Loads both strips, copies the descriptor and takes its scale. The holders are not owned
  // and must outlive the bar; a null holder draws no span that needs it.
  CwMinMaxMeterBar(const CwRect* rect, const CwMinMaxMeterBarDesc* desc, CwMeterVal* low, CwMeterVal* high);

  void Draw(CwDrawContext* ctx) override;
  // Redraws on every idle tick.
  void OnNotify(const CwEvent* event) override;

  // The 0..1 position of a value on the bar's scale.
  float MapValue(float value) const;
  // A new scale (not owned), from the next redraw on: the gain meters follow their range
  // setting this way.
  void SetScale(const CwScalePoint* points, int count);

 private:
  CwBitmap first_;
  CwBitmap second_;
  CwMeterVal* low_ = nullptr;
  CwMeterVal* high_ = nullptr;
  CwMinMaxMeterBarDesc desc_{};
  CwScaleTable scale_;
};
