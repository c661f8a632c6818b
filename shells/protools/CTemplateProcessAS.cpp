#include "shells/protools/CTemplateProcessAS.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "common/VnFxHostC.h"
#include "common/VnParam.h"
#include "common/VnProductDesc.h"
#include "common/VnfxC.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParam.h"

namespace {

// The texts of the AudioSuite window's items.
constexpr struct {
  int item;
  const char* text;
} kItemTexts[] = {{1, "Left"}, {2, "Stereo"}, {8, "Preview"}, {6, "Templating..."}};

// A meter's held peak falls to this fraction at each read.
constexpr float kMeterHold = 0.7f;
// Full scale of a meter read-out.
constexpr double kMeterScale = 2147483648.0;

}  // namespace

CEffectProcess* NewTemplateProcess() {
  try {
    return new CTemplateProcessAS();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CTemplateProcessAS::CTemplateProcessAS() : bufferA_(new float[kBufferFrames]()), bufferB_(new float[kBufferFrames]()) {
  for (const auto& item : kItemTexts) SetItemText(item.item, item.text);
}

CTemplateProcessAS::~CTemplateProcessAS() = default;

ComponentResult CTemplateProcessAS::ConnectInput(int channel, float* buffer) {
  const ComponentResult r = CEffectProcess::ConnectInput(channel, buffer);
  // A mono process's key input is its input 2; it feeds the side chain, not a second channel.
  if (r != kPtNoErr || channel == GetKeyChannel()) return r;
  if (channel == 1) input1Connected_ = true;
  if (channel == 2) input2Connected_ = true;
  if (channel == 1 || channel == 2) ChooseIOConfig();
  return r;
}

ComponentResult CTemplateProcessAS::ConnectOutput(int channel, float* buffer) {
  const ComponentResult r = CEffectProcess::ConnectOutput(channel, buffer);
  if (r != kPtNoErr) return r;
  if (channel == 1) output1Connected_ = true;
  if (channel == 2) output2Connected_ = true;
  if (channel == 1 || channel == 2) ChooseIOConfig();
  return r;
}

ComponentResult CTemplateProcessAS::DisconnectInput(int channel) {
  const ComponentResult r = CEffectProcess::DisconnectInput(channel);
  if (r != kPtNoErr || channel == GetKeyChannel()) return r;
  if (channel == 1) input1Connected_ = false;
  if (channel == 2) input2Connected_ = false;
  if (channel == 1 || channel == 2) ChooseIOConfig();
  return r;
}

ComponentResult CTemplateProcessAS::DisconnectOutput(int channel) {
  const ComponentResult r = CEffectProcess::DisconnectOutput(channel);
  if (r != kPtNoErr) return r;
  if (channel == 1) output1Connected_ = false;
  if (channel == 2) output2Connected_ = false;
  if (channel == 1 || channel == 2) ChooseIOConfig();
  return r;
}

void CTemplateProcessAS::ChooseIOConfig() {
  // Before set-up there is no effect; set-up configures it from the library's counts.
  if (!host_) return;
  int wanted = kIoModeMono;
  if (input2Connected_ && output2Connected_)
    wanted = kIoModeStereo;
  else if (input2Connected_)
    wanted = kIoModeStereoToMono;
  else if (output2Connected_)
    wanted = kIoModeMonoToStereo;
  // Here, on the host's thread, rather than at the first block: a change of channels
  // re-initialises the effect, which allocates.
  host_->SetIoMode(host_->ChooseIoMode(wanted));
  UpdateLatency();
}

ComponentResult CTemplateProcessAS::EnableKeyInput() {
  if (host_ && host_->GetEffect()) host_->GetEffect()->SetSideChainChannels(1);
  SetKeyInputEnabled(true);
  return kPtNoErr;
}

ComponentResult CTemplateProcessAS::DisableKeyInput() {
  if (host_ && host_->GetEffect()) host_->GetEffect()->SetSideChainChannels(0);
  SetKeyInputEnabled(false);
  return kPtNoErr;
}

ComponentResult CTemplateProcessAS::BeginPass(int) {
  if (host_) host_->Reset();
  firstBlock_ = true;
  trimRemaining_ = 0;
  trimmed_ = 0;
  return kPtNoErr;
}

ComponentResult CTemplateProcessAS::GetLatency(short* latency) {
  if (latency) *latency = static_cast<short>(std::clamp(latency_.load(std::memory_order_relaxed), 0, SHRT_MAX));
  return kPtNoErr;
}

ComponentResult CTemplateProcessAS::OffsetByLatency(int, int count, int* offset) {
  if (!offset) return kPtNoErr;
  int64_t added = 0;
  if (!firstBlock_) added = GetProcessKind() == kPtAudioSuite ? trimmed_ : latency_.load(std::memory_order_relaxed);
  // Hours into a session the position nears the largest int: the answer stops there.
  *offset = static_cast<int>(std::clamp<int64_t>(count + added, INT_MIN, INT_MAX));
  return kPtNoErr;
}

void CTemplateProcessAS::ApplyControl(int control) {
  // Controls 0 and 1: the master bypass is the library's, which passes it to ProcessBlock.
  if (control < 2 || !handover_) return;
  const int index = control - 2;
  if (index >= handover_->ParamCount()) return;
  const float value = ControlUnits(control);
  if (!OnUserInterfaceThread()) {
    handover_->Send(index, value);
    return;
  }
  // A send of its own too: the slot then holds it as the newest value, so the next block plays
  // it rather than an older one another thread left pending, and no drain writes that older one
  // over it in the settings.
  const uint32_t sequence = handover_->SendApplied(index, value);
  host_->SetParamValue(index, value, 1);
  UpdateLatency();
  handover_->MarkApplied(index, sequence);
}

void CTemplateProcessAS::PostToDsp(int index, float value) {
  VnfxC* effect = host_->GetEffect();
  VnParam* param = effect->Param(host_->MapParamIndex(index));
  FxParam* binding = param ? param->Binding() : nullptr;
  if (!binding || !binding->Owner()) return;
  // A value the user-interface thread left pending is older than this one: posted first, so
  // this one wins in the DSP's pending table.
  param->PushIfPending();
  FxPendingChange change{binding, value, effect->RefreshPending() ? 0 : kFxChangeSmooth};
  binding->Owner()->PostChange(&change);
}

void CTemplateProcessAS::CopySamples(const float* from, float* to, int skip, int frames) {
  from += skip;
  const int count = frames - skip;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    to[i] = from[i];
    to[i + 1] = from[i + 1];
    to[i + 2] = from[i + 2];
    to[i + 3] = from[i + 3];
  }
  for (; i < count; ++i) to[i] = from[i];
}

int CTemplateProcessAS::ProcessBlock(unsigned char bypass) {
  PtChannel* in1Record = Input(1);
  PtChannel* out1Record = Output(1);
  PtChannel* out2Record = Output(2);
  const int frames = in1Record->count;
  float* in1 = in1Record->buffer;
  float* out1 = out1Record->buffer;
  if (!in1 || !out1 || frames <= 0) {
    out1Record->count = 0;
    if (output2Connected_) out2Record->count = 0;
    return 0;
  }
  // Values that other threads set since the last block reach the effect in this one.
  if (host_ && handover_ && host_->GetEffect()) {
    handover_->TakeNew(
        [](void* self, int index, float value) { static_cast<CTemplateProcessAS*>(self)->PostToDsp(index, value); },
        this);
  }
  float* key = nullptr;
  if (IsKeyInputEnabled()) key = Input(GetKeyChannel())->buffer;
  float* out2 = output2Connected_ ? out2Record->buffer : nullptr;
  float* in2 = input2Connected_ ? Input(2)->buffer : key ? key : in1;
  float* sideChain = key ? key : in2;

  if (firstBlock_ && GetProcessKind() == kPtAudioSuite) {
    // The pass removes the latency from its start, over as many blocks as that takes.
    trimRemaining_ = std::max(latency_.load(std::memory_order_relaxed), 0);
    trimmed_ = 0;
  }

  int delivered = 0;
  for (int start = 0; start < frames; start += kBufferFrames) {
    const int count = std::min(frames - start, kBufferFrames);
    bool rendered = false;
    if (!bypass) {
      float* inputs[4] = {in1 + start, in2 + start, sideChain + start, sideChain + start};
      float* outputs[2] = {bufferA_.get(), bufferB_.get()};
      rendered = host_ && host_->Process(inputs, outputs, count) == VnFxOk;
    }
    // Bypassed, or an effect left without its DSP by a failed re-initialisation: the input
    // passes unchanged.
    if (!rendered) {
      CopySamples(in1 + start, bufferA_.get(), 0, count);
      if (out2) CopySamples((input2Connected_ ? Input(2)->buffer : in1) + start, bufferB_.get(), 0, count);
    }
    const int skip = std::min(trimRemaining_, count);
    trimRemaining_ -= skip;
    trimmed_ += skip;
    CopySamples(bufferA_.get(), out1 + delivered, skip, count);
    if (out2) CopySamples(bufferB_.get(), out2 + delivered, skip, count);
    delivered += count - skip;
  }

  out1Record->count = delivered;
  if (out2) out2Record->count = delivered;
  in1Record->count = 0;
  if (input2Connected_) Input(2)->count = 0;
  firstBlock_ = false;
  return delivered;
}

int CTemplateProcessAS::ReadMeter(int index) {
  float value = std::max(GetMeterPeak(index), GetMeterHeld(index));
  if (!(value >= 0.0f)) value = 0.0f;
  SetMeterHeld(index, value * kMeterHold);
  SetMeterPeak(index, 0.0f);
  // Full scale itself would be one past the largest int.
  const double scaled = std::min(value, 1.0f) * kMeterScale;
  return scaled >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(scaled);
}
