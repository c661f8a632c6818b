#include "gui/CwTypedEntry.h"

#include <cstring>

#include "gui/CwCtlView.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwParamIFace.h"
#include "gui/CwStaticText.h"

namespace {

constexpr int kTypedTextMax = 63;

}  // namespace

bool CwIsTypedEntryEnd(const CwEvent* event, const CwStaticText* text) {
  return event && text && event->type == CwEventNotify && event->code == CwNotifyFocusOut &&
         event->sender == static_cast<const void*>(static_cast<const CwView*>(text));
}

void CwCommitTypedEntry(CwCtlView* control, CwStaticText* text) {
  if (!control || !text || !control->IsEnabled()) return;
  int index = control->GetParamIndex(0);
  if (index < 0) return;
  CwFrame* frame = control->FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (!params) return;
  char typed[kTypedTextMax + 1];
  text->GetText(typed, kTypedTextMax);
  const bool escaped = std::memcmp(typed, kCwEscapeMarker, sizeof kCwEscapeMarker) == 0;
  if (!escaped) params->SetValueFromText(index, typed);
  control->RefreshFromParam();
  // The text set the parameter once, as one edit: pushing the value read back would give the
  // host a second edit of the same value.
  if (!escaped) control->AnnounceValueChange();
}
