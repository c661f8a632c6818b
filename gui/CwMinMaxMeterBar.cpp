/*
 * Each draw maps the low holder's value, then the high holder's, to positions along the bar and
 * lights the two strips from them; a null low holder draws nothing, a null high one only the first
 * span. The idle tick only invalidates.
 */
#include "gui/CwMinMaxMeterBar.h"

#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwMeterVal.h"

CwMinMaxMeterBar::CwMinMaxMeterBar(const CwRect* rect, const CwMinMaxMeterBarDesc* desc, CwMeterVal* low,
                                   CwMeterVal* high)
    : CwViewContainer(rect), low_(low), high_(high) {
  if (desc) desc_ = *desc;
  if (desc_.firstImage) first_.Load(desc_.firstImage);
  if (desc_.secondImage) second_.Load(desc_.secondImage);
  scale_.Init(desc_.points, desc_.pointCount);
}

float CwMinMaxMeterBar::MapValue(float value) const { return scale_.Lookup(value); }

void CwMinMaxMeterBar::SetScale(const CwScalePoint* points, int count) { scale_.Init(points, count); }

void CwMinMaxMeterBar::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  DrawBackground(ctx);
  CwRect local;
  GetLocalRect(&local);
  // Any orientation but vertical draws horizontally, so the film-strip case of the single bar does
  // not arise here.
  const int orientation = desc_.orientation == kCwMeterVertical ? kCwMeterVertical : kCwMeterHorizontal;
  const int length = orientation == kCwMeterVertical ? local.Height() : local.Width();
  if (!low_) return;
  int a = CwMeterSpanEnd(length, MapValue(low_->GetValue()));
  if (desc_.reversed)
    CwDrawMeterStrip(&local, orientation, ctx, &first_, a, length);
  else
    CwDrawMeterStrip(&local, orientation, ctx, &first_, 0, a);
  if (!high_) return;
  int b = CwMeterSpanEnd(length, MapValue(high_->GetValue()));
  // Example with positions a = 30 and b = 70 on a length of 100: normally 0..30 then 30..70;
  // reversed, 30..100 then 70..30.
  if (desc_.reversed)
    CwDrawMeterStrip(&local, orientation, ctx, &second_, b, a);
  else
    CwDrawMeterStrip(&local, orientation, ctx, &second_, a, b);
}

void CwMinMaxMeterBar::OnNotify(const CwEvent* event) {
  CwViewContainer::OnNotify(event);
  if (event && event->code == CwNotifyIdle) Invalidate();
}
