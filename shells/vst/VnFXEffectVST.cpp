#include "shells/vst/VnFXEffectVST.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "common/VnFxHostC.h"
#include "common/VnParam.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParam.h"
#include "platform/win32/win32_system.h"
#include "shells/vst/VnVstProgram.h"

namespace {

constexpr const char* kVendor = "Vornhelm, Inc.";
// The channel-strip effect takes at most two main inputs and a two-channel side chain.
constexpr int kMaxMainInputs = 2;
constexpr int kSideChainChannels = 2;
constexpr int kSideChainFirstPin = 2;
static_assert(kMaxMainInputs + kSideChainChannels <= Fx::kMaxChannels);

// The module's file name without folder and extension contains text.
bool ModuleNameContains(const char* text) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(gModuleInstance, path, MAX_PATH);
  // On a cut path the length is capped at the last slot, so the terminator written next stays
  // inside the buffer in every case.
  if (length >= MAX_PATH) length = MAX_PATH - 1;
  path[length] = 0;
  char fname[_MAX_FNAME];
  // _splitpath leaves only the file name, and strstr matches case-sensitively, so only a file name
  // containing "ExtSC" exactly selects the side-chain variant.
  _splitpath(path, nullptr, nullptr, fname, nullptr);
  return std::strstr(fname, text) != nullptr;
}

const VnProductDesc* DescOf(VnFxHostC* host) {
  // Null when there is no adapter or no plug-in object, so callers test a single pointer.
  return host && host->GetPlugin() ? host->GetPlugin()->desc : nullptr;
}

}  // namespace

// The base gets one program and the adapter's parameter count; without an adapter both counts are
// 0, and every parameter call returns early.
VnFXEffectVST::VnFXEffectVST(audioMasterCallback master, VnFxHostC* adapter)
    : AudioEffectX(master, 1, adapter ? adapter->GetParamCount() : 0),
      host(adapter),
      effect(adapter ? adapter->GetEffect() : nullptr),
      paramCount(adapter ? adapter->GetParamCount() : 0),
      handover(paramCount),
      uiThread(std::this_thread::get_id()) {
  const VnProductDesc* desc = DescOf(host);
  if (desc && desc->factoryPresets && desc->factoryPresetCount > 0) {
    // If allocation fails, programs stays null and programCount stays 0, so the program calls set
    // and answer nothing.
    programs = new (std::nothrow) VnVstProgram[static_cast<size_t>(desc->factoryPresetCount)];
    if (programs) {
      programCount = desc->factoryPresetCount;
      for (int row = 0; row < programCount; ++row) programs[row].CopyFrom(&desc->factoryPresets[row], paramCount);
    }
  }

  if (effect) {
    latency = host->GetLatency();
    latencyFixed = effect->IsLatencyFixed();
  }
  // Without an effect the announced delay stays 0.
  setInitialDelay(latency);

  // Hosts size an insert from these counts and connect every pin: a pin no mode uses would
  // be a channel the host feeds and the effect drops.
  const int mask = host && host->GetPlugin() ? host->GetPlugin()->GetIoModeMask() : 0;
  // Example: a mask with only kIoModeMonoToStereo gives one input and two outputs; a mask with
  // only kIoModeMono gives one of each.
  const int mainInputs = (mask & (kIoModeStereo | kIoModeStereoToMono)) ? kMaxMainInputs : 1;
  const int outputs = (mask & (kIoModeStereo | kIoModeMonoToStereo)) ? 2 : 1;
  sideChainVariant = ModuleNameContains("ExtSC");
  // The side-chain variant always has four input pins, mains on 0 and 1 and the side chain on 2
  // and 3, whatever the mask says.
  setNumInputs(sideChainVariant ? kSideChainFirstPin + kSideChainChannels : mainInputs);
  if (sideChainVariant && effect) effect->SetSideChainChannels(kSideChainChannels);
  setNumOutputs(outputs);

  canMono();
  hasVu();
  canProcessReplacing();
  if (sideChainVariant)
    setUniqueID(FourCharCode("KvSC"));
  else if (host && host->GetPlugin())
    setUniqueID(host->GetPlugin()->GetUniqueId());
  // Resets the adapter, so a new instance starts suspended until the host calls resume.
  suspend();
}

VnFXEffectVST::~VnFXEffectVST() {
  delete host;
  host = nullptr;
  delete[] programs;
}

VstIntPtr VnFXEffectVST::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // These come from the host's user-interface thread by convention; a host whose first call
  // came from a loader thread names its real one here.
  if (opcode == effOpen || opcode == effEditOpen) uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  // Calls from other threads reach the base without a drain or a change of the call depth.
  if (!OnUiThread()) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  // effClose deletes this object: nothing may touch it after the base dispatcher returns.
  if (opcode == effClose) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  BeginUiCall(opcode == effEditIdle || opcode == effIdle);
  const VstIntPtr result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  EndUiCall();
  return result;
}

void VnFXEffectVST::BeginUiCall(bool idle) {
  // Example: at depth 0 a call drains and raises the depth to 1; a nested setProgram at depth 1
  // does not drain again, but a nested effEditIdle does.
  if (uiCallDepth++ == 0 || idle) SyncFromHost();
}

void VnFXEffectVST::EndUiCall() {
  // The guard keeps the depth from going below 0 when End comes without a matching Begin.
  if (uiCallDepth > 0) --uiCallDepth;
}

void VnFXEffectVST::SyncFromHost() {
  // A drain reached again from inside one of its own applies returns at once instead of draining
  // the same handover re-entrantly.
  if (syncing || !host) return;
  syncing = true;
  handover.Drain(
      [](void* self, int index, float value) { static_cast<VnFXEffectVST*>(self)->ApplyOnUiThread(index, value); },
      this);
  syncing = false;
}

void VnFXEffectVST::suspend() {
  if (host) host->Reset();
}

void VnFXEffectVST::resume() {
  if (!host) return;
  ReconfigureIO();
  // After the re-initialisation, so the first block jumps to every value.
  host->ClearSmoothFlags();
  // Hosts read the initial delay at resume: a rate, layout or look-ahead change since the
  // last one shows up here.
  latency = host->GetLatency();
  setInitialDelay(latency);
}

void VnFXEffectVST::setSampleRate(float rate) {
  AudioEffectX::setSampleRate(rate);
  if (host) host->SetSampleRate(rate);
}

int VnFXEffectVST::GatherInputs(float** inputs, float** gathered) const {
  const int mainInputs = host->GetNumInputs();
  // More than two main inputs is a layout the effect cannot take, and RunBlock then passes the
  // block through.
  if (mainInputs < 0 || mainInputs > kMaxMainInputs) return -1;
  auto pin = [&](int k) { return inputs && k < cEffect.numInputs ? inputs[k] : nullptr; };
  int n = 0;
  // Example: side-chain variant with one main input gives {pin 0, pin 2, pin 3} and n = 3; a pin
  // past numInputs is null.
  for (int i = 0; i < mainInputs; ++i) gathered[n++] = pin(i);
  if (sideChainVariant)
    for (int i = 0; i < kSideChainChannels; ++i) gathered[n++] = pin(kSideChainFirstPin + i);
  return n;
}

void VnFXEffectVST::ClearOutputs(float** outputs, int first, VstInt32 frames) const {
  for (int o = first < 0 ? 0 : first; o < cEffect.numOutputs; ++o)
    if (outputs[o]) std::memset(outputs[o], 0, sizeof(float) * static_cast<size_t>(frames));
}

void VnFXEffectVST::PassThrough(float** inputs, float** outputs, int from, int frames, bool accumulate) const {
  // mains is clamped to the record's input count, so inputs is never indexed past the pins the
  // host was told about.
  const int mains = host ? std::min({host->GetNumInputs(), kMaxMainInputs, static_cast<int>(cEffect.numInputs)}) : 0;
  const int routed = host ? host->GetNumOutputs() : 0;
  const size_t bytes = sizeof(float) * static_cast<size_t>(frames);
  for (int o = 0; o < cEffect.numOutputs; ++o) {
    float* out = outputs[o] ? outputs[o] + from : nullptr;
    if (!out) continue;
    // Example: mains 1 and routed 2 send input 0 to both outputs; mains 2 and routed 1 send input
    // 0 to output 0 and clear output 1.
    const float* in = (inputs && o < routed && mains > 0) ? inputs[std::min(o, mains - 1)] : nullptr;
    if (in) in += from;
    if (accumulate) {
      if (in)
        for (int i = 0; i < frames; ++i) out[i] += in[i];
    } else if (!in) {
      std::memset(out, 0, bytes);
    } else if (in != out) {
      std::memmove(out, in, bytes);
    }
  }
}

bool VnFXEffectVST::RunEffect(float** inputs, float** outputs, int frames, bool accumulate) {
  const int result =
      accumulate ? host->ProcessAccumulate(inputs, outputs, frames) : host->Process(inputs, outputs, frames);
  return result == VnFxOk;
}

void VnFXEffectVST::RunBlock(float** inputs, float** outputs, VstInt32 frames, bool accumulate) {
  static_assert(kStandInChannels >= Fx::kMaxChannels);
  float* gathered[Fx::kMaxChannels] = {};
  // A refusal to process, or a layout GatherInputs rejects, skips the handover, so queued values
  // stay for a later block.
  const int n = (host && host->CanProcess()) ? GatherInputs(inputs, gathered) : -1;
  if (n < 0) {
    PassThrough(inputs, outputs, 0, frames, accumulate);
    return;
  }
  handover.TakeNew(
      [](void* self, int index, float value) { static_cast<VnFXEffectVST*>(self)->PostToDsp(index, value); }, this);
  // written is capped at the effect's channel limit; outputs beyond it are left to ClearOutputs.
  const int written = std::min(host->GetNumOutputs(), static_cast<int>(Fx::kMaxChannels));
  // The whole block runs at once only if every gathered input and every written output is non-null
  // and inside the record.
  bool complete = written <= cEffect.numOutputs;
  for (int i = 0; i < n; ++i) complete = complete && gathered[i];
  for (int o = 0; o < written && complete; ++o) complete = outputs[o] != nullptr;

  if (complete) {
    if (!RunEffect(gathered, outputs, frames, accumulate)) PassThrough(inputs, outputs, 0, frames, accumulate);
  } else {
    // A pin the host left out: the block runs in pieces, with silence for a missing input
    // and a discarded buffer for a missing output.
    for (int from = 0; from < frames; from += kStandInFrames) {
      // Example: 600 frames run as pieces of 256, 256 and 88.
      const int piece = std::min(static_cast<int>(frames) - from, kStandInFrames);
      float* in[Fx::kMaxChannels] = {};
      float* out[Fx::kMaxChannels] = {};
      for (int i = 0; i < n; ++i) {
        in[i] = gathered[i] ? gathered[i] + from : standInInput[i];
        // The effect may work in its side-chain inputs: the silence is laid down every time.
        if (!gathered[i]) std::fill_n(standInInput[i], piece, 0.0f);
      }
      for (int o = 0; o < written; ++o) {
        const bool real = o < cEffect.numOutputs && outputs[o];
        out[o] = real ? outputs[o] + from : standInOutput[o];
        if (!real) std::fill_n(standInOutput[o], piece, 0.0f);
      }
      // A refusal passes through only this piece; earlier pieces keep what the effect wrote.
      if (!RunEffect(in, out, piece, accumulate)) PassThrough(inputs, outputs, from, piece, accumulate);
    }
  }
  // Outputs past those the layout writes (one in mode 1) would hold whatever the host left.
  if (!accumulate) ClearOutputs(outputs, written, frames);
}

void VnFXEffectVST::PostToDsp(int index, float value) {
  // The host index is mapped to the effect's parameter numbering before the lookup.
  VnParam* param = effect->Param(host->MapParamIndex(index));
  FxParam* binding = param ? param->Binding() : nullptr;
  // A parameter without a binding or owner gets no DSP post; the user-interface apply still sets
  // it later.
  if (!binding || !binding->Owner()) return;
  // A value the user-interface thread left pending is older than this one: posted first, so
  // this one wins in the DSP's pending table.
  param->PushIfPending();
  // While the effect refreshes pending values the change jumps; otherwise it is flagged to smooth.
  FxPendingChange change{binding, param->NormalizedToValue(value), effect->RefreshPending() ? 0 : kFxChangeSmooth};
  binding->Owner()->PostChange(&change);
}

void VnFXEffectVST::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
  if (!outputs || frames <= 0) return;
  RunBlock(inputs, outputs, frames, false);
}

void VnFXEffectVST::process(float** inputs, float** outputs, VstInt32 frames) {
  if (!outputs || frames <= 0) return;
  RunBlock(inputs, outputs, frames, true);
}

void VnFXEffectVST::setParameter(VstInt32 index, float value) {
  if (!host || index < 0 || index >= paramCount || !std::isfinite(value)) return;
  // Clamped to the normalised range 0 to 1 before any path uses it.
  value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
  if (!OnUiThread()) {
    handover.Send(index, value);
    return;
  }
  // Values other threads sent before this one are applied first, in their order; within a
  // call of the host or an event of the editor, those sent before it began were.
  if (uiCallDepth == 0) SyncFromHost();
  // The handover records the value before it is applied, and the returned sequence marks it
  // applied afterwards, bracketing ApplyOnUiThread.
  const uint32_t sequence = handover.SendApplied(index, value);
  ApplyOnUiThread(index, value);
  handover.MarkApplied(index, sequence);
}

void VnFXEffectVST::ApplyOnUiThread(int index, float value) {
  host->BeginPresetChange();
  float units = 0.0f;
  // The current program keeps the value in units, only when the adapter converts it.
  if (programs && programs[curProgram].values && host->NormalizedToValue(index, value, &units) == VnFxOk)
    programs[curProgram].values[index] = units;
  host->SetNormalized(index, value, 1);
  host->EndPresetChange();
  // A parameter change can alter a variable latency, so it is re-read after every apply.
  UpdateLatency();
  NotifyParamChanged(index);
}

void VnFXEffectVST::UpdateLatency() {
  if (latencyFixed || !effect) return;
  const int now = host->GetLatency();
  // An unchanged latency makes no setInitialDelay call.
  if (now == latency) return;
  // No host call: hosts read the initial delay at resume.
  latency = now;
  setInitialDelay(latency);
}

float VnFXEffectVST::getParameter(VstInt32 index) {
  if (!host || index < 0 || index >= paramCount) return 0.0f;
  float value = 0.0f;
  // A value sent but not applied yet is what getParameter answers, so a host reading back right
  // after setting sees its own value.
  if (handover.Unapplied(index, &value)) return value;
  return host->GetNormalized(index, &value) == VnFxOk ? value : 0.0f;
}

void VnFXEffectVST::getParameterName(VstInt32 index, char* text) {
  // The buffer is emptied first, so a missing adapter or a failing call leaves an empty string.
  vst_strncpy(text, "", kVstMaxParamStrLen);
  if (host) host->GetParamName(index, text, kVstMaxParamStrLen);
}

void VnFXEffectVST::getParameterDisplay(VstInt32 index, char* text) {
  vst_strncpy(text, "", kVstMaxParamStrLen);
  if (host) host->GetParamText(index, text, kVstMaxParamStrLen);
}

bool VnFXEffectVST::getParameterProperties(VstInt32 index, VstParameterProperties* properties) {
  if (!host || index < 0 || index >= paramCount) return false;
  // Hosts that ask show this label instead of the name cut to eight characters, which several
  // parameters share.
  return host->GetParamName(index, properties->label, kVstMaxLabelLen) == VnFxOk && properties->label[0] != 0;
}

void VnFXEffectVST::setProgram(VstInt32 program) {
  // The program must be within both the base's count (one) and programCount.
  if (!host || program < 0 || program >= cEffect.numPrograms || program >= programCount) return;
  AudioEffectX::setProgram(program);
  const float* values = programs[program].values;
  if (values) {
    host->BeginPresetChange();
    for (int i = 0; i < paramCount; ++i) {
      float normalized = 0.0f;
      // Stored units are turned back into normalised values and sent through setParameter, each
      // inside the same preset-change bracket.
      if (host->ValueToNormalized(i, values[i], &normalized) == VnFxOk) setParameter(i, normalized);
    }
    host->EndPresetChange();
  }
  NotifyPresetChanged();
}

void VnFXEffectVST::setProgramName(char* name) {
  if (programs && name) programs[curProgram].SetName(name);
}

void VnFXEffectVST::getProgramName(char* text) {
  // Without programs an empty name is written.
  vst_strncpy(text, programs ? programs[curProgram].name : "", kVstMaxProgNameLen);
}

bool VnFXEffectVST::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
  if (!programs || index < 0 || index >= cEffect.numPrograms || index >= programCount) return false;
  vst_strncpy(text, programs[index].name, kVstMaxProgNameLen);
  return true;
}

bool VnFXEffectVST::copyProgram(VstInt32 destination) {
  if (!programs || destination < 0 || destination >= cEffect.numPrograms || destination >= programCount) return false;
  programs[destination].CopyFrom(programs[curProgram], paramCount);
  return true;
}

float VnFXEffectVST::getVu() {
  const float value = vu;
  vu = 0.0f;
  return value;
}

bool VnFXEffectVST::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement*) {
  // Only a user-defined input arrangement is accepted, and only by the side-chain variant; the
  // output arrangement is not examined.
  return input && input->type == kSpeakerArrUserDefined && sideChainVariant;
}

bool VnFXEffectVST::getEffectName(char* text) {
  const VnProductDesc* desc = DescOf(host);
  vst_strncpy(text, desc && desc->productInfo ? desc->productInfo->name : "", kVstMaxEffectNameLen);
  return false;
}

bool VnFXEffectVST::getVendorString(char* text) {
  vst_strncpy(text, kVendor, kVstMaxVendorStrLen);
  return true;
}

VstInt32 VnFXEffectVST::canDo(char* text) {
  if (!text) return 0;
  static constexpr struct {
    const char* text;
    int mode;
  } kLayouts[] = {{"1in1out", kIoModeMono}, {"1in2out", kIoModeMonoToStereo},
                  {"2in1out", kIoModeStereoToMono}, {"2in2out", kIoModeStereo}};
  const int mask = host && host->GetPlugin() ? host->GetPlugin()->GetIoModeMask() : 0;
  for (const auto& layout : kLayouts)
    if (std::strcmp(text, layout.text) == 0) return (mask & layout.mode) ? 1 : -1;
  if (std::strcmp(text, "plugAsChannelInsert") == 0 || std::strcmp(text, "plugAsSend") == 0) return 1;
  return 0;
}

void VnFXEffectVST::inputConnected(VstInt32, bool) { ReconfigureIO(); }

void VnFXEffectVST::outputConnected(VstInt32, bool) { ReconfigureIO(); }

void VnFXEffectVST::ReconfigureIO() {
  if (!host) return;
  const bool secondInput = cEffect.numInputs > 1 && isInputConnected(1);
  const bool secondOutput = cEffect.numOutputs > 1 && isOutputConnected(1);
  // Example: only the second input connected wants kIoModeStereoToMono; ChooseIoMode then picks
  // the mode actually set.
  const int wanted = secondInput && secondOutput ? kIoModeStereo
                     : secondInput               ? kIoModeStereoToMono
                     : secondOutput              ? kIoModeMonoToStereo
                                                 : kIoModeMono;
  host->SetIoMode(host->ChooseIoMode(wanted));
}
