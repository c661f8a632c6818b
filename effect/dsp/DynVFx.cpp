#include "effect/dsp/DynVFx.h"

#include <algorithm>
#include <cmath>

#include "effect/dsp/DynModes.h"
#include "effect/dsp/FxDecibels.h"
#include "effect/dsp/FxTime.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "effect/dsp/VnDynCurve.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

// The gain table spans 2^-48 to 4 with 10 points per octave. In RMS mode the detector
// delivers a mean square, so 48 octaves reach a level of 10 log10(2^-48) = -144.5 dB: quiet
// passages and silence sit below any threshold and are never compressed. (16 octaves would
// stop at -48 dB of level and squash everything quieter with a low threshold.)
constexpr int kTableOctavesBelow = 48;
constexpr int kTableOctavesAbove = 2;
constexpr int kTablePointsPerOctave = 10;

// Detector times: the mean square is averaged over a few milliseconds; peaks are caught at
// once and released quickly, the gain smoother does the shaping.
constexpr float kMeanSquareTimeMs = 5.0f;
constexpr float kPeakFallMs = 1.0f;

// The side-chain filter's complement for the compare modes: low-pass against high-pass,
// band-pass against notch.
int ComplementDesign(int code) {
  switch (code) {
    case kDesignLowpass1Zero:
    case kDesignLowpass2Zero:
      return kDesignHighpass;
    case kDesignHighpass:
      return kDesignLowpass2Zero;
    case kDesignNotch:
      return kDesignBandpass;
    case kDesignBandpass:
      return kDesignNotch;
    default:
      return code;
  }
}

struct TableContext {
  VnDynCurve curve;
  bool meanSquare;
};

DynVFx* Self(Fx* owner) { return static_cast<DynVFx*>(owner); }
DynVFx* Self(InterpTaskFx* fx) { return static_cast<DynVFx*>(fx); }

// Four buffers per channel and the level buffer, in one allocation.
int BufferBytes(int channels) { return (4 * channels + 1) * DynVFx::kBlockFrames * static_cast<int>(sizeof(float)); }

}  // namespace

DynVFx::DynVFx(float sampleRate, int channels, int gate)
    : InterpTaskFx(sampleRate, channels, channels, "DynVFx", kParamCapacity, kTaskCapacity),
      gate_(gate),
      channels_(NumInputs()),
      table_(
          FxRequire<DynGainTablePtr>(NewDynGainTable(kTableOctavesBelow, kTableOctavesAbove, kTablePointsPerOctave))),
      detector_(FxRequire<EnvelopeFollowerPtr>(NewEnvelopeFollower(channels_, sampleRate))),
      compareDetector_(FxRequire<EnvelopeFollowerPtr>(NewEnvelopeFollower(channels_, sampleRate))),
      smoother_(FxRequire<EnvelopeFollowerPtr>(NewEnvelopeFollower(1, sampleRate))),
      filter_(FxRequire<VnBiquadSectionPtr>(NewBiquadSection(kDesignBandpass, channels_))),
      compareFilter_(FxRequire<VnBiquadSectionPtr>(NewBiquadSection(kDesignNotch, channels_))),
      delay_(FxRequire<DelayBankPtr>(NewDelayBank(channels_, MsToFrames(sampleRate, kMaxLookAheadMs), 0))),
      makeupRamp_(FxRequire<VnGainRampPtr>(NewGainRamp(channels_))),
      mix_(channels_),
      filteredRamp_(FxRequire<VnGainRampPtr>(NewGainRamp(channels_))),
      unfilteredRamp_(FxRequire<VnGainRampPtr>(NewGainRamp(channels_))),
      buffers_(FxRequire<FxOwner<float, BufFree>>(static_cast<float*>(BufAllocZeroed(BufferBytes(channels_))),
                                                  BufferBytes(channels_))) {
  float* next = buffers_.get();
  for (float** set : {dry_, sideChain_, faded_, compare_}) {
    for (int ch = 0; ch < channels_; ++ch, next += kBlockFrames) set[ch] = next;
  }
  level_ = next;
  // The side chain starts unfiltered, as mode kScOff takes it.
  GainRampSetGain(filteredRamp_.get(), 0.0f);
  GainRampSetGain(unfilteredRamp_.get(), 1.0f);
  MinMaxReset(&levelTracker_);
  MinMaxReset(&gainTracker_);

  // Declaration order matters: the warm binding's callback builds the first gain table, so
  // it comes after the curve bindings and the peak binding.
  const int init = FxParam::kInitCallback;
  FxParamList* list = &params;
  bindings_[kEnable].Init(this, list, "Enable", 0.0f, 1.0f, 1.0f, OnEnable, init);
  bindings_[kKnee].Init(this, list, "Knee", 0.0f, 24.0f, 0.0f, OnCurve, 0);
  bindings_[kThreshold].Init(this, list, "Threshold", -72.0f, 0.0f, -30.0f, OnCurve, 0);
  bindings_[kRatio].Init(this, list, "Ratio", 1.0f, 50.0f, 2.5f, OnCurve, 0);
  bindings_[kGain].Init(this, list, "Gain", -24.0f, 24.0f, 0.0f, OnGain, init);
  bindings_[kAttack].Init(this, list, "Attack", 0.1f, 1000.0f, 2.0f, OnAttack, init);
  bindings_[kRelease].Init(this, list, "Release", 1.0f, 2000.0f, 50.0f, OnRelease, init);
  bindings_[kLookAhead].Init(this, list, "Look", 0.0f, kMaxLookAheadMs, 0.0f, OnLookAhead, init);
  bindings_[kPeak].Init(this, list, "Peak", 0.0f, 1.0f, 1.0f, OnDetector, 0);
  bindings_[kWarm].Init(this, list, "Warm", 0.0f, 1.0f, 0.0f, OnDetector, init);
  bindings_[kSideChainMode].Init(this, list, "SC Mode", 0.0f, static_cast<float>(kScNone), 0.0f, OnSideChainMode, init);
  bindings_[kSideChainMonitor].Init(this, list, "SC Mon", 0.0f, 1.0f, 0.0f, OnMonitor, init);
  bindings_[kFilterType].Init(this, list, "SC EQ Type", 0.0f, 12.0f, 5.0f, OnFilterType, init);
  bindings_[kFilterFreq].Init(this, list, "SC EQ Freq", 20.0f, 20000.0f, 1000.0f, OnFilterBand,
                              init);
  bindings_[kFilterWidth].Init(this, list, "SC EQ Width", 0.01f, 4.0f, 1.0f, OnFilterBand, init);

  SetBlockSize(kBlockFrames);
  SetFixedBlockMode(1);
  SetTransitionLength(TransitionFrames(sampleRate));
  SetSmoothing(1);
  Reset();
  SetSideChainTap(0, 1, nullptr, nullptr);
}

void DynVFx::Reset() {
  EnvelopeFollowerSetState(detector_.get(), 0.0f);
  EnvelopeFollowerSetState(compareDetector_.get(), 0.0f);
  // Unity, not the make-up gain: the make-up ramp applies that after the smoother, and
  // starting the smoother there would apply it twice until the first attack.
  EnvelopeFollowerSetState(smoother_.get(), 1.0f);
  BiquadSectionReset(filter_.get());
  BiquadSectionReset(compareFilter_.get());
  MinMaxReset(&levelTracker_);
  MinMaxReset(&gainTracker_);
  DelayBankClear(delay_.get());
  holdFrames_ = 0;
  hasRun_ = false;
}

float DynVFx::CurrentGain() const { return enabled_ ? smoother_->state * makeupRamp_->gain : 1.0f; }

void DynVFx::HoldGain(float gain, int frames) {
  heldGain_ = std::isfinite(gain) && gain >= 0.0f ? gain : 1.0f;
  holdFrames_ = std::max(frames, 0);
}

void DynVFx::Settle() {
  InterpTaskFx::Settle();
  mix_.Finish();
  for (VnGainRamp* ramp : {makeupRamp_.get(), filteredRamp_.get(), unfilteredRamp_.get()}) GainRampFinish(ramp);
}

void DynVFx::SetTransitionLength(int frames) {
  InterpTaskFx::SetTransitionLength(frames);
  const unsigned length = frames > 0 ? static_cast<unsigned>(frames) : 0u;
  BiquadSectionSetLength(filter_.get(), length);
  BiquadSectionSetLength(compareFilter_.get(), length);
  mix_.SetLength(frames);
  for (VnGainRamp* ramp : {makeupRamp_.get(), filteredRamp_.get(), unfilteredRamp_.get()})
    GainRampSetLength(ramp, frames);
  DelayBankSetFadeLength(delay_.get(), frames);
}

void DynVFx::SetSideChainTap(int on, int pre, DynTapCallback callback, void* context) {
  DynTapSet(&tap_, on, pre, callback, context);
}

int DynVFx::ReadLevelMeter(float* minDb, float* maxDb) {
  float low = 0.0f, high = 0.0f;
  if (!MinMaxRead(&levelTracker_, &low, &high)) return 0;
  if (meanSquareLevel_.load(std::memory_order_relaxed)) {
    low = std::sqrt(std::max(0.0f, low));
    high = std::sqrt(std::max(0.0f, high));
  }
  *minDb = MeterDb(low);
  *maxDb = MeterDb(high);
  return 1;
}

int DynVFx::ReadGainMeter(float* minDb, float* maxDb) {
  float low = 0.0f, high = 0.0f;
  if (!MinMaxRead(&gainTracker_, &low, &high)) return 0;
  *minDb = MeterDb(low);
  *maxDb = MeterDb(high);
  return 1;
}

// ---- Two-task changes ----

void DynVFx::OnEnable(float value, Fx* owner) {
  DynVFx* self = Self(owner);
  self->PostSwitch(value, self->enabled_, EnableFadeTask, EnableStoreTask);
}

void DynVFx::EnableFadeTask(InterpTaskFx* fx) {
  DynVFx* self = Self(fx);
  const bool on = FxSwitchOn(self->bindings_[kEnable].Value()) != 0;
  // The steps queued before this one have run: a state already reached needs no fade.
  if (on == (self->enabled_ != 0)) return;
  self->mix_.SwitchEnable(on, self->monitor_ != 0, self->Smooth());
  self->RequestTransition();
}

void DynVFx::EnableStoreTask(InterpTaskFx* fx) {
  DynVFx* self = Self(fx);
  self->enabled_ = FxSwitchOn(self->bindings_[kEnable].Value());
  if (!self->enabled_) self->Reset();
}

void DynVFx::OnMonitor(float value, Fx* owner) {
  DynVFx* self = Self(owner);
  self->PostSwitch(value, self->monitor_, MonitorFadeTask, MonitorStoreTask);
}

// A disabled engine passes its input through whatever the monitor says (its steady state
// copies in to out), so switching the monitor then changes nothing audible and needs no fade;
// fading the side chain in there would end in a jump back to the input.
void DynVFx::MonitorFadeTask(InterpTaskFx* fx) {
  DynVFx* self = Self(fx);
  if (!self->enabled_) return;
  const bool on = FxSwitchOn(self->bindings_[kSideChainMonitor].Value()) != 0;
  if (on == (self->monitor_ != 0)) return;
  // Back from the monitor, the processed signal fades in after the look-ahead delay, not
  // before it: the line is full of input that was processed all along under the monitor.
  self->mix_.SwitchMonitor(on, self->Smooth());
  self->RequestTransition();
}

void DynVFx::MonitorStoreTask(InterpTaskFx* fx) {
  DynVFx* self = Self(fx);
  self->monitor_ = FxSwitchOn(self->bindings_[kSideChainMonitor].Value());
}

void DynVFx::OnSideChainMode(float value, Fx* owner) {
  DynVFx* self = Self(owner);
  const int mode = FxChoice(value);
  if (self->Idle()) {
    if (mode == self->sideChainMode_) return;
    // Between two filtered modes only the detection changes: at once.
    if (mode != kScOff && self->sideChainMode_ != kScOff) {
      self->sideChainMode_ = mode;
      return;
    }
  } else if (mode != kScOff && self->sideChainMode_ != kScOff) {
    // Behind queued steps the new mode is stored in turn, without a fade of its own.
    self->PostTask(SideChainStoreTask);
    return;
  }
  self->PostTask(SideChainFadeTask);
  self->PostTask(SideChainStoreTask);
}

// Crossfades the side chain between the unfiltered source (kScOff) and the filtered one.
void DynVFx::SideChainFadeTask(InterpTaskFx* fx) {
  DynVFx* self = Self(fx);
  const bool filtered = FxChoice(self->bindings_[kSideChainMode].Value()) != kScOff;
  if (filtered == (self->sideChainMode_ != kScOff)) return;
  // This transition also runs the mix ramps: they must hold the mix the steady state plays,
  // whatever an earlier fade left (its recorded state may have moved on since).
  self->mix_.Hold(self->enabled_ != 0, self->monitor_ != 0);
  if (filtered)
    GainRampCrossfade(self->filteredRamp_.get(), self->unfilteredRamp_.get(), self->Smooth());
  else
    GainRampCrossfade(self->unfilteredRamp_.get(), self->filteredRamp_.get(), self->Smooth());
  self->RequestTransition();
}

void DynVFx::SideChainStoreTask(InterpTaskFx* fx) {
  DynVFx* self = Self(fx);
  self->sideChainMode_ = FxChoice(self->bindings_[kSideChainMode].Value());
}

// ---- Settings ----

void DynVFx::OnCurve(float, Fx* owner) { Self(owner)->RebuildGainTable(); }

void DynVFx::OnGain(float value, Fx* owner) {
  DynVFx* self = Self(owner);
  self->makeupGain_ = static_cast<float>(DbToGain(value));
  GainRampSet(self->makeupRamp_.get(), self->makeupGain_, self->Smooth());
}

// The smoother's state is the gain: it falls (the attack) while the table asks for less gain
// and rises (the release) while it asks for more.
void DynVFx::OnAttack(float value, Fx* owner) { EnvelopeFollowerSetFallTime(Self(owner)->smoother_.get(), value); }

void DynVFx::OnRelease(float value, Fx* owner) { EnvelopeFollowerSetRiseTime(Self(owner)->smoother_.get(), value); }

void DynVFx::OnLookAhead(float value, Fx* owner) {
  DynVFx* self = Self(owner);
  DelayBankSetDelay(self->delay_.get(), MsToFrames(self->sampleRate, value), self->Smooth());
}

void DynVFx::OnDetector(float, Fx* owner) { Self(owner)->UpdateDetectorMode(); }

void DynVFx::UpdateDetectorMode() {
  const bool peak = FxSwitchOn(bindings_[kPeak].Value()) != 0;
  const bool warm = FxSwitchOn(bindings_[kWarm].Value()) != 0;
  const int mode = !peak ? kFollowMeanSquare : warm ? kFollowMaxPositive : kFollowMaxAbs;
  for (EnvelopeFollower* follower : {detector_.get(), compareDetector_.get()}) {
    EnvelopeFollowerSetMode(follower, mode);
    EnvelopeFollowerSetRiseTime(follower, peak ? 0.0f : kMeanSquareTimeMs);
    EnvelopeFollowerSetFallTime(follower, peak ? kPeakFallMs : kMeanSquareTimeMs);
  }
  meanSquareLevel_.store(peak ? 0 : 1, std::memory_order_relaxed);
  RebuildGainTable();
}

float DynVFx::TableGain(float detectorValue, void* context) {
  const auto* table = static_cast<const TableContext*>(context);
  const double x = static_cast<double>(detectorValue);
  const float levelDb = static_cast<float>((table->meanSquare ? 10.0 : 20.0) * std::log10(x));
  const float outDb = DynCurveEval(&table->curve, levelDb);
  return static_cast<float>(DbToGain(static_cast<double>(outDb) - static_cast<double>(levelDb)));
}

void DynVFx::RebuildGainTable() {
  const float ratio = bindings_[kRatio].Value();
  VnDynCurveParams params{};
  params.autoMakeup = 0;
  params.slope = gate_ ? 1.0f / ratio : ratio;
  params.threshold = bindings_[kThreshold].Value();
  params.outputOffset = 0.0f;
  params.kneeDb = bindings_[kKnee].Value();
  TableContext context{};
  DynCurveBuild(&params, &context.curve);
  context.meanSquare = FxSwitchOn(bindings_[kPeak].Value()) == 0;
  DynGainTableFill(table_.get(), TableGain, &context);
}

void DynVFx::OnFilterType(float value, Fx* owner) {
  DynVFx* self = Self(owner);
  const int code = FxChoice(value);
  const int smooth = self->Smooth();
  BiquadSectionSetDesign(self->filter_.get(), code, smooth);
  BiquadSectionSetDesign(self->compareFilter_.get(), ComplementDesign(code), smooth);
}

void DynVFx::OnFilterBand(float, Fx* owner) {
  DynVFx* self = Self(owner);
  VnBandSettings band{};
  band.sampleRate = self->sampleRate;
  band.freq = self->bindings_[kFilterFreq].Value();
  band.width = self->bindings_[kFilterWidth].Value();
  band.heightDb = 0.0f;
  band.gain = 1.0f;
  const int smooth = self->Smooth();
  BiquadSectionSetBand(self->filter_.get(), band, smooth);
  BiquadSectionSetBand(self->compareFilter_.get(), band, smooth);
}

// ---- Processing ----

void DynVFx::SelectSource(float** in, float** sources) const {
  const int sideChains = numSideChain;
  const bool external = DynScReadsExternal(sideChainMode_) && sideChains > 0;
  for (int ch = 0; ch < channels_; ++ch) {
    if (!external)
      sources[ch] = in[ch];
    else
      sources[ch] = in[numInputs + (sideChains == channels_ ? ch : 0)];
  }
}

// A filter fed a NaN or an infinity would keep it in its state forever and silence the
// detector for good: such a filter starts afresh.
void DynVFx::Filter(VnBiquadSection* section, float** in, float** out, int frames) {
  if (frames <= 0) return;
  BiquadSectionProcess(section, in, out, frames);
  for (int ch = 0; ch < channels_; ++ch) {
    if (!std::isfinite(out[ch][frames - 1])) {
      BiquadSectionReset(section);
      return;
    }
  }
}

void DynVFx::DetectCompare(float** sources, int frames, int mode) {
  Filter(compareFilter_.get(), sources, compare_, frames);
  EnvelopeFollowerProcess(compareDetector_.get(), compare_, compare_[0], frames);
  EnvelopeFollowerProcess(detector_.get(), sideChain_, level_, frames);
  // Differences of detector values (amplitudes, or mean squares in RMS mode), not of dB.
  const float* reference = compare_[0];
  if (!DynScIsInverted(mode)) {
    for (int i = 0; i < frames; ++i) level_[i] = std::max(0.0f, level_[i] - reference[i]);
  } else {
    for (int i = 0; i < frames; ++i) level_[i] = std::max(0.0f, reference[i] - level_[i]);
  }
}

void DynVFx::DetectSteady(float** sources, int frames) {
  const int mode = sideChainMode_;
  DynTapFeed(&tap_, 1, sources, frames, channels_);
  switch (mode) {
    case kScOff:
      if (monitor_) CopyChannels(sources, sideChain_, channels_, frames);
      EnvelopeFollowerProcess(detector_.get(), sources, level_, frames);
      break;
    case kScInEq:
    case kScExEq:
      Filter(filter_.get(), sources, sideChain_, frames);
      EnvelopeFollowerProcess(detector_.get(), sideChain_, level_, frames);
      break;
    case kScInCmp:
    case kScInInv:
    case kScExCmp:
    case kScExInv:
      Filter(filter_.get(), sources, sideChain_, frames);
      DetectCompare(sources, frames, mode);
      break;
    default:
      // kScNone: no detection, so no gain reduction, and a silent side chain.
      ZeroFloats(level_, frames);
      ZeroChannels(sideChain_, channels_, frames);
      break;
  }
  DynTapFeed(&tap_, 0, mode == kScOff ? sources : sideChain_, frames, channels_);
}

void DynVFx::DetectTransition(float** sources, int frames) {
  GainRampProcess(unfilteredRamp_.get(), sources, faded_, frames);
  Filter(filter_.get(), sources, sideChain_, frames);
  GainRampProcess(filteredRamp_.get(), sideChain_, sideChain_, frames);
  AddChannels(sideChain_, faded_, channels_, frames);
  const int mode = sideChainMode_;
  switch (mode) {
    case kScOff:
      EnvelopeFollowerProcess(detector_.get(), sources, level_, frames);
      break;
    case kScInEq:
    case kScExEq:
      EnvelopeFollowerProcess(detector_.get(), sideChain_, level_, frames);
      break;
    case kScInCmp:
    case kScInInv:
    case kScExCmp:
    case kScExInv:
      DetectCompare(sources, frames, mode);
      break;
    default:
      ZeroFloats(level_, frames);
      break;
  }
}

void DynVFx::ApplyGain(float** in, float** out, int frames) {
  MinMaxUpdate(&levelTracker_, level_, frames);
  DynGainTableLookupBlock(table_.get(), level_, frames);
  hasRun_ = true;
  // A held gain stays put while the detectors fill; the smoother goes on from it afterwards.
  // It is held against the make-up in force, whichever setting arrived first.
  const int held = std::min(holdFrames_, frames);
  if (held > 0) {
    const float makeup = makeupRamp_->target > 0.0f ? makeupRamp_->target : 1.0f;
    EnvelopeFollowerSetState(smoother_.get(), heldGain_ / makeup);
  }
  for (int i = 0; i < held; ++i) level_[i] = smoother_->state;
  holdFrames_ -= held;
  float* gain[1] = {level_ + held};
  EnvelopeFollowerProcess(smoother_.get(), gain, level_ + held, frames - held);
  MinMaxUpdate(&gainTracker_, level_, frames);
  DelayBankProcess(delay_.get(), in, out, frames);
  MultiplyChannelsByVector(out, out, level_, frames, channels_);
  GainRampProcess(makeupRamp_.get(), out, out, frames);
}

void DynVFx::ProcessSteady(float** in, float** out, int frames) {
  if (!enabled_) {
    CopyChannels(in, out, channels_, frames);
    return;
  }
  float* sources[kMaxChannels] = {};
  float* localIn[kMaxChannels];
  float* localOut[kMaxChannels];
  CopyPointers(localIn, in, numInputs + numSideChain);
  CopyPointers(localOut, out, numOutputs);
  // Sub-blocks never exceed the buffers; this only matters if fixed blocks were switched off.
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kBlockFrames);
    SelectSource(localIn, sources);
    DetectSteady(sources, n);
    ApplyGain(localIn, localOut, n);
    if (monitor_) CopyChannels(sideChain_, localOut, channels_, n);
    AdvancePointers(localIn, n);
    AdvancePointers(localOut, n);
    done += n;
  }
}

void DynVFx::ProcessTransition(float** in, float** out, int frames) {
  float* sources[kMaxChannels] = {};
  float* localIn[kMaxChannels];
  float* localOut[kMaxChannels];
  CopyPointers(localIn, in, numInputs + numSideChain);
  CopyPointers(localOut, out, numOutputs);
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kBlockFrames);
    SelectSource(localIn, sources);
    DetectTransition(sources, n);
    // The dry path is not delayed.
    mix_.Enter(localIn, localOut, dry_, n);
    ApplyGain(localOut, localOut, n);
    mix_.Leave(localOut, dry_, sideChain_, n);
    AdvancePointers(localIn, n);
    AdvancePointers(localOut, n);
    done += n;
  }
}
