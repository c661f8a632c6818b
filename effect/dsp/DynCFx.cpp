/*
 * A dynamics engine: a half-wave detector group hears a side chain, a gain computer turns its
 * levels into gain, and a delay bank holds the main channels back by the look-ahead before that
 * gain is applied to them. The constructor sizes every part for the input channel count and binds
 * fourteen settings, whose callbacks push each value into the part it drives. ProcessSection works
 * in chunks that never cross a gain-computer hop. Enable and monitor changes go through two queued
 * tasks: the first starts a crossfade through mix, the second records the new flag.
 */
#include "effect/dsp/DynCFx.h"

#include <algorithm>
#include <cmath>

#include "effect/dsp/DynModes.h"
#include "effect/dsp/FxTime.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

constexpr int kDefaultFilterDesign = kDesignBandpass;

DynCFx* Self(Fx* owner) { return static_cast<DynCFx*>(owner); }
DynCFx* Self(InterpTaskFx* fx) { return static_cast<DynCFx*>(fx); }

// The rate is truncated to whole hertz, multiplied by kHopMs / 1000 in double and truncated again,
// and never goes below 1 frame.
int HopFrames(float rate) {
  return std::max(1, static_cast<int>(std::trunc(std::trunc(static_cast<double>(rate)) *
                                                 static_cast<double>(DynCFx::kHopMs) / 1000.0)));
}

// Per channel a side-chain and a dry buffer of one sub-block.
int ScratchBytes(int channels) {
  // Two channels take 4 * kBlockFrames * 2 * 2 bytes; 0 channels are sized as 1.
  return static_cast<int>(sizeof(float)) * DynCFx::kBlockFrames * 2 * std::max(channels, 1);
}

}  // namespace

// Members initialise in declaration order, and the later initialisers read hop and channelCount,
// so those two must be declared before detectors.
DynCFx::DynCFx(float rate, int channels, int gate)
    : InterpTaskFx(rate, channels, channels, "DynCFx", kParamCapacity, kTaskCapacity),
      gateFlag(gate),
      hop(HopFrames(rate)),
      channelCount(NumInputs()),
      detectors(FxRequire<HalfWaveDetectorGroupPtr>(NewHalfWaveDetectorGroup(channelCount, hop, kDetectorBins))),
      lookAhead(FxRequire<DelayBankPtr>(NewDelayBank(channelCount, MsToFrames(rate, kMaxLookAheadMs), 0))),
      gainComputer(FxRequire<DynGainComputerPtr>(NewDynGainComputer(rate, channelCount, kHopMs, detectors.get()))),
      filter(FxRequire<VnBiquadSectionPtr>(NewBiquadSection(kDefaultFilterDesign, channelCount))),
      scratch(FxRequire<FxOwner<float, MemFree>>(static_cast<float*>(MemAllocZeroed(ScratchBytes(channelCount))),
                                                 ScratchBytes(channelCount))),
      mix(channelCount) {
  for (int ch = 0; ch < channelCount; ++ch) {
    // Channel ch's side-chain buffer starts at 2 * ch * kBlockFrames floats, with its dry buffer
    // right after it.
    sideChain[ch] = scratch.get() + static_cast<std::ptrdiff_t>(2 * ch) * kBlockFrames;
    dry[ch] = sideChain[ch] + kBlockFrames;
  }
  // Sane settings before the type binding designs the filter with them.
  BiquadSectionSetBand(filter.get(), VnBandSettings{rate, 1000.0f, 1.0f, 0.0f, 1.0f}, 0);

  const int init = FxParam::kInitCallback;
  bindings[kEnable].Init(this, &params, "", 0.0f, 1.0f, 1.0f, OnEnable, init);
  bindings[kKnee].Init(this, &params, "", 0.0f, 24.0f, 0.0f, OnKnee, init);
  bindings[kThreshold].Init(this, &params, "", -72.0f, 0.0f, -30.0f, OnThreshold, init);
  bindings[kRatio].Init(this, &params, "", 1.0f, 50.0f, 2.5f, OnRatio, init);
  bindings[kGain].Init(this, &params, "", -24.0f, 24.0f, 0.0f, OnGain, init);
  bindings[kAttack].Init(this, &params, "", 0.1f, 1000.0f, 2.0f, OnAttack, init);
  bindings[kRelease].Init(this, &params, "", 1.0f, 2000.0f, 5.0f, OnRelease, init);
  bindings[kLookAhead].Init(this, &params, "", 0.0f, kMaxLookAheadMs, 0.0f, OnLookAhead, init);
  bindings[kPeak].Init(this, &params, "", 0.0f, 1.0f, 1.0f, OnPeak, init);
  bindings[kSideChainMode].Init(this, &params, "", 0.0f, static_cast<float>(kScNone), 0.0f, OnSideChainMode, init);
  bindings[kSideChainMonitor].Init(this, &params, "", 0.0f, 1.0f, 0.0f, OnMonitor, init);
  bindings[kFilterType].Init(this, &params, "", 0.0f, 12.0f, static_cast<float>(kDefaultFilterDesign),
                       OnFilterType, init);
  bindings[kFilterFreq].Init(this, &params, "", 20.0f, 20000.0f, 1000.0f, OnFilterBand, init);
  // Freq and Width share one callback, which redesigns the filter from both current values.
  bindings[kFilterWidth].Init(this, &params, "", 0.01f, 4.0f, 1.0f, OnFilterBand, init);

  // Each side-chain and dry buffer holds kBlockFrames, the same as this block size.
  SetBlockSize(kBlockFrames);
  SetFixedBlockMode(1);
  SetTransitionLength(TransitionFrames(rate));
  SetSmoothing(1);
  Reset();
  // The tap starts off, set to pre, with no callback.
  DynTapSet(&tap, 0, 1, nullptr, nullptr);
}

// Clearing detectorHeard stops the next detection-mode change from holding a gain from before the
// reset.
void DynCFx::Reset() {
  BiquadSectionReset(filter.get());
  DynGainComputerReset(gainComputer.get());
  HalfWaveDetectorGroupReset(detectors.get());
  DelayBankClear(lookAhead.get());
  detectorHeard = 0;
}

void DynCFx::Settle() {
  InterpTaskFx::Settle();
  mix.Finish();
}

// One length drives the base crossfade, the filter's glide, the mix fade and the delay lines'
// fade.
void DynCFx::SetTransitionLength(int frames) {
  InterpTaskFx::SetTransitionLength(frames);
  BiquadSectionSetLength(filter.get(), static_cast<unsigned>(std::max(frames, 0)));
  mix.SetLength(frames);
  DelayBankSetFadeLength(lookAhead.get(), frames);
}

void DynCFx::SetSideChainTap(int on, int pre, DynTapCallback callback, void* context) {
  DynTapSet(&tap, on, pre, callback, context);
}

// A disabled engine reports unity gain.
float DynCFx::CurrentGain() const { return enabled ? DynGainComputerGain(gainComputer.get()) : 1.0f; }

void DynCFx::HoldGain(float gain, int frames) { DynGainComputerHold(gainComputer.get(), gain, frames); }

int DynCFx::ReadLevelMeter(float* min, float* max) {
  // All three values are taken before the fed flag is checked, so a read that reports nothing
  // still consumes them.
  const int fed = HalfWaveDetectorGroupTakeFedFlag(detectors.get());
  const float highest = HalfWaveDetectorGroupTakeHighest(detectors.get());
  const float lowest = HalfWaveDetectorGroupTakeLowest(detectors.get());
  if (!fed) return 0;
  if (min) *min = lowest;
  if (max) *max = highest;
  return 1;
}

int DynCFx::ReadGainMeter(float* min, float* max) {
  const int processed = DynGainComputerTakeMeterFlag(gainComputer.get());
  float lowest = 0.0f, highest = 0.0f;
  DynGainComputerReadMeter(gainComputer.get(), &lowest, &highest);
  if (!processed) return 0;
  if (min) *min = lowest;
  if (max) *max = highest;
  return 1;
}

void DynCFx::SelectSource(float** in, int mode, float** source) const {
  // External side-chain inputs follow the main channels in in. With 2 channels and 2 side-chain
  // inputs, channel 1 reads in[3]; with any other count, every channel reads in[2].
  const bool external = DynScReadsExternal(mode) && numSideChain > 0;
  for (int ch = 0; ch < channelCount; ++ch) {
    if (!external)
      source[ch] = in[ch];
    else
      source[ch] = in[channelCount + (numSideChain == channelCount ? ch : 0)];
  }
}

void DynCFx::ProcessSection(float** in, float** out, int frames) {
  const int mode = FxChoice(Value(kSideChainMode));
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
    DynGainComputerBeginHop(gainComputer.get());
    // With 4 frames left in the current hop and 64 to do, the first chunk is 4 and the next chunk
    // begins a new hop.
    const int chunk = std::min(DynGainComputerFramesLeftInHop(gainComputer.get()), frames - done);
    // The pre tap hears the unfiltered source; the post tap below hears what the detector was
    // given.
    DynTapFeed(&tap, 1, source, chunk, channelCount);
    if (mode == kScOff) {
      if (keepSource) CopyChannels(source, side, channelCount, chunk);
      HalfWaveDetectorGroupFeed(detectors.get(), source, chunk);
    } else if (DynScIsFiltered(mode)) {
      BiquadSectionProcess(filter.get(), source, side, chunk);
      // A non-finite input would otherwise stay in the filter's state for good.
      for (int ch = 0; ch < channelCount; ++ch) {
        // Only the last filtered sample of each channel is checked.
        if (!std::isfinite(side[ch][chunk - 1])) {
          BiquadSectionReset(filter.get());
          break;
        }
      }
      HalfWaveDetectorGroupFeed(detectors.get(), side, chunk);
    }
    DynTapFeed(&tap, 0, mode == kScOff ? source : side, chunk, channelCount);
    detectorHeard = 1;
    // The main channels pass through the look-ahead first, and the gain is then applied to the
    // delayed output in place.
    DelayBankProcess(lookAhead.get(), input, output, chunk);
    DynGainComputerApply(gainComputer.get(), output, chunk);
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
  // When disabled, the input passes unchanged and the detector, delay and gain computer are
  // skipped.
  if (!enabled) {
    CopyChannels(in, out, channelCount, frames);
    return;
  }
  ProcessSection(in, out, frames);
  // The monitor replaces the whole output with the side-chain buffers.
  if (monitor) CopyChannels(sideChain, out, channelCount, frames);
}

void DynCFx::ProcessTransition(float** in, float** out, int frames) {
  // Enter keeps the dry signal in dry; Leave combines the dry, processed and side-chain signals
  // back into out.
  mix.Enter(in, out, dry, frames);
  // The output array carries the side-chain inputs after the main channels, so the internal
  // side chain during a transition is the ramped input.
  ProcessSection(out, out, frames);
  mix.Leave(out, dry, sideChain, frames);
}

void DynCFx::DesignFilter() {
  // Gain is 0 dB; the filter glides to the new design when Smooth() is set.
  const VnBandSettings band{sampleRate, Value(kFilterFreq), Value(kFilterWidth), 0.0f,
                            1.0f};
  BiquadSectionSetBand(filter.get(), band, Smooth());
}

void DynCFx::OnEnable(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  self->PostSwitch(value, self->enabled, EnableFirstTask, EnableSecondTask);
}

void DynCFx::EnableFirstTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  const bool on = FxSwitchOn(self->Value(kEnable)) != 0;
  // The steps queued before this one have run: a state already reached needs no fade.
  if (on == (self->enabled != 0)) return;
  self->RequestTransition();
  self->mix.SwitchEnable(on, self->monitor != 0, self->Smooth());
}

void DynCFx::EnableSecondTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  self->enabled = FxSwitchOn(self->Value(kEnable));
  // Disabling resets every part, so a later enable starts from cleared filter, detector and delay
  // state.
  if (self->enabled == 0) self->Reset();
}

void DynCFx::OnMonitor(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  self->PostSwitch(value, self->monitor, MonitorFirstTask, MonitorSecondTask);
}

// Only a running engine plays its monitor, so a disabled one just records the setting.
void DynCFx::MonitorFirstTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  if (!self->enabled) return;
  const bool on = FxSwitchOn(self->Value(kSideChainMonitor)) != 0;
  if (on == (self->monitor != 0)) return;
  self->RequestTransition();
  self->mix.SwitchMonitor(on, self->Smooth());
}

void DynCFx::MonitorSecondTask(InterpTaskFx* fx) {
  DynCFx* self = Self(fx);
  self->monitor = FxSwitchOn(self->Value(kSideChainMonitor));
}

void DynCFx::OnKnee(float value, Fx* owner) { DynGainComputerSetKnee(Self(owner)->gainComputer.get(), value); }

void DynCFx::OnThreshold(float value, Fx* owner) {
  DynGainComputerSetThreshold(Self(owner)->gainComputer.get(), value);
}

// The gate expands below its threshold: its curve's slope is 1 / ratio.
void DynCFx::OnRatio(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  // A gate ratio of 4 reaches the computer as 0.25.
  DynGainComputerSetRatio(self->gainComputer.get(), self->gateFlag ? 1.0f / value : value);
}

void DynCFx::OnGain(float value, Fx* owner) { DynGainComputerSetGainOffset(Self(owner)->gainComputer.get(), value); }

void DynCFx::OnAttack(float value, Fx* owner) { DynGainComputerSetAttackTime(Self(owner)->gainComputer.get(), value); }

void DynCFx::OnRelease(float value, Fx* owner) {
  DynGainComputerSetReleaseTime(Self(owner)->gainComputer.get(), value);
}

void DynCFx::OnLookAhead(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  // Milliseconds become delay frames at the engine's rate, crossfaded when Smooth() is set.
  DelayBankSetDelay(self->lookAhead.get(), MsToFrames(self->sampleRate, value), self->Smooth());
}

// A new detection mode starts the detector afresh: it reads silence until its window has
// filled again, and following that reading would open the gain as if the signal had stopped.
// The gain holds where it is meanwhile.
void DynCFx::OnPeak(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  DynGainComputer* computer = self->gainComputer.get();
  // A value of 0 selects detector mode 1, and any other value selects mode 0.
  DynGainComputerSetDetectorMode(computer, value == 0.0f ? 1 : 0);
  // The hold lasts kDetectorBins hops, one detector window. It applies only if the detector has
  // been fed since the last reset or mode change.
  if (self->detectorHeard) DynGainComputerHold(computer, DynGainComputerGain(computer), kDetectorBins * self->hop);
  self->detectorHeard = 0;
}

void DynCFx::OnSideChainMode(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  // Switching to Off zeroes every channel's whole side-chain buffer.
  if (FxChoice(value) == kScOff) ZeroChannels(self->sideChain, self->channelCount, kBlockFrames);
}

void DynCFx::OnFilterType(float value, Fx* owner) {
  DynCFx* self = Self(owner);
  BiquadSectionSetDesign(self->filter.get(), FxChoice(value), self->Smooth());
}

// The value is ignored; DesignFilter reads both settings afresh.
void DynCFx::OnFilterBand(float, Fx* owner) { Self(owner)->DesignFilter(); }
