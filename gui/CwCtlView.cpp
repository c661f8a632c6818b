/*
 * Keeps a control's value and moves it between the view, the plug-in's parameter interface
 * (reached through the frame FindFrame returns) and other views. A user change calls SetValue with
 * notify; ValueChanged then writes the parameter, and AnnounceValueChange broadcasts the change
 * through the frame and sends the control's message up. Other bound views answer the broadcast in
 * OnNotify by re-reading the parameter with notification off, so the change does not echo back. A
 * linked control forwards GetValue and SetValue to its owner.
 */
#include "gui/CwCtlView.h"

#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwParamIFace.h"
#include "gui/CwViewContainer.h"

namespace {

CwParamIFace* ParamsOf(const CwView* view) {
  CwFrame* frame = view->FindFrame();
  // Null without a frame, so every parameter read or write is skipped for a view not yet attached.
  return frame ? frame->GetParamIFace() : nullptr;
}

}  // namespace

CwCtlView::CwCtlView(const CwRect* rect, int isContainer) : CwView(rect, isContainer) {}

void CwCtlView::OnNotify(const CwEvent* event) {
  if (!event) return;
  if (event->code == CwNotifyRefreshAll) {
    RefreshFromParam();
  } else if (event->code == CwNotifyParamChanged) {
    // The sender was stored as a CwView*, so this view is cast the same way before the pointers
    // are compared.
    if (event->arg == paramIndex_ && event->sender != static_cast<void*>(static_cast<CwView*>(this)))
      RefreshFromParam();
  }
}

int CwCtlView::GetEditParams(int* indices, int* inoutCount) {
  if (!touchCapable_ || !indices || !inoutCount) return 0;
  int index = GetParamIndex(1);
  // Needs room for at least one index; an unbound chain (-1) answers nothing.
  if (index < 0 || *inoutCount <= 0) return 0;
  indices[0] = index;
  *inoutCount = 1;
  return 1;
}

int CwCtlView::GetParamIndex(int inherit) {
  if (paramIndex_ >= 0) return paramIndex_;
  // Walks up parents until one is bound; -1 when none is.
  if (inherit && parent_) return parent_->GetParamIndex(inherit);
  return paramIndex_;
}

void CwCtlView::Bind(int msgId, int msgArg, int paramIndex, int normalized) {
  msgId_ = msgId;
  msgArg_ = msgArg;
  paramIndex_ = paramIndex;
  normalized_ = normalized;
}

float CwCtlView::GetValue() {
  // A disabled control reads as 0, so a disabled button draws state 0.
  if (!enabled_) return 0.0f;
  if (linked_ && linkedOwner_) return linkedOwner_->GetValue();
  return value_;
}

int CwCtlView::SetValue(float value, int notify) {
  if (linked_ && linkedOwner_) return linkedOwner_->SetValue(value, notify);
  // An exact float comparison: an equal value neither notifies nor invalidates.
  if (value == value_) return 0;
  value_ = value;
  if (notify) ValueChanged();
  Invalidate();
  return 1;
}

void CwCtlView::ValueChanged() {
  if (paramIndex_ >= 0) {
    if (CwParamIFace* params = ParamsOf(this)) {
      if (normalized_)
        params->SetNormalized(paramIndex_, value_);
      else
        params->SetValue(paramIndex_, value_);
    }
  }
  AnnounceValueChange();
}

void CwCtlView::AnnounceValueChange() {
  if (paramIndex_ >= 0) {
    if (CwFrame* frame = FindFrame()) frame->BroadcastParamChanged(paramIndex_, this);
  }
  if (msgId_ != 0 && parent_) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = msgId_;
    event.arg = msgArg_;
    event.sender = static_cast<CwView*>(this);
    parent_->SendUp(&event);
  }
}

void CwCtlView::RefreshFromParam() {
  if (paramIndex_ < 0) return;
  CwParamIFace* params = ParamsOf(this);
  if (!params) return;
  float value = normalized_ ? params->GetNormalized(paramIndex_) : params->GetValue(paramIndex_);
  SetValue(value, 0);
}

void CwCtlView::ResetToDefault() {
  if (paramIndex_ < 0) {
    if (parent_) parent_->ResetToDefault();
    return;
  }
  CwParamIFace* params = ParamsOf(this);
  if (!params) return;
  // The default is written in units; a normalised control then reads it back in its own scale
  // before storing it with notification.
  float value = params->GetDefaultValue(paramIndex_);
  params->SetValue(paramIndex_, value);
  if (normalized_) value = params->GetNormalized(paramIndex_);
  SetValue(value, 1);
}

void CwCtlView::SetParamIndex(int index) {
  paramIndex_ = index;
  // The new binding is shown at once.
  RefreshFromParam();
}

void CwCtlView::SetEnabled(int enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Invalidate();
}

void CwCtlView::SetLinked(int linked, CwViewContainer* owner) {
  linked_ = linked;
  linkedOwner_ = owner;
}
