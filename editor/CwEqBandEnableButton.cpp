#include "editor/CwEqBandEnableButton.h"

#include "effect/KvParamIndex.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwParamIFace.h"

CwEqBandEnableButton::CwEqBandEnableButton(const CwRect* rect, const CwButtonDesc* desc) : CwButton(rect, desc) {}

void CwEqBandEnableButton::ValueChanged() {
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (paramIndex_ >= 0 && frame) {
    if (params) {
      if (static_cast<int>(params->GetValue(paramIndex_)) != kBandOff)
        params->SetValue(paramIndex_, value_ != 0.0f ? kBandOn : kBandBypass);
      else
        value_ = 0.0f;  // an Off band stays off, and the button says so
    }
    frame->BroadcastParamChanged(paramIndex_, this);
  } else if (paramIndex_ < 0) {
    value_ = 1.0f;  // no band (a side-chain tab): nothing can be bypassed, the button says so
  }
  if (msgId_ != 0 && parent_) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = msgId_;
    event.arg = msgArg_;
    event.sender = this;
    parent_->SendUp(&event);
  }
}

void CwEqBandEnableButton::RefreshFromParam() {
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (paramIndex_ < 0 || !params) return;
  SetValue(static_cast<int>(params->GetValue(paramIndex_)) == kBandOn ? 1.0f : 0.0f, 0);
}

void CwEqBandEnableButton::ResetToDefault() {
  if (paramIndex_ < 0) {
    CwButton::ResetToDefault();
    return;
  }
  SetValue(1.0f, 1);
}

void CwEqBandEnableButton::DrawState(CwDrawContext* ctx, int state) {
  // The strip's first frame is its unlit look.
  CwButton::DrawState(ctx, IsEnabled() ? state : 0);
}
