/*
 * Builds a container of one or two linked sliders and an optional value text from a descriptor,
 * then binds it to a parameter. Each part is placed by looking up its id in the layout, with a
 * fallback rect when the id has no entry. The value text shows the parameter interface's text for
 * the bound parameter. It is refreshed on open, on each value change the base accepts, on each
 * change of enabled state and after a typed entry is committed; it is blank while disabled or
 * unbound.
 */
#include "gui/CwSliderCtl.h"

#include "gui/CwEditText.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwLayoutEntry.h"
#include "gui/CwParamIFace.h"
#include "gui/CwSlider.h"
#include "gui/CwStaticText.h"
#include "gui/CwTypedEntry.h"

namespace {

// With an 87-high control and a value text, the fallback slider covers rows 0..72 and the text
// covers 72..87.
constexpr int kFallbackTextHeight = 15;
// This serves both as the maximum length of the text view and as the read-out buffer size less its
// terminator.
constexpr int kValueTextMax = 63;

const CwLayoutEntry* FindEntry(int id, const CwLayoutEntry* table, int count) {
  return CwFindLayoutEntry(id, const_cast<CwLayoutEntry*>(table), count);
}

}  // namespace

const CwLayoutEntry gCwSliderCtlLayout[1] = {
    {kCwLayoutSlider, "Slider", {0, 0, 14, 87}},
};

// textId is 0, so this control gets no read-out, and the constructor never uses the typed-values
// flag or the font images.
const CwSliderCtlDesc gCwSliderCtlDesc = {
    &gCwSliderDesc,    nullptr, gCwSliderCtlLayout,
    1,                 kCwLayoutSlider,
    0,                 0,
    kCwCtlTypedValues, "Vornhelm_STANDARDS_displayfont_blue.png",
    kCwSelectionFontImage, &kCwDisplayFontWidths,
};

CwSliderCtl::CwSliderCtl(const CwRect* rect, int paramIndex, const CwSliderCtlDesc* desc) : CwViewContainer(rect) {
  // A null descriptor leaves every field zero, giving one slider that fills the control, built
  // from a null slider descriptor, and no text.
  CwSliderCtlDesc d{};
  if (desc) d = *desc;
  firstSliderDesc_ = d.firstSliderDesc;
  flags_ = d.flags;
  int width = rect_.right - rect_.left;
  int height = rect_.bottom - rect_.top;
  bool hasText = d.textId != 0;

  CwRect sliderFallback{0, 0, width, hasText ? height - kFallbackTextHeight : height};
  auto placed = [&](int id, const CwRect& fallback) {
    const CwLayoutEntry* e = FindEntry(id, d.layout, d.layoutCount);
    return e ? e->rect : fallback;
  };

  CwRect firstRect = placed(d.firstSliderId, sliderFallback);
  firstSlider_ = new CwSlider(&firstRect, d.firstSliderDesc);
  firstSlider_->SetLinked(1, this);
  AddChild(firstSlider_);
  if (d.secondSliderId != 0) {
    CwRect secondRect = placed(d.secondSliderId, sliderFallback);
    secondSlider_ = new CwSlider(&secondRect, d.secondSliderDesc);
    secondSlider_->SetLinked(1, this);
    AddChild(secondSlider_);
  }
  if (hasText) {
    CwRect textRect = placed(d.textId, CwRect{0, height - kFallbackTextHeight, width, height});
    if (flags_ & kCwCtlTypedValues)
      valueText_ = new CwEditText(&textRect, d.fontImage, d.selectionFontImage, d.widths, "Value", kValueTextMax);
    else
      valueText_ = new CwStaticText(&textRect, d.fontImage, d.widths, "Value", kValueTextMax, nullptr, 0);
    valueText_->SetAlign(kCwTextAlignCentred);
    AddChild(valueText_);
  }
  Bind(0, 0, paramIndex, 1);
}

void CwSliderCtl::DrawBackground(CwDrawContext*) {}

void CwSliderCtl::OnOpen() {
  CwFrame* frame = FindFrame();
  if (paramIndex_ >= 0 && frame && frame->GetParamIFace()) UpdateValueText();
}

int CwSliderCtl::SetValue(float value, int notify) {
  // The read-out is rebuilt only when the base reports a change; the result is 1 either way.
  if (CwCtlView::SetValue(value, notify)) UpdateValueText();
  return 1;
}

void CwSliderCtl::SetEnabled(int enabled) {
  // Setting the current state again does nothing, so no redraw or text refresh happens.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  firstSlider_->SetEnabled(enabled);
  if (secondSlider_) secondSlider_->SetEnabled(enabled);
  // The sliders store the flag without a redraw; the faded thumb should show at once.
  Invalidate();
  UpdateValueText();
}

void CwSliderCtl::OnChildNotify(const CwEvent* event) {
  // Only the end of a typed entry in this control's own value text is handled.
  if (!CwIsTypedEntryEnd(event, valueText_)) return;
  CwCommitTypedEntry(this, valueText_);
  // The text is rewritten after the commit so that the read-out shows the parameter's own text
  // rather than what was typed.
  UpdateValueText();
}

void CwSliderCtl::UpdateValueText() {
  if (!valueText_) return;
  char text[kValueTextMax + 1] = "";
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (enabled_ && paramIndex_ >= 0 && params) {
    params->GetValueText(paramIndex_, text, sizeof text);
    // The last byte is forced to zero so the text ends terminated whatever the interface wrote.
    text[kValueTextMax] = '\0';
  }
  valueText_->SetText(text);
  valueText_->Invalidate();
}
