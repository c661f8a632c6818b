/*
 * Turns mouse input into value steps of a CwCtlView and draws the matching frame of its strip. A
 * button without press frames clicks at once on mouse down. With press frames, OnMouseDown starts
 * a drag, OnMouseMove tracks whether the pointer is inside (switching the pressed frame), and
 * OnMouseUp clicks only on a release inside. Click computes the next state, wrapping at both ends,
 * and stores it with notification, which pushes it to the parameter through CwCtlView.
 */
#include "gui/CwButton.h"

#include <cmath>

#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwSharedResources.h"
#include "gui/CwViewContainer.h"

namespace {

// The value truncated toward zero, safe for any float.
int Truncate(float value) {
  // NaN and infinities give 0, and magnitudes of 1e9 or more are capped, so the cast below always
  // stays within int.
  if (!std::isfinite(value)) return 0;
  if (value >= 1e9f) return 1000000000;
  if (value <= -1e9f) return -1000000000;
  return static_cast<int>(value);
}

bool Contains(const CwRect& r, const int pt[2]) {
  return pt[0] >= r.left && pt[0] < r.right && pt[1] >= r.top && pt[1] < r.bottom;
}

// How much of a disabled button's frame shows over what lies beneath it.
constexpr int kDisabledPercent = 40;

}  // namespace

CwButton::CwButton(const CwRect* rect, const CwButtonDesc* desc) : CwCtlView(rect, 0), desc_{} {
  if (desc) desc_ = *desc;
  if (desc_.image) strip_.Load(desc_.image);
}

CwButton::~CwButton() { strip_.Free(); }

int CwButton::GetState() {
  // Example with 3 states: value 5.7 truncates to 5 and clamps to 2. With invert, value 0 shows
  // state 1 and any other value shows 0.
  int v = Truncate(GetValue());
  if (v > desc_.stateCount - 1) v = desc_.stateCount - 1;
  if (v < 0) v = 0;
  if (desc_.invert == 1) return v == 0 ? 1 : 0;
  return v;
}

void CwButton::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  DrawBackground(ctx);
  if (desc_.image) DrawState(ctx, GetState());
}

void CwButton::DrawState(CwDrawContext* ctx, int state) {
  if (!ctx) return;
  int rowsPerState = (desc_.flags & kCwButtonPressFrames) ? 2 : 1;
  // With press frames, state 1 held inside uses row 3 and is read from y = 3 × frameHeight.
  // Without them, row equals state.
  int row = state * rowsPerState + (inside_ ? 1 : 0);
  CwRect dest{0, 0, desc_.frameWidth, desc_.frameHeight};
  CwPoint src{0, row * desc_.frameHeight};
  if (enabled_)
    ctx->DrawBitmap(&strip_, &dest, &src, 100);
  else
    ctx->DrawBitmapDimmed(&strip_, &dest, &src, kDisabledPercent);
}

int CwButton::OnMouseDown(int*) {
  if (!enabled_) return 1;
  if (CwIsResetModifier()) {
    if (!(desc_.flags & kCwButtonNoReset)) ResetToDefault();
    return 1;
  }
  if (desc_.flags & kCwButtonPressFrames) {
    // Sampled at the press, because by the release that clicks, the right button is already up.
    rightPress_ = GetKeyState(VK_RBUTTON) < 0 ? 1 : 0;
    pressed_ = 1;
    inside_ = 1;
    Invalidate();
    BeginDrag();
  } else {
    Click();
  }
  return 1;
}

int CwButton::OnMouseMove(int pt[2]) {
  gCwArrowCursor.Apply();
  if (!pressed_) return 0;
  CwRect local;
  GetLocalRect(&local);
  int inside = Contains(local, pt) ? 1 : 0;
  if (inside != inside_) {
    inside_ = inside;
    Invalidate();
  }
  return 1;
}

int CwButton::OnMouseUp(int pt[2]) {
  if (!pressed_) return 0;
  CwRect local;
  GetLocalRect(&local);
  // Click runs while pressed_ and rightPress_ are still set, so a right-button press steps
  // backward.
  if (Contains(local, pt)) Click();
  // The pressed frame goes whatever the last move said: a release outside that no move
  // announced must not leave the button drawn pressed.
  if (inside_) {
    inside_ = 0;
    Invalidate();
  }
  pressed_ = 0;
  rightPress_ = 0;
  EndDrag();
  return 1;
}

int CwButton::StepsBackward() const {
  CwFrame* frame = FindFrame();
  // Fine adjust decides first; otherwise only a press-tracking right-button press steps backward.
  if (frame && frame->IsFineAdjust(0)) return 1;
  return pressed_ && rightPress_ ? 1 : 0;
}

void CwButton::Click() {
  int backward = StepsBackward();
  if (!(desc_.flags & kCwButtonMomentary)) {
    int states = desc_.stateCount > 0 ? desc_.stateCount : 1;
    // Example with 3 states: value 2 forward gives 3, which wraps to 0; value 0 backward gives -1,
    // which wraps to 2.
    int n = Truncate(GetValue()) + (backward ? -1 : 1);
    if (n < 0) n = states - 1;
    if (n >= states) n = 0;
    SetValue(static_cast<float>(n), 1);
  }
  // A one-state button cannot change its value but still pushes it and sends its message.
  if (desc_.stateCount <= 1) ValueChanged();
  if ((desc_.flags & kCwButtonStepNotify) && parent_) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyButtonStep;
    // 1 for a forward step, 0 for a backward one.
    event.arg = backward ? 0 : 1;
    event.sender = static_cast<CwView*>(this);
    parent_->SendUp(&event);
  }
}
