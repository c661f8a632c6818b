/*
 * Each draw reads the value holder, maps it through the scale table to a 0..1 position, turns that
 * into a pixel position along the bar and lights the strip up to it; the peak holder gets a
 * one-pixel span the same way. The idle tick only invalidates, so each draw reads the holders
 * afresh.
 */
#include "gui/CwMeterBar.h"

#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwMeterVal.h"

CwMeterBar::CwMeterBar(const CwRect* rect, const CwMeterBarDesc* desc, CwMeterVal* value, CwMeterVal* peak)
    : CwViewContainer(rect), valueHolder_(value), peakHolder_(peak) {
  if (desc) desc_ = *desc;
  if (desc_.image) strip_.Load(desc_.image);
  scale_.Init(desc_.points, desc_.pointCount);
}

float CwMeterBar::MapValue(float value) const { return scale_.Lookup(value); }

void CwMeterBar::SetScale(const CwScalePoint* points, int count) { scale_.Init(points, count); }

void CwMeterBar::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  DrawBackground(ctx);
  CwRect local;
  GetLocalRect(&local);
  const int orientation = desc_.orientation;
  // The length is the bar's width or height, or for a film strip the strip image's height.
  int length = orientation == kCwMeterHorizontal ? local.Width()
               : orientation == kCwMeterVertical ? local.Height()
                                                 : strip_.height;
  // A film-strip frame shows the level itself; reversing the bar changes nothing there.
  const bool reversed = desc_.reversed && orientation != kCwMeterFilmStrip;
  if (valueHolder_) {
    int p = CwMeterSpanEnd(length, MapValue(valueHolder_->GetValue()));
    if (reversed)
      CwDrawMeterStrip(&local, orientation, ctx, &strip_, p, length);
    else
      CwDrawMeterStrip(&local, orientation, ctx, &strip_, 0, p);
  }
  if (desc_.peakLine && peakHolder_) {
    int q = CwMeterSpanEnd(length, MapValue(peakHolder_->GetValue()));
    // The one-pixel peak span sits just inside the lit side: below the position normally, above it
    // when reversed.
    if (reversed)
      CwDrawMeterStrip(&local, orientation, ctx, &strip_, q, q + 1);
    else
      CwDrawMeterStrip(&local, orientation, ctx, &strip_, q - 1, q);
  }
}

void CwMeterBar::OnNotify(const CwEvent* event) {
  CwViewContainer::OnNotify(event);
  if (event && event->code == CwNotifyIdle) Invalidate();
}
