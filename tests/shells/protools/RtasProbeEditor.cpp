/*
 * Builds a small editor of logging probe views for the shell's tests and a process whose editor
 * frame is that editor. Each probe forwards its events to ProbeView first, so the call is logged
 * before the probe's own handling. The knob and switch write their bound parameter through
 * SetValue. The entry writes its parameter through the frame's parameter interface.
 * NewRtasProbeEditor assembles the view tree, and RtasProbeProcess builds it with the one shared
 * log and the images-missing flag as they stand at that moment.
 */
#include "tests/shells/protools/RtasProbeEditor.h"

#include <algorithm>
#include <new>

#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "gui/CwBitmap.h"
#include "gui/CwParamIFace.h"

namespace {

// Read only when RtasProbeProcess builds a frame, so a change affects only frames built
// afterwards.
bool gImagesMissing = false;

// Null while the view has no frame or the frame has no parameter interface; every caller checks.
CwParamIFace* ParamsOf(CwView* view) {
  CwFrame* frame = view->GetFrame();
  return frame ? frame->GetParamIFace() : nullptr;
}

}  // namespace

ProbeKnob::ProbeKnob(CallLog* log) : ProbeView("knob", kProbeKnobRect, log, kProbeKnobColour) {
  press = ProbePress::Drag;
  logMovesOnlyWhileCapturing = true;
  SetTouchCapable(1);
  Bind(0, 0, kProbeKnobParam, 0);
}

int ProbeKnob::OnMouseMove(int pt[2]) {
  ProbeView::OnMouseMove(pt);
  CwParamIFace* params = ParamsOf(this);
  // Moves without capture are still logged by the base call above, but change nothing.
  if (!HasCapture() || !params || !params->GetEffect()) return 1;
  float min = 0.0f;
  float max = 0.0f;
  params->GetEffect()->GetMin(kProbeKnobParam, &min);
  params->GetEffect()->GetMax(kProbeKnobParam, &max);
  // pt[1] of 0 gives 64 steps (the maximum) and 64 gives 0 (the minimum). 16 gives 48 steps, min +
  // 0.75 * (max - min). Heights above 0 or below 64 clamp to the ends.
  const int steps = std::clamp(kProbeKnobSteps - pt[1], 0, kProbeKnobSteps);
  SetValue(min + (max - min) * static_cast<float>(steps) / kProbeKnobSteps, 1);
  return 1;
}

ProbeSwitch::ProbeSwitch(CallLog* log) : ProbeView("switch", kProbeSwitchRect, log, 0xC06020) {
  Bind(0, 0, kProbeSwitchParam, 0);
}

int ProbeSwitch::OnMouseDown(int pt[2]) {
  ProbeView::OnMouseDown(pt);
  // Flips 0 and 1; any other value is mirrored, 0.25 becoming 0.75.
  SetValue(1.0f - GetValue(), 1);
  return 1;
}

ProbeEntry::ProbeEntry(CallLog* log) : ProbeView("entry", kProbeEntryRect, log, 0xC0C0C0) {
  press = ProbePress::TakeFocus;
  SetFocusable(1);
}

int ProbeEntry::OnKeyDown(int key) {
  // The base call sits inside each accepted branch, so a rejected key leaves no log entry.
  if ((key >= '0' && key <= '9') || key == '-' || key == '.') {
    ProbeView::OnKeyDown(key);
    text_ += static_cast<char>(key);
    return 1;
  }
  switch (key) {
    case CwKeyBackspace:
      ProbeView::OnKeyDown(key);
      if (!text_.empty()) text_.pop_back();
      return 1;
    case CwKeyEnter:
      ProbeView::OnKeyDown(key);
      // Empty text sends nothing, but the focus is still let go below.
      if (CwParamIFace* params = ParamsOf(this); params && !text_.empty())
        params->SetValueFromText(kProbeEntryParam, text_.c_str());
      LetGo();
      return 1;
    case CwKeyEscape:
      ProbeView::OnKeyDown(key);
      LetGo();
      return 1;
    default:
      return 0;
  }
}

// Clears the text and drops the keyboard focus only if this entry holds it, leaving another view's
// focus untouched.
void ProbeEntry::LetGo() {
  text_.clear();
  if (CwFrame* frame = GetFrame(); frame && frame->GetKeyFocus() == this) frame->SetKeyFocus(nullptr, 0);
}

ProbeEditorFrame::ProbeEditorFrame(CallLog* log)
    : ProbeFrame(CwRect{0, 0, kProbeWidth, kProbeHeight}, log, kProbeBackground) {}

void ProbeEditorFrame::OnOpenFrame() {
  ProbeFrame::OnOpenFrame();
  CwParamIFace* params = GetParamIFace();
  // With no parameter interface presetMgr becomes null and the manager is not pointed at this
  // frame.
  presetMgr = params ? params->GetPresetMgr() : nullptr;
  if (presetMgr) {
    presetMgr->SetFrame(this);
    presetMgr->SetTarget(params);
  }
}

// The caller owns the returned frame; the children are handed to the frame and the label to the
// strip.
CwFrame* NewRtasProbeEditor(CallLog* log, bool missingImage) {
  auto* frame = new ProbeEditorFrame(log);
  frame->AddChild(new ProbeKnob(log));
  frame->AddChild(new ProbeSwitch(log));
  frame->AddChild(new ProbeEntry(log));
  auto* strip = new ProbeContainer("strip", kProbeStripRect, log, 0x404040);
  strip->Bind(0, 0, kProbeStripParam, 0);
  strip->AddChild(new ProbeView("label", kProbeLabelRect, log, 0x808080));
  frame->AddChild(strip);
  frame->AddChild(new ProbeView("lamp", kProbeLampRect, log, kProbeLampColour));
  if (missingImage) {
    // The image stays unused: only the failed load matters.
    CwBitmap image;
    // The bitmap goes out of scope right after the load, so only the load attempt has any effect.
    image.Load("KvProbeMissing.png");
  }
  return frame;
}

CallLog& RtasProbeLog() {
  // Created on first call and shared by every probe frame in the program until it ends.
  static CallLog log;
  return log;
}

void SetRtasProbeImagesMissing(bool missing) { gImagesMissing = missing; }

CwFrame* RtasProbeProcess::NewEditorFrame() { return NewRtasProbeEditor(&RtasProbeLog(), gImagesMissing); }

// Returns null instead of throwing if allocation fails.
CEffectProcess* NewRtasProbeProcess() { return new (std::nothrow) RtasProbeProcess(); }
