/*
 * The constructor builds the knob and the value read-out as children, placed from the descriptor's
 * layout table by id with fixed fallbacks. It links the knob to the control and binds the control
 * to its parameter. Changes from SetValue, from enabling and from typed entry end in
 * UpdateValueText, which asks the frame's parameter interface for the value text. The interface is
 * reached through the frame, so the read-out stays empty until a frame holds one; OnOpen fills it
 * then.
 */
#include "gui/CwKnobCtl.h"

#include "gui/CwEditText.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwKnob.h"
#include "gui/CwLayoutEntry.h"
#include "gui/CwParamIFace.h"
#include "gui/CwStaticText.h"
#include "gui/CwTypedEntry.h"

namespace {

// Height of the fallback read-out strip, and of the gap left above the knob.
constexpr int kFallbackTextHeight = 15;
// The read-out's capacity; UpdateValueText's buffer adds one for the terminator.
constexpr int kValueTextMax = 63;

const CwLayoutEntry* FindEntry(int id, const CwLayoutEntry* table, int count) {
  // The search only reads the table, so casting away const to fit its signature leaves the static
  // layout unchanged.
  return CwFindLayoutEntry(id, const_cast<CwLayoutEntry*>(table), count);
}

}  // namespace

const CwLayoutEntry gCwKnobCtlLayout[2] = {
    {kCwLayoutKnob, "Knob", {0, 0, 44, 36}},
    {kCwLayoutValueText, "Value", {0, 35, 44, 48}},
};

const CwKnobCtlDesc gCwKnobCtlDesc = {
    &gCwKnobDesc,       gCwKnobCtlLayout,       2, kCwLayoutKnob, kCwLayoutValueText, kCwCtlTypedValues,
    "Vornhelm_STANDARDS_displayfont_blue.png", kCwSelectionFontImage, &kCwDisplayFontWidths,
};

CwKnobCtl::CwKnobCtl(const CwRect* rect, int paramIndex, const CwKnobCtlDesc* desc) : CwViewContainer(rect) {
  CwKnobCtlDesc d{};
  if (desc) d = *desc;
  knobDesc_ = d.knobDesc;
  flags_ = d.flags;
  int width = rect_.right - rect_.left;
  int height = rect_.bottom - rect_.top;

  // Example: a control 44 by 48 without a knob entry places the knob from y 15 to 33 and the
  // read-out from 33 to 48.
  CwRect knobRect{0, kFallbackTextHeight, width, height - kFallbackTextHeight};
  if (const CwLayoutEntry* e = FindEntry(d.knobId, d.layout, d.layoutCount)) knobRect = e->rect;
  CwRect textRect{0, height - kFallbackTextHeight, width, height};
  if (const CwLayoutEntry* e = FindEntry(d.textId, d.layout, d.layoutCount)) textRect = e->rect;

  knob_ = new CwKnob(&knobRect, knobDesc_);
  knob_->SetLinked(1, this);
  AddChild(knob_);
  if (flags_ & kCwCtlTypedValues)
    valueText_ = new CwEditText(&textRect, d.fontImage, d.selectionFontImage, d.widths, "Value", kValueTextMax);
  else
    valueText_ = new CwStaticText(&textRect, d.fontImage, d.widths, "Value", kValueTextMax, nullptr, 0);
  valueText_->SetAlign(kCwTextAlignCentred);
  AddChild(valueText_);
  Bind(0, 0, paramIndex, 1);
}

void CwKnobCtl::Draw(CwDrawContext* ctx) { CwViewContainer::Draw(ctx); }

int CwKnobCtl::OnMouseDown(int pt[2]) {
  if (!enabled_) return 1;
  // The knob measures its drag from the press point, and its captured moves arrive in its own
  // coordinates: the press must be in them too, or the knob would jump on the first move.
  CwRect knobRect;
  knob_->GetRect(&knobRect);
  int local[2] = {pt[0] - knobRect.left, pt[1] - knobRect.top};
  return knob_->OnMouseDown(local);
}

void CwKnobCtl::OnOpen() {
  CwFrame* frame = FindFrame();
  if (paramIndex_ >= 0 && frame && frame->GetParamIFace()) UpdateValueText();
}

int CwKnobCtl::SetValue(float value, int notify) {
  if (!enabled_) return 0;
  if (CwCtlView::SetValue(value, notify)) UpdateValueText();
  return 1;
}

void CwKnobCtl::SetEnabled(int enabled) {
  // An unchanged state returns early, without rewriting the read-out.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  knob_->SetEnabled(enabled);
  UpdateValueText();
}

void CwKnobCtl::OnChildNotify(const CwEvent* event) {
  if (!CwIsTypedEntryEnd(event, valueText_)) return;
  CwCommitTypedEntry(this, valueText_);
  // After the commit the read-out shows the parameter's own formatted text instead of what was
  // typed.
  UpdateValueText();
}

void CwKnobCtl::UpdateValueText() {
  char text[kValueTextMax + 1] = "";
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (enabled_ && paramIndex_ >= 0 && params) {
    params->GetValueText(paramIndex_, text, sizeof text);
    text[kValueTextMax] = '\0';
  }
  valueText_->SetText(enabled_ ? text : kCwNotAvailableText);
  Invalidate();
}
