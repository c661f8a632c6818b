/*
 * A vertical drag turns the knob: the press records the pointer's y and the value, and each
 * captured move sets the start value less the y offset, scaled by the drag distance and, with the
 * fine modifier, the fine factor. The drawn frame is the value's share of the strip's frames. Each
 * constructor loads the shared strip, and the last destructor frees it.
 */
#include "gui/CwKnob.h"

#include <algorithm>
#include <cmath>

#include "gui/CwDrawContext.h"
#include "gui/CwFrame.h"
#include "gui/CwSharedResources.h"

const CwKnobDesc gCwKnobDesc = {24, "Vornhelm_STANDARDS_dial.png", 100, 0.05f, 131, 36};

namespace {

// Knobs alive now; the shared strip is freed when this count returns to zero.
int gLiveKnobs = 0;

}  // namespace

CwKnob::CwKnob(const CwRect* rect, const CwKnobDesc* desc) : CwCtlView(rect, 0), desc_{} {
  if (desc) desc_ = *desc;
  frameCount_ = desc_.frameCount;
  if (desc_.image) gCwKnobStrip.Load(desc_.image);
  SetTouchCapable(1);
  ++gLiveKnobs;
}

CwKnob::~CwKnob() {
  if (--gLiveKnobs == 0) gCwKnobStrip.Free();
}

int CwKnob::LiveCount() { return gLiveKnobs; }

int CwKnob::GetFrameIndex() {
  if (frameCount_ <= 1) return 0;
  // Example: value 0.5 with 131 frames gives 65.0, frame 65, drawn from y 65 x 36 = 2340.
  float position = GetValue() * static_cast<float>(frameCount_ - 1);
  // A value outside 0..1 (a knob bound in units by mistake) shows an end frame instead of
  // reading outside the strip.
  if (!(position > 0.0f)) return 0;
  // The negated test above also sends NaN to frame 0; this one caps at the last frame.
  if (position >= static_cast<float>(frameCount_ - 1)) return frameCount_ - 1;
  return static_cast<int>(position);
}

void CwKnob::Draw(CwDrawContext* ctx) {
  if (!ctx || !enabled_) return;
  CwRect local;
  GetLocalRect(&local);
  CwPoint src{0, GetFrameIndex() * desc_.frameHeight};
  ctx->DrawBitmap(&gCwKnobStrip, &local, &src, 100);
}

int CwKnob::IsFine() const {
  CwFrame* frame = FindFrame();
  return frame ? frame->IsFineAdjust(0) : 0;
}

void CwKnob::TakeReference(int y, int fine) {
  dragStartY_ = y;
  dragStartValue_ = GetValue();
  fineState_ = fine;
}

int CwKnob::OnMouseDown(int pt[2]) {
  if (!enabled_) return 1;
  CwFrame* frame = FindFrame();
  if (frame && frame->IsResetClick()) {
    ResetToDefault();
    return 1;
  }
  TakeReference(pt[1], IsFine());
  BeginDrag();
  gCwSizingCursor.Apply();
  return 1;
}

int CwKnob::OnMouseMove(int pt[2]) {
  gCwSizingCursor.Apply();
  if (!enabled_ || !HasCapture()) return 1;
  int fine = IsFine();
  // Switching the modifier mid-drag continues from where the knob is, so it never jumps.
  if (fine != fineState_) TakeReference(pt[1], fine);
  if (desc_.dragDistance <= 0) return 1;
  float factor = fine ? desc_.fineFactor : 1.0f;
  // Screen y grows downward, so moving up 50 pixels with a drag distance of 100 adds 0.5, or 0.025
  // with the fine factor 0.05.
  float value = dragStartValue_ -
                static_cast<float>(pt[1] - dragStartY_) * factor / static_cast<float>(desc_.dragDistance);
  SetValue(std::clamp(value, 0.0f, 1.0f), 1);
  return 1;
}

int CwKnob::OnMouseUp(int pt[2]) {
  if (HasCapture()) {
    EndDrag();
    OnMouseMove(pt);
  }
  return 1;
}
