#include "shells/protools/CTemplateProcess.h"

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnValueType.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "platform/protools/CPluginControl_Units.h"
#include "shells/protools/CPluginControl_LinearUnits.h"
#include "shells/protools/RtasControlNames.h"

namespace {

// Parameter kinds of the product descriptor, as host control classes.
enum RtasControlKind {
  kKindList = 1,
  kKindOnOff = 2,
  kKindPercent = 3,
  kKindTime = 4,
  kKindFrequency = 8,
  kKindTimeMs = 24,
};

constexpr OSType kBypassId = PtFourCharCode("bypa");
constexpr int kNameSize = 64;
// The effect's own parameter names fit this.
constexpr int kParamNameSize = 32;
constexpr int kValueTextSize = 64;
// The library's step for frequency controls; percent, time and level controls take a 256th of
// their range.
constexpr double kFrequencyStep = 2500.0;
constexpr double kRangeSteps = 256.0;

}  // namespace

CTemplateProcess::CTemplateProcess() : uiThread_(std::this_thread::get_id()) { gHostKind = kHostProTools; }

CTemplateProcess::~CTemplateProcess() {
  // The adapter (and with it the effect) before the value-name lists.
  host_.reset();
}

int CTemplateProcess::PassControlValue(int control, int value) { return SetControlValue(control, value); }

ComponentResult CTemplateProcess::RefuseRequest() { return kRequestRefused; }

const PtStringList& CTemplateProcess::GetValueNames(int index) const {
  static const PtStringList kNone;
  return index >= 0 && index < kMaxParams ? valueNames_[index] : kNone;
}

CPluginControl* CTemplateProcess::MakeControl(int index) {
  const VnProductDesc* desc = host_->GetPlugin()->desc;
  VnfxC* effect = host_->GetEffect();
  const int mapped = host_->MapParamIndex(index);

  char name[kNameSize] = "";
  if (index < kRtasControlNameCount && gRtasControlNames[index])
    CopyString(name, gRtasControlNames[index], sizeof name);
  else
    host_->GetParamName(index, name, kParamNameSize);

  float minValue = 0.0f;
  float maxValue = 0.0f;
  effect->GetMin(mapped, &minValue);
  effect->GetMax(mapped, &maxValue);
  const float defaultValue =
      desc->factoryPresets && desc->factoryPresetCount > 0 ? desc->factoryPresets[0].values[index] : minValue;
  const OSType id = index;
  const double min = minValue;
  const double max = maxValue;
  const double step = (max - min) / kRangeSteps;
  const int flags = kPtControlAutomatable;

  switch (desc->paramKinds ? desc->paramKinds[index] : 0) {
    case kKindList: {
      PtStringList& names = valueNames_[index];
      names.clear();
      for (int v = static_cast<int>(minValue); maxValue + 1.0f > static_cast<float>(v); ++v) {
        char text[kValueTextSize] = "";
        effect->Message(VnFxMsgValueToText, mapped, sizeof text, text, nullptr, static_cast<float>(v));
        names.emplace_back(text);
      }
      // The library counts list values from 0: the default is the index of the default value.
      return new CPluginControl_List(id, name, names, static_cast<int>(defaultValue - minValue), flags);
    }
    case kKindOnOff:
      return new CPluginControl_OnOff(id, name, static_cast<int>(defaultValue), flags);
    case kKindPercent:
      return new CPluginControl_LinearPercent(id, name, min, max, step, defaultValue, flags, &gPtMetricPrefixes);
    case kKindTime:
    case kKindTimeMs:
      return new CPluginControl_LinearTime(id, name, min, max, step, defaultValue, flags, &gPtMetricPrefixes);
    case kKindFrequency:
      return new CPluginControl_LinearFrequency(id, name, min, max, kFrequencyStep, defaultValue, flags);
    default:
      return new CPluginControl_LinearLevel(id, name, min, max, step, defaultValue, flags, &gPtMetricPrefixes);
  }
}

ComponentResult CTemplateProcess::SetUpEffect() {
  VnPluginC* plugin = gPlugin;
  if (!plugin || !plugin->desc || plugin->desc->paramCount > kMaxParams) return kPtErrSetUpFailed;
  host_.reset(new VnFxHostC(plugin));
  host_->SetSampleRate(static_cast<float>(GetSampleRate()));
  host_->SetChannels(GetNumInputs(), GetNumOutputs());
  // An effect that cannot be opened must never be used: no controls, and the instance is
  // refused.
  if (!host_->Open()) {
    host_.reset();
    return kPtErrSetUpFailed;
  }
  // No key input until the host connects one.
  host_->GetEffect()->SetSideChainChannels(0);

  auto* bypass = new CPluginControl_OnOff(kBypassId, kRtasBypassControlName, 0, kPtControlAutomatable);
  if (ComponentResult r = AddControl(bypass)) return r;
  DefineMasterBypassControlIndex(1);
  outputChannels = GetNumOutputs();
  for (int i = 0; i < host_->GetParamCount(); ++i)
    if (ComponentResult r = AddControl(MakeControl(i))) return r;
  handOver_.Resize(GetNumControls() + 1);

  const int reset = host_->Reset();
  UpdateLatency();
  return reset;
}

bool CTemplateProcess::IsSteppedParam(int index) const {
  const VnProductDesc* desc = host_ ? host_->GetPlugin()->desc : nullptr;
  if (!desc || !desc->paramKinds || index < 0 || index >= desc->paramCount) return false;
  return desc->paramKinds[index] == kKindList || desc->paramKinds[index] == kKindOnOff;
}

void CTemplateProcess::UpdateLatency() {
  if (!host_ || !host_->GetEffect()) return;
  const int latency = host_->GetEffect()->GetLatency();
  if (latency != latency_.load(std::memory_order_relaxed)) latency_.store(latency, std::memory_order_relaxed);
}

void CTemplateProcess::ControlChanged(int control) {
  if (!OnUserInterfaceThread()) {
    handOver_.Mark(control, RtasControlHandOver::kShow);
    return;
  }
  NotifyEditor(control - 2);
}

void CTemplateProcess::NotifyEditor(int) {}

void CTemplateProcess::Idle() {
  CEffectProcess::Idle();
  handOver_.Drain([this](int control, uint8_t what) {
    if (what & RtasControlHandOver::kApply) ApplyControl(control);
    if (what & RtasControlHandOver::kShow) ControlChanged(control);
  });
}
