// A small editor of probe views for the Pro Tools shell's tests, until the product's editor is
// driven instead. Every view logs what it receives into a CallLog (see ProbeView.h) and fills
// its rect with its own colour, so a test reads both what happened and the screen.
//
//   frame 400 x 240, background 0x202020; when it opens it takes the instance's preset
//           manager as the product's preset frame does (presetMgr, and the manager's frame
//           and target).
//   "knob"  (20, 40)-(84, 104), 0x2060C0: bound in units to kProbeKnobParam, touch-capable;
//           a press starts a drag, and every move while dragging sets the value from the
//           pointer's height: the parameter's maximum at the top edge, its minimum at the
//           bottom, in 64 steps, clamped.
//   "switch" (120, 40)-(160, 80), 0xC06020: bound in units to kProbeSwitchParam; a click
//           sets it to 1 - its value.
//   "entry" (200, 40)-(380, 70), 0xC0C0C0: focusable; a press takes the keyboard focus.
//           Digits, '-' and '.' collect; Backspace drops the last; Enter sets kProbeEntryParam
//           from the text (SetValueFromText) and lets go of the focus; Escape lets go. It takes
//           those keys and leaves every other key (answers 0).
//   "strip" (20, 140)-(180, 220), 0x404040: a container bound to kProbeStripParam, holding
//           "label" (10, 10)-(90, 30), 0x808080, which is not bound.
//   "lamp"  (200, 120)-(380, 220), 0x30B040: a plain probe, not bound.
#pragma once

#include <string>

#include "effect/KvParamIndex.h"
#include "gui/CwEvent.h"
#include "shells/protools/CTemplateProcessAS.h"
#include "tests/support/CallLog.h"
#include "tests/support/ProbeView.h"

inline constexpr int kProbeKnobParam = KvDynIndex(kKvComp1, kDynThresh);
inline constexpr int kProbeSwitchParam = kKvEqEnable;
inline constexpr int kProbeEntryParam = kKvOutputLevel;
inline constexpr int kProbeStripParam = kKvEqGain;
inline constexpr int kProbeWidth = 400;
inline constexpr int kProbeHeight = 240;
inline constexpr CwRect kProbeKnobRect{20, 40, 84, 104};
inline constexpr CwRect kProbeSwitchRect{120, 40, 160, 80};
inline constexpr CwRect kProbeEntryRect{200, 40, 380, 70};
inline constexpr CwRect kProbeStripRect{20, 140, 180, 220};
inline constexpr CwRect kProbeLabelRect{10, 10, 90, 30};
inline constexpr CwRect kProbeLampRect{200, 120, 380, 220};
inline constexpr int kProbeKnobSteps = 64;
inline constexpr int64_t kProbeBackground = 0x202020;
inline constexpr int64_t kProbeKnobColour = 0x2060C0;
inline constexpr int64_t kProbeLampColour = 0x30B040;

class ProbeKnob : public ProbeView {
 public:
  explicit ProbeKnob(CallLog* log);
  int OnMouseMove(int pt[2]) override;
};

class ProbeSwitch : public ProbeView {
 public:
  explicit ProbeSwitch(CallLog* log);
  int OnMouseDown(int pt[2]) override;
};

class ProbeEntry : public ProbeView {
 public:
  explicit ProbeEntry(CallLog* log);
  int OnKeyDown(int key) override;
  const std::string& text() const { return text_; }

 private:
  void LetGo();
  std::string text_;
};

class ProbeEditorFrame : public ProbeFrame {
 public:
  explicit ProbeEditorFrame(CallLog* log);
  void OnOpenFrame() override;
};

// The frame with its probes; the views log into log. With missingImage, building it also
// tries to load an image that does not exist, as a product editor whose images are missing.
CwFrame* NewRtasProbeEditor(CallLog* log, bool missingImage = false);

// What every probe process's editor logs into, and whether its frames miss an image.
CallLog& RtasProbeLog();
void SetRtasProbeImagesMissing(bool missing);

// The shell's process with the probe editor as its editor frame.
class RtasProbeProcess : public CTemplateProcessAS {
 protected:
  CwFrame* NewEditorFrame() override;
};
CEffectProcess* NewRtasProbeProcess();
