/*
 * Implements the probe views. The fader turns pointer moves during a drag into a normalised
 * parameter value, and the entry collects typed text and hands it to the frame's parameter
 * interface on Enter. The factory puts both, with a plain lamp, into one frame. Each override
 * calls the ProbeView base first, so every event is logged before the view acts on it.
 */
#include "tests/shells/vst/VstProbeEditor.h"

#include "gui/CwParamIFace.h"

namespace {

constexpr int kFaderSteps = 128;  // the fader's height in pixels

}  // namespace

ProbeFader::ProbeFader(CallLog* log) : ProbeView("fader", kProbeFaderRect, log, kProbeFaderColour) {
  press = ProbePress::Drag;
  logMovesOnlyWhileCapturing = true;
  SetTouchCapable(1);
  Bind(0, 0, kProbeFaderParam, 1);
}

int ProbeFader::OnMouseMove(int pt[2]) {
  ProbeView::OnMouseMove(pt);
  // Moves without capture are only logged and never set a value.
  if (!HasCapture()) return 1;
  // Steps are 128 minus y, clamped to 0..128: y 64 gives 0.5, y -5 gives 1.
  int steps = kFaderSteps - pt[1];
  steps = steps < 0 ? 0 : steps > kFaderSteps ? kFaderSteps : steps;
  SetValue(static_cast<float>(steps) / kFaderSteps, 1);
  return 1;
}

ProbeEntry::ProbeEntry(CallLog* log) : ProbeView("entry", kProbeEntryRect, log, kProbeEntryColour) {
  press = ProbePress::TakeFocus;
  SetFocusable(1);
}

int ProbeEntry::OnKeyDown(int key) {
  ProbeView::OnKeyDown(key);  // logs; Tab moves the focus on (here: lets go, the only one)
  if (key >= 32 && key <= 126) {
    text_ += static_cast<char>(key);
  } else if (key == CwKeyBackspace) {
    if (!text_.empty()) text_.pop_back();
  } else if (key == CwKeyEnter) {
    CwFrame* frame = GetFrame();
    // Enter with empty text sets nothing but still lets go.
    if (!text_.empty() && frame && frame->GetParamIFace())
      frame->GetParamIFace()->SetValueFromText(kProbeEntryParam, text_.c_str());
    LetGo();
  } else if (key == CwKeyEscape) {
    LetGo();
  }
  return 1;
}

void ProbeEntry::OnNotify(const CwEvent* event) {
  lastNotify = *event;
  ProbeView::OnNotify(event);
  // As a text view hands its colours to the shell's hidden text entry.
  if (event->type == CwEventNotify && event->code == CwNotifyEditColor)
    const_cast<CwEvent*>(event)->arg = kProbeEditBrush;
}

void ProbeEntry::LetGo() {
  text_.clear();
  // Focus is cleared only while this entry holds it.
  if (CwFrame* frame = GetFrame(); frame && frame->GetKeyFocus() == this) frame->SetKeyFocus(nullptr, 0);
}

CwFrame* NewVstProbeEditor(CallLog* log) {
  auto* frame = new ProbeFrame(CwRect{0, 0, kProbeWidth, kProbeHeight}, log, kProbeBackground);
  frame->AddChild(new ProbeFader(log));
  frame->AddChild(new ProbeEntry(log));
  frame->AddChild(new ProbeView("lamp", kProbeLampRect, log, kProbeLampColour));
  return frame;
}
