/*
 * Holds an effect's parameter array and its DSP object and answers the host's calls about them.
 * Almost every call first goes through CheckIndex, which needs a DSP object and an index in range,
 * and then forwards to the VnParam at that index or to the DSP. Process and ProcessAccumulate call
 * StartBlock first. StartBlock clears smoothing after a Reset and, in push-per-block mode, pushes
 * the parameters marked pending, using the anyPending mark that every parameter shares. Uninit
 * unbinds every parameter before deleting the DSP object.
 */
#include "common/VnfxC.h"

#include <cmath>
#include <new>

#include "common/VnValueType.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParam.h"

// A negative count is treated as 0, and at least one element is always allocated. Every parameter
// gets the same anyPending mark, so StartBlock needs only one read to learn whether any parameter
// is pending.
VnfxC::VnfxC(int count) : paramCount(count > 0 ? count : 0), params(new VnParam[paramCount > 0 ? paramCount : 1]) {
  for (int i = 0; i < paramCount; ++i) params[i].SetPendingSignal(&anyPending);
}

VnfxC::~VnfxC() {
  // The call is qualified, so this class's Uninit runs. It is skipped when no DSP object exists.
  if (dsp) VnfxC::Uninit();
}

// Out-of-range indexes return null here, unlike the host calls, which return error codes.
VnParam* VnfxC::Param(int index) const {
  return (index >= 0 && index < paramCount) ? &params[index] : nullptr;
}

// The DSP check comes first, so a call that fails both checks reports VnFxErrNoDsp. VnFxOk must be
// zero, because every caller tests the result with if.
int VnfxC::CheckIndex(int index) const {
  if (!dsp) return VnFxErrNoDsp;
  if (index < 0 || index >= paramCount) return VnFxErrBadIndex;
  return VnFxOk;
}

int VnfxC::Init(const VnFxConfig* newConfig) {
  if (!newConfig) return VnFxErrFormat;
  config = *newConfig;
  // Push-per-block always implies the deferred flag, so code that tests only the deferred flag
  // still sees these configurations as deferred. Init does not need a DSP object.
  if (config.flags & VnFxConfigPushPerBlock) config.flags |= VnFxConfigDeferred;
  return VnFxOk;
}

int VnfxC::Uninit() {
  if (!dsp) return VnFxErrNoDsp;
  // The records the parameters point at die with the DSP object.
  for (int i = 0; i < paramCount; ++i) params[i].Unbind();
  delete dsp;
  dsp = nullptr;
  return VnFxOk;
}

void VnfxC::StartBlock() {
  // Set by Reset, so clearing the smoothing flags waits until the next block starts instead of
  // running during Reset.
  if (refreshPending) {
    ClearSmoothFlags();
    refreshPending = 0;
  }
  // The shared mark is taken before the scan: a value marked while the scan runs is pushed by
  // it or raises the mark again for the next block.
  if ((config.flags & VnFxConfigPushPerBlock) && anyPending.load(std::memory_order_relaxed) != 0 &&
      anyPending.exchange(0, std::memory_order_acquire) != 0)
    for (int i = 0; i < paramCount; ++i) params[i].PushIfPending();
}

int VnfxC::Process(float** inputs, float** outputs, int frames) {
  if (!dsp) return VnFxErrNoDsp;
  StartBlock();
  dsp->Process(inputs, outputs, frames);
  return VnFxOk;
}

int VnfxC::ProcessAccumulate(float** inputs, float** outputs, int frames) {
  if (!dsp) return VnFxErrNoDsp;
  StartBlock();
  dsp->ProcessAccumulate(inputs, outputs, frames);
  return VnFxOk;
}

int VnfxC::Reset() {
  if (!dsp) return VnFxErrNoDsp;
  dsp->ResetState();
  // This only marks the request; StartBlock acts on it.
  refreshPending = 1;
  return VnFxOk;
}

int VnfxC::GetParamCount(int* count) {
  if (!dsp) return VnFxErrNoDsp;
  if (count) *count = paramCount;
  return VnFxOk;
}

int VnfxC::GetNormalized(int index, float* normalized) {
  if (int r = CheckIndex(index)) return r;
  if (normalized) *normalized = params[index].GetNormalized();
  return VnFxOk;
}

int VnfxC::SetNormalized(int index, float normalized, int smooth) {
  if (int r = CheckIndex(index)) return r;
  params[index].SetNormalized(normalized, smooth);
  return VnFxOk;
}

int VnfxC::GetValue(int index, float* value) {
  if (int r = CheckIndex(index)) return r;
  if (value) *value = params[index].GetValue();
  return VnFxOk;
}

int VnfxC::SetValue(int index, float value, int smooth) {
  if (int r = CheckIndex(index)) return r;
  params[index].SetValue(value, smooth);
  return VnFxOk;
}

int VnfxC::GetParamName(int index, char* text, int size) {
  if (int r = CheckIndex(index)) return r;
  CopyString(text, params[index].Name(), size);
  return VnFxOk;
}

int VnfxC::GetValueText(int index, char* text, int size) {
  if (int r = CheckIndex(index)) return r;
  params[index].GetValueText(text, size);
  return VnFxOk;
}

int VnfxC::GetMin(int index, float* min) {
  if (int r = CheckIndex(index)) return r;
  if (min) *min = params[index].GetMin();
  return VnFxOk;
}

int VnfxC::SetMin(int index, float min) {
  if (int r = CheckIndex(index)) return r;
  FxParam* binding = params[index].Binding();
  // A non-finite limit, or a parameter with no binding, is ignored, and VnFxOk is still returned.
  if (binding && std::isfinite(min)) binding->SetMin(min);
  return VnFxOk;
}

int VnfxC::GetMax(int index, float* max) {
  if (int r = CheckIndex(index)) return r;
  if (max) *max = params[index].GetMax();
  return VnFxOk;
}

int VnfxC::SetMax(int index, float max) {
  if (int r = CheckIndex(index)) return r;
  FxParam* binding = params[index].Binding();
  if (binding && std::isfinite(max)) binding->SetMax(max);
  return VnFxOk;
}

int VnfxC::NormalizedToValue(int index, float normalized, float* value) {
  if (int r = CheckIndex(index)) return r;
  if (value) *value = params[index].NormalizedToValue(normalized);
  return VnFxOk;
}

int VnfxC::ValueToNormalized(int index, float value, float* normalized) {
  if (int r = CheckIndex(index)) return r;
  if (normalized) *normalized = params[index].ValueToNormalized(value);
  return VnFxOk;
}

// Needs no DSP object, so it can check a configuration given to Init before processing begins.
// Zero channels pass.
int VnfxC::CheckFormat() {
  const float rate = config.sampleRate;
  if (config.numInputs < 0 || config.numInputs > kVnFxMaxChannels) return VnFxErrFormat;
  if (config.numOutputs < 0 || config.numOutputs > kVnFxMaxChannels) return VnFxErrFormat;
  // Written so that NaN fails too.
  if (!(rate >= kVnFxMinSampleRate && rate <= kVnFxMaxSampleRate)) return VnFxErrFormat;
  return VnFxOk;
}

int VnfxC::Message(int code, int index, int arg, void* data, void* out, float value) {
  switch (code) {
    case VnFxMsgTextToValue:
      // After the index checks pass, out is written even when the text holds no number. Apart from
      // VnFxMsgTextToNormalized below, every handled code returns VnFxOk whatever its sub-call
      // returned; only an unknown code returns an error.
      TextToValue(index, static_cast<const char*>(data), static_cast<float*>(out));
      return VnFxOk;
    case VnFxMsgTextToNormalized: {
      float units = 0.0f;
      // out is written only when the text conversion succeeded; otherwise it keeps its old value.
      if (TextToValue(index, static_cast<const char*>(data), &units) == VnFxOk)
        ValueToNormalized(index, units, static_cast<float*>(out));
      return VnFxOk;
    }
    case VnFxMsgGetConfig:
      // Hands out a pointer to the live configuration, so the receiver sees later Init calls and
      // any write through it changes this effect's configuration.
      if (data) *static_cast<VnFxConfig**>(data) = &config;
      return VnFxOk;
    case VnFxMsgGetDefault:
      GetDefault(index, static_cast<float*>(data));
      return VnFxOk;
    case VnFxMsgIsStepped:
      IsStepped(index, static_cast<int*>(data));
      return VnFxOk;
    case VnFxMsgValueToText:
      // For this message, arg is the text size and value is the value to format.
      ValueToText(index, value, static_cast<char*>(data), arg);
      return VnFxOk;
    case VnFxMsgClearSmoothFlags:
      ClearSmoothFlags();
      return VnFxOk;
    default:
      return VnFxErrUnknownMessage;
  }
}

int VnfxC::PushParam(int index, int smooth) {
  if (int r = CheckIndex(index)) return r;
  // The value is pushed at once, whatever the push-per-block setting.
  params[index].SetSmooth(smooth);
  params[index].Push();
  return VnFxOk;
}

int VnfxC::GetDefault(int index, float* value) {
  if (int r = CheckIndex(index)) return r;
  if (value) *value = params[index].GetDefault();
  return VnFxOk;
}

int VnfxC::IsStepped(int index, int* stepped) {
  if (int r = CheckIndex(index)) return r;
  if (stepped) *stepped = params[index].IsStepped();
  return VnFxOk;
}

int VnfxC::TextToValue(int index, const char* text, float* value) {
  if (int r = CheckIndex(index)) return r;
  if (value) *value = params[index].TextToValue(text);
  return VnFxOk;
}

int VnfxC::ValueToText(int index, float value, char* text, int size) {
  if (int r = CheckIndex(index)) return r;
  params[index].ValueToText(value, text, size);
  return VnFxOk;
}

void VnfxC::ClearSmoothFlags() {
  for (int i = 0; i < paramCount; ++i) params[i].SetSmooth(0);
}

void VnfxC::ForcePushAll() {
  // Only marks each parameter with force and pending; nothing is pushed in this call.
  for (int i = 0; i < paramCount; ++i) {
    params[i].SetForce(1);
    params[i].SetPending(1);
  }
}

int VnfxC::GetLatency() { return 0; }

int VnfxC::IsLatencyFixed() { return 1; }

int VnfxC::SetSideChainChannels(int channels) {
  if (!dsp) return VnFxErrNoDsp;
  // Any positive count turns sideChainOn on; the count itself goes to the DSP.
  sideChainOn = channels > 0 ? 1 : 0;
  dsp->SetSideChainChannels(channels);
  return VnFxOk;
}
