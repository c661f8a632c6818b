// A small editor of probe views for the VST shell's tests, used in-process and built into a
// test module that the tests load as a host does. Every view logs what it receives into a
// CallLog ("fader down 10,64", "entry key 258", "lamp notify 4 arg 0", see ProbeView.h) and
// fills its rect with its own colour, so a test reads both what happened and the screen.
//
//   frame 300 x 200, background 0x202020
//   "fader" (20, 20)-(80, 148), 0x2060C0: bound (normalised) to kProbeFaderParam and
//           touch-capable; a press starts a drag, and every move while dragging sets the value
//           from the pointer's height: 1 at the top edge, 0 at the bottom, clamped, in steps
//           of 1/128 per pixel.
//   "entry" (120, 20)-(280, 50), 0xC0C0C0: focusable; a press takes the keyboard focus.
//           Characters 32..126 collect; Backspace drops the last; Enter sets kProbeEntryParam
//           from the text (SetValueFromText) when there is one and lets go of the focus;
//           Escape drops the text and lets go; Tab moves the focus on, which, as the only
//           focusable view, lets go too. Answers an edit-colour notification with
//           kProbeEditBrush in its arg.
//   "lamp"  (120, 100)-(280, 180), 0x30B040: a plain probe.
#pragma once

#include <string>

#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKelvarinePluginC.h"
#include "gui/CwEvent.h"
#include "tests/support/CallLog.h"
#include "tests/support/ProbeView.h"

inline constexpr int kProbeFaderParam = kKvEqGain;
inline constexpr int kProbeEntryParam = kKvOutputLevel;
inline constexpr intptr_t kProbeEditBrush = 0x77;
inline constexpr int kProbeWidth = 300;
inline constexpr int kProbeHeight = 200;
inline constexpr CwRect kProbeFaderRect{20, 20, 80, 148};
inline constexpr CwRect kProbeEntryRect{120, 20, 280, 50};
inline constexpr CwRect kProbeLampRect{120, 100, 280, 180};
inline constexpr int64_t kProbeBackground = 0x202020;
inline constexpr int64_t kProbeFaderColour = 0x2060C0;
inline constexpr int64_t kProbeEntryColour = 0xC0C0C0;
inline constexpr int64_t kProbeLampColour = 0x30B040;

class ProbeFader : public ProbeView {
 public:
  ProbeFader(CallLog* log);
  int OnMouseMove(int pt[2]) override;
};

class ProbeEntry : public ProbeView {
 public:
  ProbeEntry(CallLog* log);
  int OnKeyDown(int key) override;
  void OnNotify(const CwEvent* event) override;
  const std::string& text() const { return text_; }
  // The last notification it received, whole.
  CwEvent lastNotify{};

 private:
  void LetGo();
  std::string text_;
};

// The frame with the three probes; the views log into log.
CwFrame* NewVstProbeEditor(CallLog* log);

// The product, with the probe editor as its editor.
class VstProbeEditorPlugin : public VnKelvarinePluginC {
 public:
  // Constant-initialised, so a module's load hook may use it before any constructor runs.
  constexpr explicit VstProbeEditorPlugin(CallLog* log) : VnKelvarinePluginC(&gKelvarineDesc), log_(log) {}
  CwFrame* CreateEditor() override { return NewVstProbeEditor(log_); }

 private:
  CallLog* log_;
};
