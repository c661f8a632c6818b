#include "tests/platform/protools/LoggingProcess.h"

#include <algorithm>
#include <cmath>

ComponentResult LoggingProcess::setUpAnswer = kPtNoErr;
ComponentResult LoggingProcess::requestAnswer = kPtNoErr;
int LoggingProcess::trim = 0;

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
  if (setUpAnswer != kPtNoErr) return setUpAnswer;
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

ComponentResult LoggingProcess::OffsetByLatency(int, int count, int* offset) {
  *offset = count + (firstBlock_ ? 0 : trim);
  return kPtNoErr;
}

int LoggingProcess::ProcessBlock(unsigned char bypass) {
  const int frames = Input(1)->count;
  const float gain = bypass ? 1.0f : static_cast<float>(std::pow(10.0, GetContinuousValue(kLevel) / 20.0));
  const int skip = GetProcessKind() == kPtAudioSuite && firstBlock_ ? std::min(trim, frames) : 0;
  for (int c = 1; c <= GetNumOutputs(); ++c) {
    PtChannel* out = Output(c);
    if (!out->buffer) continue;
    const PtChannel* in = Input(c)->buffer ? Input(c) : Input(1);
    for (int i = skip; i < frames; ++i) out->buffer[i - skip] = in->buffer[i] * gain;
    out->count = frames - skip;
  }
  Input(1)->count = 0;
  firstBlock_ = false;
  return frames - skip;
}
