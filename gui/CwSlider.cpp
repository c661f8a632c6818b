/*
 * Moves a thumb image along the view to set a normalised value. A press sends the optional press
 * notification, applies the frame's reset click, records a reference point and value, and starts a
 * drag. Each move then sets the value from the pointer's offset to that reference, scaled by the
 * view's length and by the fine factor while the frame reports fine adjust. Release sends the
 * release notification, ends the drag and runs one last move. Draw places the thumb through
 * ValueToPos, using a faded copy while disabled.
 */
#include "gui/CwSlider.h"

#include <algorithm>

#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwSharedResources.h"
#include "gui/CwViewContainer.h"

const CwSliderDesc gCwSliderDesc = {0, "Vornhelm_STANDARD_meterslider_L.png", 0.1f};

namespace {

// Alpha of the disabled thumb.
constexpr int kDimmedPercent = 35;

}  // namespace

CwSlider::CwSlider(const CwRect* rect, const CwSliderDesc* desc) : CwCtlView(rect, 0) {
  if (desc) {
    flags_ = desc->flags;
    image_ = desc->image;
    fineFactor_ = desc->fineFactor;
  }
  if (image_) {
    thumb_.Load(image_);
    dimmedThumb_.Load(image_);
  }
  SetTouchCapable(1);
}

CwSlider::~CwSlider() {
  thumb_.Free();
  dimmedThumb_.Free();
}

void CwSlider::ValueToPos(float value, int out[2]) const {
  float a = (flags_ & kCwSliderInverted) ? 1.0f - value : value;
  // std::clamp returns a NaN unchanged because both of its comparisons fail, so the next line
  // turns it into 0.
  a = std::clamp(a, 0.0f, 1.0f);
  if (!(a >= 0.0f)) a = 0.0f;  // not a number
  if (flags_ & kCwSliderHorizontal) {
    out[0] = static_cast<int>(a * static_cast<float>(rect_.Width()));
    out[1] = 0;
  } else {
    out[0] = 0;
    // The thumb travels over the height less its own height. With a view 87 high and a thumb 7
    // high, value 0.25 gives y = 80 * 0.75 = 60, and value 1 gives y = 0.
    out[1] = static_cast<int>(static_cast<float>(rect_.Height() - thumb_.height) * (1.0f - a));
  }
}

void CwSlider::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  CwBitmap* thumb = &thumb_;
  if (enabled_) {
    // Only an enabled slider records its value, so a disabled one keeps drawing where it last
    // stood even if the value changes.
    lastDrawnValue_ = GetValue();
  } else {
    // The disabled look is made once, on a private copy of the image.
    if (!dimmedMade_) {
      ctx->FadeBitmap(&dimmedThumb_, nullptr, nullptr, kDimmedPercent);
      dimmedMade_ = 1;
    }
    thumb = &dimmedThumb_;
  }
  int pos[2];
  ValueToPos(lastDrawnValue_, pos);
  CwRect dest{pos[0], pos[1], pos[0] + thumb->width, pos[1] + thumb->height};
  CwPoint src{0, 0};
  ctx->DrawBitmap(thumb, &dest, &src, 100);
}

void CwSlider::DrawBackground(CwDrawContext*) {}

int CwSlider::IsFine() const {
  CwFrame* frame = FindFrame();
  return frame ? frame->IsFineAdjust(0) : 0;
}

void CwSlider::TakeReference(const int pt[2], int fine) {
  dragStartX_ = pt[0];
  dragStartY_ = pt[1];
  dragStartValue_ = GetValue();
  fineState_ = fine;
}

void CwSlider::SendNotify(int code) {
  if (!(flags_ & kCwSliderNotifyPress) || !parent_) return;
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = code;
  event.arg = msgArg_;
  event.sender = static_cast<CwView*>(this);
  parent_->SendUp(&event);
}

int CwSlider::OnMouseDown(int pt[2]) {
  if (enabled_) {
    SendNotify(CwNotifySliderPress);
    CwFrame* frame = FindFrame();
    if (frame && frame->IsResetClick()) ResetToDefault();
  }
  // Also after a reset and while disabled: the press is a drag that the host sees as a
  // gesture until the release.
  TakeReference(pt, IsFine());
  BeginDrag();
  gCwHandCursor.Apply();
  return 1;
}

int CwSlider::OnMouseMove(int pt[2]) {
  if (!enabled_ || !HasCapture()) return CwView::OnMouseMove(pt);
  int fine = IsFine();
  // Switching the modifier mid-drag continues from where the slider is, so it never jumps.
  if (fine != fineState_) TakeReference(pt, fine);
  float factor = fine ? fineFactor_ : 1.0f;
  float d;
  if (flags_ & kCwSliderHorizontal) {
    // An empty view would divide by zero, so the move is taken and ignored.
    if (rect_.Width() <= 0) return 1;
    // Moving right makes d negative, so the value rises unless the slider is inverted.
    d = factor * static_cast<float>(dragStartX_ - pt[0]) / static_cast<float>(rect_.Width());
  } else {
    if (rect_.Height() <= 0) return 1;
    // A drag over the full height changes the value by 1, or by 0.1 with a fine factor of 0.1. For
    // example, moving down 87 pixels on an 87-high slider takes 1 to 0 when not inverted.
    d = factor * static_cast<float>(pt[1] - dragStartY_) / static_cast<float>(rect_.Height());
  }
  float value = (flags_ & kCwSliderInverted) ? dragStartValue_ + d : dragStartValue_ - d;
  SetValue(std::clamp(value, 0.0f, 1.0f), 1);
  return 1;
}

int CwSlider::OnMouseUp(int pt[2]) {
  if (HasCapture()) {
    SendNotify(CwNotifySliderRelease);
    EndDrag();
    // EndDrag has released the capture, so this move goes to the base handler rather than changing
    // the value.
    OnMouseMove(pt);
  }
  return 1;
}

void CwSlider::SetEnabled(int enabled) { enabled_ = enabled; }
