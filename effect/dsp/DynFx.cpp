#include "effect/dsp/DynFx.h"

#include <algorithm>

#include "effect/dsp/DelayBank.h"
#include "effect/dsp/DynModes.h"
#include "effect/dsp/FxDecibels.h"
#include "effect/dsp/FxTime.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "effect/dsp/VnDynCurve.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

DynFx* Self(Fx* owner) { return static_cast<DynFx*>(owner); }
DynFx* Self(InterpTaskFx* fx) { return static_cast<DynFx*>(fx); }

int ScratchBytes(int channels) { return static_cast<int>(sizeof(float)) * DynFx::kBlockFrames * std::max(channels, 1); }

}  // namespace

DynFx::DynFx(float rate, int channels, int gate)
    : InterpTaskFx(rate, channels, channels, "DynFx", kParamCapacity, kTaskCapacity),
      gateFlag(gate),
      channelCount(NumInputs()),
      clean(new DynCFx(rate, channelCount, gate)),
      vintage(new DynVFx(rate, channelCount, gate)),
      scratch(FxRequire<FxOwner<float, MemFree>>(static_cast<float*>(MemAllocZeroed(ScratchBytes(channelCount))),
                                                 ScratchBytes(channelCount))),
      fadeOut(FxRequire<VnGainRampPtr>(NewGainRamp(channelCount))),
      fadeIn(FxRequire<VnGainRampPtr>(NewGainRamp(channelCount))) {
  for (int ch = 0; ch < channelCount; ++ch) temp[ch] = scratch.get() + static_cast<std::ptrdiff_t>(ch) * kBlockFrames;

  const int init = FxParam::kInitCallback;
  FxParamList* list = &params;
  const float modeMax = static_cast<float>(gate ? kGateModeMax : kModeMax);
  bindings[kCleanSelect].Init(this, list, "", 0.0f, 1.0f, 1.0f, OnCleanSelect, init);
  bindings[kPeakDetect].Init(this, list, "", 0.0f, 1.0f, 1.0f, OnForward, init);
  bindings[kWarmDetect].Init(this, list, "", 0.0f, 1.0f, 0.0f, OnForward, init);
  bindings[kEnable].Init(this, list, "", 0.0f, 1.0f, 1.0f, OnEnable, init);
  bindings[kMode].Init(this, list, "", 0.0f, modeMax, 0.0f, OnMode, init);
  bindings[kKnee].Init(this, list, "", 0.0f, 2.0f, 0.0f, OnForward, init);
  bindings[kThresh].Init(this, list, "", -72.0f, 0.0f, -30.0f, OnForward, init);
  bindings[kRatio].Init(this, list, "", 1.0f, 50.0f, 2.5f, OnForward, init);
  bindings[kGain].Init(this, list, "", -24.0f, 24.0f, 0.0f, OnForward, init);
  bindings[kAttack].Init(this, list, "", 0.1f, 1000.0f, 2.0f, OnForward, init);
  bindings[kRelease].Init(this, list, "", 1.0f, 2000.0f, 5.0f, OnForward, init);
  bindings[kLook].Init(this, list, "", 0.0f, 3.0f, 0.0f, OnForward, init);
  bindings[kScMode].Init(this, list, "", 0.0f, static_cast<float>(kScExInv), 0.0f, OnForward, init);
  bindings[kScMon].Init(this, list, "", 0.0f, 1.0f, 0.0f, OnForward, init);
  bindings[kScEqType].Init(this, list, "", 5.0f, 8.0f, 8.0f, OnForward, init);
  bindings[kScEqFreq].Init(this, list, "", 20.0f, 20000.0f, 1000.0f, OnForward, init);
  bindings[kScEqWidth].Init(this, list, "", 0.01f, 4.0f, 1.0f, OnForward, init);

  SetBlockSize(kBlockFrames);
  SetTransitionLength(TransitionFrames(rate));
  SetSmoothing(1);
  clean->Reset();
  vintage->Reset();
  SetSideChainTap(0, 1, nullptr, nullptr);
}

void DynFx::Reset() {
  clean->ResetState();
  vintage->ResetState();
}

void DynFx::Settle() {
  InterpTaskFx::Settle();
  GainRampFinish(fadeIn.get());
  GainRampFinish(fadeOut.get());
  switchWarmLeft = 0;
}

void DynFx::SideChainChanged() {
  clean->SetSideChainChannels(numSideChain);
  vintage->SetSideChainChannels(numSideChain);
}

void DynFx::SetTransitionLength(int frames) {
  InterpTaskFx::SetTransitionLength(frames);
  clean->SetTransitionLength(frames);
  vintage->SetTransitionLength(frames);
  GainRampSetLength(fadeIn.get(), frames);
  GainRampSetLength(fadeOut.get(), frames);
}

void DynFx::SetSideChainTap(int on, int pre, DynTapCallback callback, void* context) {
  tapCallback.store(callback, std::memory_order_relaxed);
  tapContext.store(context, std::memory_order_relaxed);
  tapPre.store(pre, std::memory_order_relaxed);
  tapOn.store(on, std::memory_order_relaxed);
  tapChanged.store(1, std::memory_order_release);
}

int DynFx::ProcessBlock(float** in, float** out, int frames) {
  // A wish recorded while this runs is routed at the block after it.
  if (tapChanged.load(std::memory_order_relaxed) != 0 && tapChanged.exchange(0, std::memory_order_acquire) != 0)
    RouteTap();
  return InterpTaskFx::ProcessBlock(in, out, frames);
}

void DynFx::RouteTap() {
  const int on = tapOn.load(std::memory_order_relaxed);
  const int pre = tapPre.load(std::memory_order_relaxed);
  DynTapCallback callback = tapCallback.load(std::memory_order_relaxed);
  void* context = tapContext.load(std::memory_order_relaxed);
  const bool cleanRuns = CleanActive() != 0;
  clean->SetSideChainTap(cleanRuns ? on : 0, pre, callback, context);
  vintage->SetSideChainTap(cleanRuns ? 0 : on, pre, callback, context);
}

int DynFx::ReadLevelMeter(float* min, float* max) {
  return CleanActive() ? clean->ReadLevelMeter(min, max) : vintage->ReadLevelMeter(min, max);
}

int DynFx::ReadGainMeter(float* min, float* max) {
  return CleanActive() ? clean->ReadGainMeter(min, max) : vintage->ReadGainMeter(min, max);
}

int DynFx::LookAheadFrames() const { return MsToFrames(sampleRate, LookAheadMs(FxChoice(Value(kLook)))); }

void DynFx::ForwardValue(const Forward& to, float value) {
  const bool smoothing = IsSmoothing();
  const bool cleanRuns = CleanActive() != 0;
  if (to.clean >= 0) {
    const FxPendingChange change{&clean->Param(static_cast<DynCFx::Binding>(to.clean)), value,
                                 (smoothing && cleanRuns) ? kFxChangeSmooth : 0};
    clean->PostChange(&change);
  }
  if (to.vintage >= 0) {
    const FxPendingChange change{&vintage->Param(static_cast<DynVFx::Binding>(to.vintage)), value,
                                 (smoothing && !cleanRuns) ? kFxChangeSmooth : 0};
    vintage->PostChange(&change);
  }
}

// Section settings that pass straight on to the engines, some through a table.
void DynFx::OnForward(FxParam* param, float value, Fx* owner) {
  DynFx* self = Self(owner);
  const int index = static_cast<int>(param - self->bindings);
  Forward to{-1, -1};
  switch (index) {
    case kPeakDetect:
      to = {DynCFx::kPeak, DynVFx::kPeak};
      if (self->SwitchPending()) to = self->TargetIsClean() ? Forward{DynCFx::kPeak, -1} : Forward{-1, DynVFx::kPeak};
      break;
    case kWarmDetect:
      to = {-1, self->SwitchPending() && self->TargetIsClean() ? -1 : DynVFx::kWarm};
      break;
    case kKnee:
      to = {DynCFx::kKnee, DynVFx::kKnee};
      value = KneeDb(FxChoice(value));
      break;
    case kThresh:
      to = {DynCFx::kThreshold, DynVFx::kThreshold};
      break;
    case kRatio:
      to = {DynCFx::kRatio, DynVFx::kRatio};
      break;
    case kGain:
      to = {DynCFx::kGain, DynVFx::kGain};
      break;
    case kAttack:
      to = {DynCFx::kAttack, DynVFx::kAttack};
      break;
    case kRelease:
      to = {DynCFx::kRelease, DynVFx::kRelease};
      break;
    case kLook:
      to = {DynCFx::kLookAhead, DynVFx::kLookAhead};
      value = LookAheadMs(FxChoice(value));
      break;
    case kScMode:
      to = {DynCFx::kSideChainMode, DynVFx::kSideChainMode};
      break;
    case kScMon:
      to = {DynCFx::kSideChainMonitor, DynVFx::kSideChainMonitor};
      break;
    case kScEqType:
      to = {DynCFx::kFilterType, DynVFx::kFilterType};
      value = static_cast<float>(EqTypeCode(FxChoice(value)));
      break;
    case kScEqFreq:
      to = {DynCFx::kFilterFreq, DynVFx::kFilterFreq};
      break;
    case kScEqWidth:
      to = {DynCFx::kFilterWidth, DynVFx::kFilterWidth};
      break;
    default:
      return;
  }
  self->ForwardValue(to, value);
}

void DynFx::OnMode(float value, Fx* owner) {
  DynFx* self = Self(owner);
  const int mode = FxChoice(value);
  self->bindings[kCleanSelect].Apply(DynModeIsClean(mode) ? 1.0f : 0.0f);
  self->bindings[kPeakDetect].Apply(DynModeIsPeak(mode) ? 1.0f : 0.0f);
  self->bindings[kWarmDetect].Apply(mode == kModeVintageWarm ? 1.0f : 0.0f);
}

// A section that is off and has nothing queued switches at once (switching on resets the
// engine it fades in). Otherwise the switch goes through the task queue, so it sees the on/off
// state that the tasks before it leave: an Enable change applied in the same batch then fades
// the engine that was really running. Without smoothing the tasks run at once.
void DynFx::OnCleanSelect(float, Fx* owner) {
  DynFx* self = Self(owner);
  if (self->enabled == 0 && FxSwitchOn(self->Value(kEnable)) == 0 && self->Idle()) {
    self->SelectEngine();
    return;
  }
  self->PostTask(SwitchFadeTask);
  self->PostTask(SwitchSelectTask);
}

bool DynFx::TargetIsClean() const { return DynModeIsClean(FxChoice(Value(kMode))); }

bool DynFx::SwitchPending() const { return enabled && TargetIsClean() != (CleanActive() != 0); }

// The detection a Mode asks for reaches the engine being left only once it has stopped: heard
// through the switch, it would change that engine's gain while it still plays.
void DynFx::SelectEngine() {
  cleanActive.store(TargetIsClean() ? 1 : 0, std::memory_order_relaxed);
  RouteTap();
  const int cleanRuns = CleanActive();
  const FxPendingChange peak{cleanRuns ? &vintage->Param(DynVFx::kPeak) : &clean->Param(DynCFx::kPeak),
                             Value(kPeakDetect), 0};
  (cleanRuns ? static_cast<Fx*>(vintage.get()) : static_cast<Fx*>(clean.get()))->PostChange(&peak);
  if (cleanRuns) {
    const FxPendingChange warm{&vintage->Param(DynVFx::kWarm), Value(kWarmDetect), 0};
    vintage->PostChange(&warm);
  }
}

void DynFx::StartFades() { GainRampCrossfade(fadeIn.get(), fadeOut.get(), Smooth()); }

// The engine switched to starts from a reset (ResetState: it may have stopped at or inside one
// of its own crossfades, and its waiting settings would then stay blocked until it had completed
// a steady block, playing its old ones all through the fade) but not from unity gain: it takes
// over the running engine's gain and holds it while it first runs unheard on the real signal,
// for the look-ahead and two transition lengths, which fills its delay line and its detectors.
// Only then do the two outputs crossfade, over one transition length, both fed the full input
// all along. Fading the new engine's input instead would have its detector hear a signal
// rising from silence and its gain open up: a burst of up to the whole gain reduction.
void DynFx::SwitchFadeTask(InterpTaskFx* fx) {
  DynFx* self = Self(fx);
  const int wantClean = self->TargetIsClean() ? 1 : 0;
  if (!self->enabled || wantClean == self->CleanActive()) return;
  self->switchWarmLeft = self->LookAheadFrames() + 2 * self->transitionLength;
  self->RequestTransition(self->switchWarmLeft + self->transitionLength);
  self->transitionKind = kEngineSwitch;
  // An engine that has not run since its reset has no gain worth taking over.
  const bool handOver = self->CleanActive() ? self->clean->HasRun() : self->vintage->HasRun();
  const float gain = self->CleanActive() ? self->clean->CurrentGain() : self->vintage->CurrentGain();
  if (self->CleanActive()) {
    self->vintage->ResetState();
    if (handOver) self->vintage->HoldGain(gain, self->switchWarmLeft);
  } else {
    self->clean->ResetState();
    if (handOver) self->clean->HoldGain(gain, self->switchWarmLeft);
  }
  self->StartFades();
}

void DynFx::SwitchSelectTask(InterpTaskFx* fx) { Self(fx)->SelectEngine(); }

// A value that truncates to the state the section already rests in changes nothing: its
// crossfade would reset the running engine, or play a stopped one's stale state over the input.
void DynFx::OnEnable(float value, Fx* owner) {
  DynFx* self = Self(owner);
  self->PostSwitch(value, self->enabled, EnableFadeTask, EnableStoreTask);
}

// Switching on, the engine starts from a reset on the full input, unheard for its look-ahead
// and two transition lengths with its gain held at the make-up gain (no gain reduction yet, as
// the bypass had none): its delay line fills with the real signal and its detectors hear it.
// Then the input, undelayed, crossfades into the engine's delayed output over one transition
// length. Fading the engine's input in instead would leave its look-ahead line empty when the
// dry path has faded out: a gap as long as the look-ahead beyond the fade, and a gate that
// first hears silence closes. Switching off crossfades the engine's output into the input.
void DynFx::EnableFadeTask(InterpTaskFx* fx) {
  DynFx* self = Self(fx);
  // The steps queued before this one have run: a state already reached needs no fade.
  const int on = FxSwitchOn(self->Value(kEnable));
  if (on == (self->enabled != 0 ? 1 : 0)) return;
  self->transitionKind = kOnOff;
  self->enableTarget = on;
  self->switchWarmLeft = 0;
  if (self->enableTarget) {
    if (self->IsSmoothing()) self->switchWarmLeft = self->LookAheadFrames() + 2 * self->transitionLength;
    if (self->CleanActive())
      self->clean->ResetState();
    else
      self->vintage->ResetState();
    if (self->switchWarmLeft > 0) self->HoldMakeUpGain(self->switchWarmLeft);
  }
  self->RequestTransition(self->switchWarmLeft + self->transitionLength);
  self->StartFades();
}

void DynFx::HoldMakeUpGain(int frames) {
  const float makeup = static_cast<float>(DbToGain(Value(kGain)));
  if (CleanActive())
    clean->HoldGain(makeup, frames);
  else
    vintage->HoldGain(makeup, frames);
}

void DynFx::EnableStoreTask(InterpTaskFx* fx) {
  DynFx* self = Self(fx);
  self->enabled = FxSwitchOn(self->Value(kEnable));
}

void DynFx::ProcessTransition(float** in, float** out, int frames) {
  Fx* active = CleanActive() ? static_cast<Fx*>(clean.get()) : static_cast<Fx*>(vintage.get());
  Fx* other = CleanActive() ? static_cast<Fx*>(vintage.get()) : static_cast<Fx*>(clean.get());
  const int total = channelCount + numSideChain;
  float* inPart[kMaxChannels];
  float* outPart[kMaxChannels];
  float* tempPart[kMaxChannels];
  for (int done = 0; done < frames;) {
    // An engine switch outlasts one transition length by its warm-up, so a piece may need
    // cutting to the scratch buffers, and the warm-up's end to a piece boundary.
    int n = std::min(frames - done, kBlockFrames);
    if (switchWarmLeft > 0) n = std::min(n, switchWarmLeft);
    for (int ch = 0; ch < total; ++ch) {
      inPart[ch] = in[ch] + done;
      tempPart[ch] = ch < channelCount ? temp[ch] : inPart[ch];
    }
    for (int ch = 0; ch < channelCount; ++ch) outPart[ch] = out[ch] + done;

    if (transitionKind == kEngineSwitch) {
      // The incoming engine reads the input before the outgoing one may overwrite it (in place).
      CopyChannels(inPart, tempPart, channelCount, n);
      other->Process(tempPart, tempPart, n);
      active->Process(inPart, outPart, n);
      if (switchWarmLeft > 0) {
        // Still warming up: only the outgoing engine is heard.
        switchWarmLeft -= n;
        done += n;
        continue;
      }
      GainRampProcess(fadeIn.get(), tempPart, tempPart, n);
      GainRampProcess(fadeOut.get(), outPart, outPart, n);
    } else if (enableTarget) {
      active->Process(inPart, tempPart, n);
      if (switchWarmLeft > 0) {
        // Still warming up: only the input is heard.
        CopyChannels(inPart, outPart, channelCount, n);
        switchWarmLeft -= n;
        done += n;
        continue;
      }
      GainRampProcess(fadeIn.get(), tempPart, tempPart, n);
      GainRampProcess(fadeOut.get(), inPart, outPart, n);
    } else {
      GainRampProcess(fadeIn.get(), inPart, tempPart, n);
      active->Process(inPart, outPart, n);
      GainRampProcess(fadeOut.get(), outPart, outPart, n);
    }
    AddChannels(outPart, tempPart, channelCount, n);
    done += n;
  }
}

void DynFx::ProcessSteady(float** in, float** out, int frames) {
  if (!enabled) {
    CopyChannels(in, out, channelCount, frames);
    return;
  }
  if (CleanActive())
    clean->Process(in, out, frames);
  else
    vintage->Process(in, out, frames);
}
