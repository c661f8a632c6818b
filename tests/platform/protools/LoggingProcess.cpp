/*
 * Carries out the test process's hooks; each one appends a line to log, and the connection and key
 * hooks then pass on to CEffectProcess. BeginPass sets firstBlock_ again and ProcessBlock clears
 * it, so the trim applies once per pass. ProcessBlock drops trim samples from the first AudioSuite
 * block, and OffsetByLatency adds trim to the offsets of the later blocks. Each static answer is
 * read at the moment its hook runs.
 */
#include "tests/platform/protools/LoggingProcess.h"

#include <algorithm>
#include <cmath>

#include "platform/protools/DigiExt.h"
#include "platform/win32/win32.h"

// These are defaults for the class-wide answers; because they are static, a value set by one test
// lasts until something resets it.
ComponentResult LoggingProcess::setUpAnswer = kPtNoErr;
ComponentResult LoggingProcess::requestAnswer = kPtNoErr;
int LoggingProcess::trim = 0;
PtRect16 LoggingProcess::editorRect{0, 0, 0, 0};

// CPluginControl_Continuous is a virtual base shared by both parents, so this most derived class
// has to construct it. All three get the same -24..24 range and 0.1875 step.
TestLevelControl::TestLevelControl(OSType id, const char* name, double defaultDb)
    : CPluginControl_Continuous(id, name, -24, 24, 0.1875, defaultDb, kPtControlAutomatable),
      CPluginControl_Linear(id, name, -24, 24, 0.1875, defaultDb, kPtControlAutomatable),
      CPluginControl_Level(id, name, -24, 24, 0.1875, defaultDb, kPtControlAutomatable, &gPtMetricPrefixes) {}

CEffectProcess* NewLoggingProcess() { return new LoggingProcess(); }

ComponentResult LoggingProcess::RefuseRequest() {
  log.push_back("request kind " + std::to_string(GetProcessKind()) + " rate " + std::to_string(GetSampleRate()) +
                " in " + std::to_string(GetNumInputs()) + " out " + std::to_string(GetNumOutputs()));
  return requestAnswer;
}

ComponentResult LoggingProcess::SetUpEffect() {
  log.push_back(std::string("set-up, input 1 ") + (Input(1)->buffer ? "connected" : "free"));
  // Returning early leaves the process with no controls.
  if (setUpAnswer != kPtNoErr) return setUpAnswer;
  // Controls are added in the order kBypass, kList, kLevel; the list starts at index 1, "Medium".
  AddControl(new CPluginControl_OnOff(PtFourCharCode("bypa"), "Master Bypass\nBypass", 0, kPtControlAutomatable));
  DefineMasterBypassControlIndex(kBypass);
  AddControl(new CPluginControl_List(PtFourCharCode("list"), "Shape\nShp", {"Soft", "Medium", "Hard"}, 1,
                                     kPtControlAutomatable));
  AddControl(new TestLevelControl(PtFourCharCode("levl"), "Level\nLvl", 0.0));
  outputChannels = GetNumOutputs();
  return kPtNoErr;
}

void LoggingProcess::ApplyControl(int control) { log.push_back("apply " + std::to_string(control)); }

void LoggingProcess::ControlChanged(int control) { log.push_back("changed " + std::to_string(control)); }

void LoggingProcess::Idle() { log.push_back("idle"); }

ComponentResult LoggingProcess::ConnectInput(int channel, float* buffer) {
  log.push_back("connect input " + std::to_string(channel));
  return CEffectProcess::ConnectInput(channel, buffer);
}

ComponentResult LoggingProcess::EnableKeyInput() {
  log.push_back("key on");
  return CEffectProcess::EnableKeyInput();
}

ComponentResult LoggingProcess::DisableKeyInput() {
  log.push_back("key off");
  return CEffectProcess::DisableKeyInput();
}

ComponentResult LoggingProcess::BeginPass(int) {
  firstBlock_ = true;
  return kPtNoErr;
}

// After the first block of a pass the offset grows by trim: with count 512 and trim 64, the first
// block gets 512 and later blocks get 576.
ComponentResult LoggingProcess::OffsetByLatency(int, int count, int* offset) {
  *offset = count + (firstBlock_ ? 0 : trim);
  return kPtNoErr;
}

int LoggingProcess::ProcessBlock(unsigned char bypass) {
  const int frames = Input(1)->count;
  // The level in dB becomes a linear gain, so 6 dB gives about 1.995; bypass passes the signal at
  // unity.
  const float gain = bypass ? 1.0f : static_cast<float>(std::pow(10.0, GetContinuousValue(kLevel) / 20.0));
  // Only the first block of an AudioSuite pass is trimmed, and never by more frames than the block
  // holds.
  const int skip = GetProcessKind() == kPtAudioSuite && firstBlock_ ? std::min(trim, frames) : 0;
  for (int c = 1; c <= GetNumOutputs(); ++c) {
    PtChannel* out = Output(c);
    if (!out->buffer) continue;
    // An output that has no input of its own copies input 1.
    const PtChannel* in = Input(c)->buffer ? Input(c) : Input(1);
    // Samples move down by skip: with 1024 frames and trim 100, input samples 100..1023 fill
    // outputs 0..923, and 924 frames are reported.
    for (int i = skip; i < frames; ++i) out->buffer[i - skip] = in->buffer[i] * gain;
    out->count = frames - skip;
  }
  Input(1)->count = 0;
  firstBlock_ = false;
  return frames - skip;
}

ComponentResult LoggingProcess::GetEditorRect(PtRect16* rect) {
  log.push_back("editor rect");
  *rect = editorRect;
  return kPtNoErr;
}

ComponentResult LoggingProcess::SetEditorWindow(PtWindowRef window) {
  log.push_back(window ? "window" : "window 0");
  // Any earlier editor window is destroyed first, so a null window leaves none.
  if (editor_) DestroyWindow(editor_);
  editor_ = nullptr;
  // The child is created only when DigiExtOrdinal7 gives a parent, and it takes its size from
  // editorRect.
  if (HWND parent = DigiExtOrdinal7(window))
    editor_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, editorRect.right - editorRect.left,
                              editorRect.bottom - editorRect.top, parent, nullptr, nullptr, nullptr);
  return kPtNoErr;
}

ComponentResult LoggingProcess::DrawEditor(int) {
  log.push_back("draw");
  return kPtNoErr;
}

ComponentResult LoggingProcess::MouseDown(const PtHostEvent* event) {
  lastEvent = *event;
  log.push_back("mouse " + std::to_string(PtPointH(PtEventPoint(*event))) + "," +
                std::to_string(PtPointV(PtEventPoint(*event))));
  return kPtNoErr;
}

ComponentResult LoggingProcess::KeyDown(const PtHostEvent* event, unsigned char* notTaken) {
  lastEvent = *event;
  // The character is the low byte of the event message; only 'x' is reported as not taken.
  const unsigned character = PtEventMessage(*event) & 0xFF;
  log.push_back("key " + std::to_string(character));
  *notTaken = character == 'x' ? 1 : 0;
  return kPtNoErr;
}

ComponentResult LoggingProcess::GetControlAtPoint(int point, int* control) {
  // Whatever the point, the answer is kLevel.
  log.push_back("control at " + std::to_string(PtPointH(point)) + "," + std::to_string(PtPointV(point)));
  *control = kLevel;
  return kPtNoErr;
}
