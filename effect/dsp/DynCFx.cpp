#include "effect/dsp/DynCFx.h"

#include <algorithm>
#include <cmath>

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxAlloc.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

constexpr double kTransitionSeconds = 0.004;
constexpr double kMaxLookAheadSeconds = 0.005;
constexpr int kDefaultFilterDesign = kDesignBandpass;

DynCFx* Self(Fx* owner) { return static_cast<DynCFx*>(owner); }
DynCFx* Self(InterpTaskFx* fx) { return static_cast<DynCFx*>(fx); }

int Trunc(float value) { return static_cast<int>(value); }

}  // namespace

DynCFx::DynCFx(float rate, int channels, int gate)
    : InterpTaskFx(rate, channels, channels, "DynCFx", kParamCapacity, kTaskCapacity),
      gateFlag(gate) {
  channelCount = NumInputs();
  hop = std::max(1, static_cast<int>(std::trunc(std::trunc(static_cast<double>(rate)) *
                                                 static_cast<double>(kHopMs) / 1000.0)));
  const int maxDelay = static_cast<int>(static_cast<double>(rate) * kMaxLookAheadSeconds);

  detectors = NewHalfWaveDetectorGroup(channelCount, hop, kDetectorBins);
  if (!detectors) Throw(static_cast<int>(sizeof(HalfWaveDetectorGroup)));
  lookAhead = NewDelayBank(channelCount, maxDelay, 0);
  if (!lookAhead) Throw(static_cast<int>(sizeof(DelayBank)));
  gainComputer = NewDynGainComputer(rate, channelCount, kHopMs, detectors);
  if (!gainComputer) Throw(static_cast<int>(sizeof(DynGainComputer)));
  filter = NewBiquadSection(kDefaultFilterDesign, channelCount);
  if (!filter) Throw(static_cast<int>(sizeof(VnBiquadSection)));
  const int scratchBytes =
      static_cast<int>(sizeof(float)) * kBlockFrames * 2 * std::max(channelCount, 1);
  scratch = static_cast<float*>(MemAllocZeroed(scratchBytes));
  if (!scratch) Throw(scratchBytes);
  for (int ch = 0; ch < channelCount; ++ch) {
    sideChain[ch] = scratch + static_cast<std::ptrdiff_t>(2 * ch) * kBlockFrames;
    dry[ch] = sideChain[ch] + kBlockFrames;
  }
  VnGainRamp** ramps[] = {&engineInRamp, &engineOutRamp, &dryRamp, &monitorRamp};
  for (VnGainRamp** ramp : ramps) {
    *ramp = NewGainRamp(channelCount);
    if (!*ramp) Throw(static_cast<int>(sizeof(VnGainRamp)));
  }
  // Sane settings before the type binding designs the filter with them.
  BiquadSectionSetBand(filter, VnBandSettings{rate, 1000.0f, 1.0f, 0.0f, 1.0f}, 0);

  const int init = FxParam::kInitCallback;
  bindings[kEnable].Init(this, &params, "", 0.0f, 1.0f, 1.0f, OnEnable, init);
  bindings[kKnee].Init(this, &params, "", 0.0f, 24.0f, 0.0f, OnKnee, init);
  bindings[kThreshold].Init(this, &params, "", -72.0f, 0.0f, -30.0f, OnThreshold, init);
  bindings[kRatio].Init(this, &params, "", 1.0f, 50.0f, 2.5f, OnRatio, init);
  bindings[kGain].Init(this, &params, "", -24.0f, 24.0f, 0.0f, OnGain, init);
  bindings[kAttack].Init(this, &params, "", 0.1f, 1000.0f, 2.0f, OnAttack, init);
  bindings[kRelease].Init(this, &params, "", 1.0f, 2000.0f, 5.0f, OnRelease, init);
  bindings[kLookAhead].Init(this, &params, "", 0.0f, 5.0f, 0.0f, OnLookAhead, init);
  bindings[kPeak].Init(this, &params, "", 0.0f, 1.0f, 1.0f, OnPeak, init);
  bindings[kSideChainMode].Init(this, &params, "", 0.0f, 7.0f, 0.0f, OnSideChainMode, init);
  bindings[kSideChainMonitor].Init(this, &params, "", 0.0f, 1.0f, 0.0f, OnMonitor, init);
  bindings[kFilterType].Init(this, &params, "", 0.0f, 12.0f, static_cast<float>(kDefaultFilterDesign),
                       OnFilterType, init);
  bindings[kFilterFreq].Init(this, &params, "", 20.0f, 20000.0f, 1000.0f, OnFilterBand, init);
  bindings[kFilterWidth].Init(this, &params, "", 0.01f, 4.0f, 1.0f, OnFilterBand, init);

  SetBlockSize(kBlockFrames);
  SetFixedBlockMode(1);
  SetTransitionLength(static_cast<int>(static_cast<double>(rate) * kTransitionSeconds));
  SetSmoothing(1);
  Reset();
  DynTapSet(&tap, 0, 1, nullptr, nullptr);
}

DynCFx::~DynCFx() { FreeParts(); }

void DynCFx::FreeParts() {
  FreeGainRamp(monitorRamp);
  FreeGainRamp(dryRamp);
  FreeGainRamp(engineOutRamp);
  FreeGainRamp(engineInRamp);
  monitorRamp = dryRamp = engineOutRamp = engineInRamp = nullptr;
  MemFree(scratch);
  scratch = nullptr;
  FreeBiquadSection(filter);
  filter = nullptr;
  FreeDynGainComputer(gainComputer);
  gainComputer = nullptr;
  FreeDelayBank(lookAhead);
  lookAhead = nullptr;
  FreeHalfWaveDetectorGroup(detectors);
  detectors = nullptr;
}

void DynCFx::Throw(int size) {
  FreeParts();
  throw FxAllocException(size);
}

void DynCFx::Reset() {
  BiquadSectionReset(filter);
  DynGainComputerReset(gainComputer);
  HalfWaveDetectorGroupReset(detectors);
  DelayBankClear(lookAhead);
  detectorHeard = 0;
}

void DynCFx::Settle() {
  InterpTaskFx::Settle();
  for (VnGainRamp* ramp : {engineInRamp, engineOutRamp, dryRamp, monitorRamp}) GainRampFinish(ramp);
}

void DynCFx::SetTransitionLength(int frames) {
  InterpTaskFx::SetTransitionLength(frames);
  BiquadSectionSetLength(filter, static_cast<unsigned>(std::max(frames, 0)));
  for (VnGainRamp* ramp : {engineInRamp, engineOutRamp, dryRamp, monitorRamp})
    GainRampSetLength(ramp, frames);
  DelayBankSetFadeLength(lookAhead, frames);
}

void DynCFx::SetSideChainTap(int on, int pre, DynTapCallback callback, void* context) {
  DynTapSet(&tap, on, pre, callback, context);
}

float DynCFx::CurrentGain() const { return enabled ? DynGainComputerGain(gainComputer) : 1.0f; }

void DynCFx::HoldGain(float gain, int frames) { DynGainComputerHold(gainComputer, gain, frames); }

int DynCFx::ReadLevelMeter(float* min, float* max) {
  const int fed = HalfWaveDetectorGroupTakeFedFlag(detectors);
  const float highest = HalfWaveDetectorGroupTakeHighest(detectors);
  const float lowest = HalfWaveDetectorGroupTakeLowest(detectors);
  if (!fed) return 0;
  if (min) *min = lowest;
  if (max) *max = highest;
  return 1;
}

int DynCFx::ReadGainMeter(float* min, float* max) {
  const int processed = DynGainComputerTakeMeterFlag(gainComputer);
  float lowest = 0.0f, highest = 0.0f;
  DynGainComputerReadMeter(gainComputer, &lowest, &highest);
  if (!processed) return 0;
  if (min) *min = lowest;
  if (max) *max = highest;
  return 1;
}

void DynCFx::SelectSource(float** in, int mode, float** source) const {
  const bool external = mode >= kScExternalEq && numSideChain > 0;
  for (int ch = 0; ch < channelCount; ++ch) {
    if (!external)
      source[ch] = in[ch];
    else
      source[ch] = in[channelCount + (numSideChain == channelCount ? ch : 0)];
  }
}

void DynCFx::ProcessSection(float** in, float** out, int frames) {
  const int mode = Trunc(Value(kSideChainMode));
  float* source[kHalfWaveMaxChannels];
  float* input[kHalfWaveMaxChannels];
  float* output[kHalfWaveMaxChannels];
  float* side[kHalfWaveMaxChannels];
  SelectSource(in, mode, source);
  for (int ch = 0; ch < channelCount; ++ch) {
    input[ch] = in[ch];
    output[ch] = out[ch];
    side[ch] = sideChain[ch];
  }

  // Unfiltered, the side chain is the source itself; only a monitor (steady or fading) plays
  // it from the side-chain buffers.
  const bool keepSource = mode == kScOff && (monitor || transitionLeft > 0);
  int done = 0;
  while (done < frames) {
    // The step is taken before the hop's side chain reaches the detector: where the host's
    // blocks cut the hop must not decide what the step sees.
    DynGainComputerBeginHop(gainComputer);
    const int chunk = std::min(DynGainComputerFramesLeftInHop(gainComputer), frames - done);
    DynTapFeed(&tap, 1, source, chunk, channelCount);
    if (mode == kScOff) {
      if (keepSource) CopyChannels(source, side, channelCount, chunk);
      HalfWaveDetectorGroupFeed(detectors, source, chunk);
    } else if (mode >= kScInternalEq && mode <= kScLastFiltered) {
      BiquadSectionProcess(filter, source, side, chunk);
      // A non-finite input would otherwise stay in the filter's state for good.
      for (int ch = 0; ch < channelCount; ++ch) {
        if (!std::isfinite(side[ch][chunk - 1])) {
          BiquadSectionReset(filter);
          break;
        }
      }
      HalfWaveDetectorGroupFeed(detectors, side, chunk);
    }
    DynTapFeed(&tap, 0, mode == kScOff ? source : side, chunk, channelCount);
    detectorHeard = 1;
    DelayBankProcess(lookAhead, input, output, chunk);
    DynGainComputerApply(gainComputer, output, chunk);
    for (int ch = 0; ch < channelCount; ++ch) {
      source[ch] += chunk;
      input[ch] += chunk;
      output[ch] += chunk;
      side[ch] += chunk;
    }
    done += chunk;
  }
}

void DynCFx::ProcessSteady(float** in, float** out, int frames) {
  if (!enabled) {
    CopyChannels(in, out, channelCount, frames);
    return;
  }
  ProcessSection(in, out, frames);
  if (monitor) CopyChannels(sideChain, out, channelCount, frames);
}

void DynCFx::ProcessTransition(float** in, float** out, int frames) {
  GainRampProcess(dryRamp, in, dry, frames);
  GainRampProcess(engineInRamp, in, out, frames);
  // The output array carries the side-chain inputs after the main channels, so the internal
  // side chain during a transition is the ramped input.
  ProcessSection(out, out, frames);
  GainRampProcess(engineOutRamp, out, out, frames);
  AddChannels(out, dry, channelCount, frames);
  GainRampProcess(monitorRamp, sideChain, sideChain, frames);
  AddChannels(out, sideChain, channelCount, frames);
}

void DynCFx::RampPair(VnGainRamp* ramp, float from, float to) {
  GainRampSetGain(ramp, from);
  GainRampSet(ramp, to, IsSmoothing() ? 1 : 0);
}

void DynCFx::DesignFilter() {
  const VnBandSettings band{sampleRate, Value(kFilterFreq), Value(kFilterWidth), 0.0f,
                            1.0f};
  BiquadSectionSetBand(filter, band, IsSmoothing() ? 1 : 0);
}

// A switch value that truncates to the state the engine already rests in changes nothing: its
// crossfade would start from a mix the engine is not playing.
bool DynCFx::RestsAt(int steady, float value) const {
  const bool idle = transitionLeft == 0 && requestedTransition == 0 && QueuedTasks() == 0;
  return idle && (Trunc(value) != 0) == (steady != 0);
}

void DynCFx::OnEnable(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  if (self->RestsAt(self->enabled, value)) return;
  self->PostTask(EnableFirstTask);
  self->PostTask(EnableSecondTask);
}

// With the monitor on, the side chain is what plays, so it is the side chain that fades, and
// the engine keeps its real input (the internal side chain is taken from it).
void DynCFx::EnableFirstTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  const bool on = Trunc(self->Value(kEnable)) != 0;
  // The steps queued before this one have run: a state already reached needs no fade.
  if (on == (self->enabled != 0)) return;
  self->RequestTransition();
  if (!on && self->monitor) {
    self->RampPair(self->monitorRamp, 1.0f, 0.0f);
    self->RampPair(self->dryRamp, 0.0f, 1.0f);
    GainRampSetGain(self->engineInRamp, 1.0f);
    GainRampSetGain(self->engineOutRamp, 0.0f);
  } else if (!on) {
    self->RampPair(self->engineOutRamp, 1.0f, 0.0f);
    self->RampPair(self->dryRamp, 0.0f, 1.0f);
    GainRampSetGain(self->engineInRamp, 1.0f);
    GainRampSetGain(self->monitorRamp, 0.0f);
  } else if (self->monitor) {
    self->RampPair(self->dryRamp, 1.0f, 0.0f);
    self->RampPair(self->monitorRamp, 0.0f, 1.0f);
    GainRampSetGain(self->engineInRamp, 1.0f);
    GainRampSetGain(self->engineOutRamp, 0.0f);
  } else {
    self->RampPair(self->dryRamp, 1.0f, 0.0f);
    self->RampPair(self->engineInRamp, 0.0f, 1.0f);
    GainRampSetGain(self->engineOutRamp, 1.0f);
    GainRampSetGain(self->monitorRamp, 0.0f);
  }
}

void DynCFx::EnableSecondTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  self->enabled = Trunc(self->Value(kEnable));
  if (self->enabled == 0) self->Reset();
}

void DynCFx::OnMonitor(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  if (self->RestsAt(self->monitor, value)) return;
  self->PostTask(MonitorFirstTask);
  self->PostTask(MonitorSecondTask);
}

// Only a running engine plays its monitor, so a disabled one just records the setting. Both
// directions crossfade the engine's output against the side chain with the engine fed its real
// input all along: fading the input instead would leave a gap as long as the look-ahead.
void DynCFx::MonitorFirstTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  if (!self->enabled) return;
  const bool on = Trunc(self->Value(kSideChainMonitor)) != 0;
  if (on == (self->monitor != 0)) return;
  self->RequestTransition();
  GainRampSetGain(self->engineInRamp, 1.0f);
  GainRampSetGain(self->dryRamp, 0.0f);
  if (on) {
    self->RampPair(self->engineOutRamp, 1.0f, 0.0f);
    self->RampPair(self->monitorRamp, 0.0f, 1.0f);
  } else {
    self->RampPair(self->engineOutRamp, 0.0f, 1.0f);
    self->RampPair(self->monitorRamp, 1.0f, 0.0f);
  }
}

void DynCFx::MonitorSecondTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  self->monitor = Trunc(self->Value(kSideChainMonitor));
}

void DynCFx::OnKnee(float value, Fx* owner) { DynGainComputerSetKnee(Self(owner)->gainComputer, value); }

void DynCFx::OnThreshold(float value, Fx* owner) {
  DynGainComputerSetThreshold(Self(owner)->gainComputer, value);
}

// The gate expands below its threshold: its curve's slope is 1 / ratio.
void DynCFx::OnRatio(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  DynGainComputerSetRatio(self->gainComputer, self->gateFlag ? 1.0f / value : value);
}

void DynCFx::OnGain(float value, Fx* owner) {
  DynGainComputerSetGainOffset(Self(owner)->gainComputer, value);
}

void DynCFx::OnAttack(float value, Fx* owner) {
  DynGainComputerSetAttackTime(Self(owner)->gainComputer, value);
}

void DynCFx::OnRelease(float value, Fx* owner) {
  DynGainComputerSetReleaseTime(Self(owner)->gainComputer, value);
}

void DynCFx::OnLookAhead(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  const int frames = static_cast<int>(static_cast<double>(self->sampleRate) * value / 1000.0);
  DelayBankSetDelay(self->lookAhead, frames, self->IsSmoothing() ? 1 : 0);
}

// A new detection mode starts the detector afresh: it reads silence until its window has
// filled again, and following that reading would open the gain as if the signal had stopped.
// The gain holds where it is meanwhile.
void DynCFx::OnPeak(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  DynGainComputerSetDetectorMode(self->gainComputer, value == 0.0f ? 1 : 0);
  if (self->detectorHeard)
    DynGainComputerHold(self->gainComputer, DynGainComputerGain(self->gainComputer), kDetectorBins * self->hop);
  self->detectorHeard = 0;
}

void DynCFx::OnSideChainMode(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  if (Trunc(value) == kScOff) ZeroChannels(self->sideChain, self->channelCount, kBlockFrames);
}

void DynCFx::OnFilterType(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  BiquadSectionSetDesign(self->filter, Trunc(value), self->IsSmoothing() ? 1 : 0);
}

void DynCFx::OnFilterBand(float, Fx* owner) { Self(owner)->DesignFilter(); }
