#include "common/VnFxHostC.h"

#include <cmath>
#include <limits>
#include <new>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxAlloc.h"

namespace {

// Row 0 of the factory table, or null when the product has none.
const float* DefaultRow(const VnProductDesc* desc) {
  if (!desc || !desc->factoryPresets || desc->factoryPresetCount < 1) return nullptr;
  return desc->factoryPresets[0].values;
}

// A value that failed to read; SetParamValue is skipped for it on restore.
constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();

}  // namespace

VnFxHostC::VnFxHostC(VnPluginC* pluginObject) : plugin(pluginObject) {
  const VnProductDesc* desc = plugin ? plugin->desc : nullptr;
  if (desc) {
    config.sampleRate = desc->defaultSampleRate;
    IoModeToChannels(desc->defaultIoMode, &config.numInputs, &config.numOutputs);
    config.flags = desc->fxFlags;
    paramCount = desc->paramCount > 0 ? desc->paramCount : 0;
    paramMap = desc->paramMap;
  }

  // Without a preset manager the instance still runs; only compare, undo and the user
  // presets are missing.
  try {
    if (desc) presetMgr = new VnPresetMgr(desc->name, paramCount, kPresetVersion);
  } catch (const std::bad_alloc&) {
    presetMgr = nullptr;
  }
  savedValues.reset(new (std::nothrow) float[paramCount > 0 ? paramCount : 1]);

  if (presetMgr) {
    const float* row = DefaultRow(desc);
    // Cache A starts unnamed, cache B as "Default"; both hold row 0 and are unmodified.
    for (int cache = 0; cache < 2; ++cache) {
      presetMgr->SetCurrentNameQuiet(cache == 0 ? "" : "Default");
      for (int i = 0; row && i < paramCount; ++i) presetMgr->SetValue(i, row[i]);
      presetMgr->ClearModified();
      presetMgr->ToggleCache();  // no target yet: nothing is applied
    }
    presetMgr->ResetUndo();
  }
}

VnFxHostC::~VnFxHostC() {
  delete effect;
  delete presetMgr;
}

int VnFxHostC::Message(int code, int index, int arg, void* data, void* out, float value) {
  if (!effect) return VnFxErrNoDsp;
  return effect->Message(code, index, arg, data, out, value);
}

bool VnFxHostC::InitEffect(bool uninitFirst, const VnFxConfig& cfg) {
  try {
    if (uninitFirst) effect->Uninit();
    if (effect->Init(&cfg) == VnFxOk) return true;
  } catch (const std::bad_alloc&) {
  } catch (const FxAllocException&) {
  }
  // Whatever a failed initialisation left behind is not usable.
  if (effect->Dsp()) effect->Uninit();
  return false;
}

bool VnFxHostC::Open() {
  if (effect || !plugin) return false;
  try {
    effect = plugin->CreateEffect();
  } catch (const std::bad_alloc&) {
    effect = nullptr;
  } catch (const FxAllocException&) {
    effect = nullptr;
  }
  if (!effect) return false;
  if (!InitEffect(false, config)) return false;
  goodConfig = config;
  haveGoodConfig = true;
  refused = false;
  LoadDefaults();
  return true;
}

void VnFxHostC::SaveState() {
  haveSaved = false;
  savedSideChain = effect->Dsp()->NumSideChain();
  if (!savedValues) return;
  for (int i = 0; i < paramCount; ++i) {
    float value = 0.0f;
    savedValues[i] = GetParamValue(i, &value) == VnFxOk ? value : kNoValue;
  }
  haveSaved = true;
}

void VnFxHostC::RestoreState() {
  if (haveSaved) {
    for (int i = 0; i < paramCount; ++i) {
      if (!std::isnan(savedValues[i])) SetParamValue(i, savedValues[i], 1);
    }
  }
  if (savedSideChain != 0) effect->SetSideChainChannels(savedSideChain);
}

bool VnFxHostC::Reinit() {
  if (!effect) return false;
  // Without a DSP object (memory ran out last time) what was saved before is still the last
  // good state, and is what the next good initialisation restores.
  if (effect->Dsp()) SaveState();
  if (InitEffect(true, config)) {
    goodConfig = config;
    haveGoodConfig = true;
    refused = false;
    RestoreState();
    return true;
  }
  refused = true;
  // Hosts save sessions, draw their parameter lists and automate at any rate they run: the
  // parameters stay alive on the configuration the effect last took.
  if (haveGoodConfig && InitEffect(false, goodConfig)) RestoreState();
  return false;
}

bool VnFxHostC::SetSampleRate(float rate) {
  if (rate == config.sampleRate) return true;
  config.sampleRate = rate;
  return effect ? Reinit() : true;
}

bool VnFxHostC::SetChannels(int numInputs, int numOutputs) {
  if (numInputs == config.numInputs && numOutputs == config.numOutputs) return true;
  config.numInputs = numInputs;
  config.numOutputs = numOutputs;
  return effect ? Reinit() : true;
}

bool VnFxHostC::SetIoMode(int mode) {
  int inputs = 0;
  int outputs = 0;
  IoModeToChannels(mode, &inputs, &outputs);
  return SetChannels(inputs, outputs);
}

void VnFxHostC::IoModeToChannels(int mode, int* numInputs, int* numOutputs) {
  int inputs = 0;
  int outputs = 0;
  switch (mode) {
    case kIoModeMono: inputs = 1, outputs = 1; break;
    case kIoModeMonoToStereo: inputs = 1, outputs = 2; break;
    case kIoModeStereoToMono: inputs = 2, outputs = 1; break;
    case kIoModeStereo: inputs = 2, outputs = 2; break;
    default: break;
  }
  if (numInputs) *numInputs = inputs;
  if (numOutputs) *numOutputs = outputs;
}

int VnFxHostC::ChooseIoMode(int wanted, int mask) {
  auto first = [mask](int a, int b, int last) { return (mask & a) ? a : (mask & b) ? b : last; };
  switch (wanted) {
    case kIoModeMono: return first(kIoModeMono, kIoModeMonoToStereo, kIoModeStereo);
    case kIoModeMonoToStereo: return first(kIoModeMonoToStereo, kIoModeStereo, kIoModeMono);
    // Two inputs: the effect has no stereo-to-mono mode, so the nearest layout the plug-in
    // offers, rather than a mode it may not support.
    default: return first(kIoModeStereo, kIoModeMonoToStereo, kIoModeMono);
  }
}

int VnFxHostC::ChooseIoMode(int wanted) const {
  return ChooseIoMode(wanted, plugin ? plugin->GetIoModeMask() : 0);
}

void VnFxHostC::LoadDefaults() {
  const float* row = DefaultRow(plugin ? plugin->desc : nullptr);
  if (!row) return;
  for (int i = 0; i < paramCount; ++i) SetParamValue(i, row[i], 0);
}

int VnFxHostC::Process(float** inputs, float** outputs, int frames) {
  if (!effect) return VnFxErrNoDsp;
  // The DSP object of a refused configuration is built for another rate or layout.
  if (refused && effect->Dsp()) return VnFxErrFormat;
  return effect->Process(inputs, outputs, frames);
}

int VnFxHostC::ProcessAccumulate(float** inputs, float** outputs, int frames) {
  if (!effect) return VnFxErrNoDsp;
  if (refused && effect->Dsp()) return VnFxErrFormat;
  return effect->ProcessAccumulate(inputs, outputs, frames);
}

bool VnFxHostC::CanProcess() const { return effect && effect->Dsp() && !refused; }

int VnFxHostC::GetLatency() { return CanProcess() ? effect->GetLatency() : 0; }

int VnFxHostC::Reset() {
  if (!effect) return VnFxErrNoDsp;
  return effect->Reset();
}

int VnFxHostC::MapParamIndex(int index) const {
  if (!paramMap || index < 0 || index >= paramCount) return index;
  return paramMap[index];
}

int VnFxHostC::GetParamName(int index, char* text, int size) {
  if (!effect) return VnFxErrNoDsp;
  return effect->GetParamName(MapParamIndex(index), text, size);
}

int VnFxHostC::GetParamText(int index, char* text, int size) {
  if (!effect) return VnFxErrNoDsp;
  return effect->GetValueText(MapParamIndex(index), text, size);
}

int VnFxHostC::GetParamValue(int index, float* value) {
  if (!effect) return VnFxErrNoDsp;
  return effect->GetValue(MapParamIndex(index), value);
}

int VnFxHostC::SetParamValue(int index, float value, int smooth) {
  // The effect ignores a value that is not finite; the preset must not keep it either.
  if (presetMgr && std::isfinite(value)) presetMgr->SetValue(index, value);
  if (!effect) return VnFxErrNoDsp;
  return effect->SetValue(MapParamIndex(index), value, smooth);
}

int VnFxHostC::ValueToNormalized(int index, float value, float* normalized) {
  if (!effect) return VnFxErrNoDsp;
  return effect->ValueToNormalized(MapParamIndex(index), value, normalized);
}

int VnFxHostC::NormalizedToValue(int index, float normalized, float* value) {
  if (!effect) return VnFxErrNoDsp;
  return effect->NormalizedToValue(MapParamIndex(index), normalized, value);
}

int VnFxHostC::TextToNormalized(int index, const char* text, float* normalized) {
  return Message(VnFxMsgTextToNormalized, MapParamIndex(index), 0, const_cast<char*>(text), normalized, 0.0f);
}

int VnFxHostC::SetNormalized(int index, float normalized, int smooth) {
  float value = 0.0f;
  if (int r = NormalizedToValue(index, normalized, &value)) return r;
  // The conversion reads a NaN as 0, the bottom of the range: a broken host value must not
  // move the parameter at all.
  if (!std::isfinite(normalized)) return VnFxOk;
  return SetParamValue(index, value, smooth);
}

int VnFxHostC::SetNormalizedUnrecorded(int index, float normalized, int smooth) {
  float value = 0.0f;
  if (int r = NormalizedToValue(index, normalized, &value)) return r;
  if (!std::isfinite(normalized)) return VnFxOk;
  return effect->SetValue(MapParamIndex(index), value, smooth);
}

int VnFxHostC::GetNormalized(int index, float* normalized) {
  float value = 0.0f;
  if (int r = GetParamValue(index, &value)) return r;
  return ValueToNormalized(index, value, normalized);
}

int VnFxHostC::ClearSmoothFlags() {
  return Message(VnFxMsgClearSmoothFlags, 0, 0, nullptr, nullptr, 0.0f);
}

void VnFxHostC::BeginPresetChange() {
  if (presetMgr) presetMgr->BeginChange();
}

void VnFxHostC::EndPresetChange() {
  if (presetMgr) presetMgr->EndChange();
}
