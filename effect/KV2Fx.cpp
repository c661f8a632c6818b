#include "effect/KV2Fx.h"

#include <algorithm>
#include <cmath>

#include "common/util/VnAlloc.h"
#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/dsp/DynFx.h"
#include "effect/dsp/FxDecibels.h"
#include "effect/dsp/FxTime.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

// The strip's fixed limiter settings.
constexpr float kLimiterThresholdDb = -0.1f;
constexpr float kLimiterCeilingDb = -0.1f;
constexpr float kLimiterReleaseMs = 100.0f;
// Band Enable value that puts a band in the signal (1 bypasses it, 0 switches it off).
constexpr int kBandOnValue = 2;
// What enters the running strip is limited to +60 dBFS: far above any real signal, yet every
// stage stays finite and settles within moments after such a sample.
constexpr float kInputBound = 1000.0f;
// An EQ move first runs the bands' copies unheard at their new place for this many transition
// lengths, long enough for a low, narrow band started from silence to have built up its
// response there. Its two crossfades are this many times longer than a transition: each
// changes what the bands at the other place are fed, and a narrow band answers a quick change
// of its input with a transient that, against a deep cut, rises above the cut signal.
constexpr int kMoveWarmLengths = 4;
constexpr int kMoveFadeLengths = 4;
// Analyser registry defaults when a value cannot be read.
constexpr int kRtaEnableDefault = 0;
constexpr int kRtaPreDefault = 1;

KV2Fx* Strip(Fx* owner) { return static_cast<KV2Fx*>(owner); }
KV2Fx* Strip(InterpTaskFx* fx) { return static_cast<KV2Fx*>(fx); }

VnGainRampPtr NewRamp(int channels) { return FxRequire<VnGainRampPtr>(NewGainRamp(channels)); }

// Pointers frames further on (null entries stay null).
void Offset(float* const* from, float** to, int frames) {
  for (int c = 0; c < Fx::kMaxChannels; ++c) to[c] = from[c] ? from[c] + frames : nullptr;
}

}  // namespace

int KV2Fx::RecordOfParam(int paramIndex) {
  if (paramIndex < 0 || paramIndex >= kKvParamCount) return -1;
  if (paramIndex < kKvGate) return paramIndex;  // the ten bands
  if (paramIndex < kKvEqPrePost) return -1;     // dynamics: the sections' records
  switch (paramIndex) {
    case kKvEqPrePost: return kRecEqPrePost;
    case kKvEqGain: return kRecEqGain;
    case kKvEqEnable: return kRecEqEnable;
    case kKvBwLoEnable: return kRecBwLoEnable;
    case kKvBwLoFreq: return kRecBwLoFreq;
    case kKvBwHiEnable: return kRecBwHiEnable;
    case kKvBwHiFreq: return kRecBwHiFreq;
    default: return paramIndex;  // Output Level, Enable, Limiter Enable, MAS Bus
  }
}

KV2Fx::KV2Fx(float rate, int channels, int outputs)
    : InterpTaskFx(rate, std::clamp(channels, 1, std::max(outputs, 1)), outputs, "KV2Fx", kRecordCount, kTaskCapacity),
      outMeter(FxRequire<VnPeakMeterPtr>(PeakMeterCreate(numInputs))),
      outLevel(NewRamp(numInputs)),
      bandLimit(FxRequire<VnBandLimitPairPtr>(NewBandLimitPair(numInputs, rate))),
      limiter(FxRequire<VnLimiterPtr>(LimiterCreate(rate, numInputs))),
      eqDry(NewRamp(numInputs)),
      eqWet(NewRamp(numInputs)),
      stripDry(NewRamp(numInputs)),
      stripWet(NewRamp(numInputs)),
      limDry(NewRamp(numInputs)),
      limWet(NewRamp(numInputs)),
      scratchLength(std::max(TransitionFrames(rate), 0)),
      rta(FxRequire<VnRtaPtr>(RtaCreate(numInputs, RtaSelectConfig(rate), 1))) {
  for (VnBiquadSectionPtr& band : bandSections)
    band = FxRequire<VnBiquadSectionPtr>(NewBiquadSection(EqTypeCode(0), numInputs));
  for (int b = 0; b < kBandCount; ++b) {
    bands[b] = bandSections[b].get();
    moveBands[b] = bandSections[kBandCount + b].get();
  }
  for (int s = 0; s < kSectionCount; ++s) sections[s].reset(new DynFx(rate, numInputs, s == kGate ? 1 : 0));
  for (auto& group : moveWet)
    for (VnGainRampPtr& place : group) place = NewRamp(1);
  LimiterSetThreshold(limiter.get(), kLimiterThresholdDb);
  LimiterSetCeiling(limiter.get(), kLimiterCeilingDb);
  LimiterSetRelease(limiter.get(), kLimiterReleaseMs);

  const int perChannel = std::max(scratchLength, 1);
  // Per channel the two dry paths, then the EQ move's two weight vectors.
  const int bytes =
      FxByteCount(static_cast<std::size_t>(2 * numInputs + 2) * static_cast<std::size_t>(perChannel), sizeof(float));
  scratchMemory = FxRequire<FxOwner<float, MemFree>>(static_cast<float*>(MemAllocZeroed(bytes)), bytes);
  for (int c = 0; c < numInputs; ++c) {
    scratchA[c] = scratchMemory.get() + static_cast<std::size_t>(2 * c) * perChannel;
    scratchB[c] = scratchA[c] + perChannel;
  }
  for (int group = 0; group < 2; ++group)
    moveWeight[group] = scratchMemory.get() + static_cast<std::size_t>(2 * numInputs + group) * perChannel;

  // Initial values: callbacks marked to run at init run now, unsmoothed, so every task runs
  // at once and every ramp jumps.
  constexpr int kInit = FxParam::kInitCallback;
  for (int b = 0; b < kBandCount; ++b) {
    FxParam* r = &records[BandRecord(b, kFieldFreq)];
    r->Init(this, &params, nullptr, 20.0f, 20000.0f, 200.0f, &OnBandDesign, 0);
    records[BandRecord(b, kFieldWidth)].Init(this, &params, nullptr, 0.01f, 5.0f, 1.0f, &OnBandDesign, 0);
    records[BandRecord(b, kFieldHeight)].Init(this, &params, nullptr, -24.0f, 24.0f, 0.0f, &OnBandDesign, kInit);
    records[BandRecord(b, kFieldType)].Init(this, &params, nullptr, 0.0f, 10.0f, 0.0f, &OnBandType, kInit);
    records[BandRecord(b, kFieldEnable)].Init(this, &params, nullptr, 0.0f, 2.0f, b == 0 ? 2.0f : 0.0f, &OnBandEnable,
                                              kInit);
  }
  records[kRecEqEnable].Init(this, &params, nullptr, 0.0f, 1.0f, 1.0f, &OnEqEnable, kInit);
  records[kRecEqPrePost].Init(this, &params, nullptr, 0.0f, 1.0f, 1.0f, &OnEqPrePost, kInit);
  records[kRecEqGain].Init(this, &params, nullptr, -24.0f, 24.0f, 0.0f, &OnEqGain, kInit);
  records[kRecBwLoFreq].Init(this, &params, nullptr, 20.0f, 20000.0f, 100.0f, &OnBwLoFreq, kInit);
  records[kRecBwLoEnable].Init(this, &params, nullptr, 0.0f, 1.0f, 0.0f, &OnBwLoEnable, kInit);
  records[kRecBwHiFreq].Init(this, &params, nullptr, 20.0f, 20000.0f, 100.0f, &OnBwHiFreq, kInit);
  records[kRecBwHiEnable].Init(this, &params, nullptr, 0.0f, 1.0f, 0.0f, &OnBwHiEnable, kInit);
  records[kRecOutputLevel].Init(this, &params, nullptr, -24.0f, 24.0f, 0.0f, &OnOutputLevel, kInit);
  records[kRecEnable].Init(this, &params, nullptr, 0.0f, 1.0f, 1.0f, &OnEnable, kInit);
  records[kRecLimiterEnable].Init(this, &params, nullptr, 0.0f, 1.0f, 1.0f, &OnLimiterEnable, kInit);
  records[kRecMasBus].Init(this, &params, nullptr, 0.0f, 1024.0f, 0.0f, nullptr, 0);

  // The editor's last analyser choice, from the product's settings.
  VnRtaConfig config{kRtaEnableDefault, kRtaPreDefault, 0};
  DWORD value = 0;
  if (ReadRegistryDword(gKelvarineInfo.settingsKey, "KVRTAEnable", &value)) config.enable = static_cast<int>(value);
  if (ReadRegistryDword(gKelvarineInfo.settingsKey, "KVRTAPre", &value)) config.pre = static_cast<int>(value);
  SetRtaConfig(&config);

  Reset();
  SetSmoothing(1);
  SetTransitionLengths(scratchLength);
}

KV2Fx::~KV2Fx() = default;

void KV2Fx::SetTransitionLengths(int frames) {
  SetTransitionLength(frames);
  const unsigned length = frames > 0 ? static_cast<unsigned>(frames) : 0u;
  for (VnBiquadSection* band : bands) BiquadSectionSetLength(band, length);
  for (const std::unique_ptr<DynFx>& section : sections) section->SetTransitionLength(frames);
  VnGainRamp* ramps[] = {outLevel.get(), eqDry.get(),  eqWet.get(), stripDry.get(),
                         stripWet.get(), limDry.get(), limWet.get()};
  for (VnGainRamp* ramp : ramps) GainRampSetLength(ramp, frames);
  for (VnBiquadSection* band : moveBands) BiquadSectionSetLength(band, length);
  for (int group = 0; group < 2; ++group) {
    for (int place = 0; place < 2; ++place) {
      GainRampSetLength(moveWet[group][place].get(), kMoveFadeLengths * frames);
    }
  }
}

// ---- Parameter callbacks ----

void KV2Fx::DesignBand(int band) {
  const float gain = band == 0 ? static_cast<float>(DbToGain(Value(kRecEqGain))) : 1.0f;
  const VnBandSettings settings{sampleRate, Value(BandRecord(band, kFieldFreq)), Value(BandRecord(band, kFieldWidth)),
                                Value(BandRecord(band, kFieldHeight)), gain};
  BiquadSectionSetBand(bands[band], settings, Smooth());
}

void KV2Fx::OnBandEnable(FxParam* record, float value, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  const int band = static_cast<int>(record - strip->records) / kRecordsPerBand;
  BiquadSectionSetBypass(strip->bands[band], FxChoice(value) != kBandOnValue ? 1 : 0, strip->Smooth());
}

void KV2Fx::OnBandType(FxParam* record, float value, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  const int band = static_cast<int>(record - strip->records) / kRecordsPerBand;
  BiquadSectionSetDesign(strip->bands[band], EqTypeCode(FxChoice(value)), strip->Smooth());
}

void KV2Fx::OnBandDesign(FxParam* record, float, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  strip->DesignBand(static_cast<int>(record - strip->records) / kRecordsPerBand);
}

// The EQ Gain acts through the first band, and so only while that band runs.
void KV2Fx::OnEqGain(float, Fx* owner) { Strip(owner)->DesignBand(0); }

void KV2Fx::OnBwLoFreq(float value, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  BandLimitPairSetLowPassFreq(strip->bandLimit.get(), value, strip->Smooth());
}

void KV2Fx::OnBwLoEnable(float value, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  BandLimitPairSetLowPassEnable(strip->bandLimit.get(), FxSwitchOn(value), strip->Smooth());
}

void KV2Fx::OnBwHiFreq(float value, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  BandLimitPairSetHighPassFreq(strip->bandLimit.get(), value, strip->Smooth());
}

void KV2Fx::OnBwHiEnable(float value, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  BandLimitPairSetHighPassEnable(strip->bandLimit.get(), FxSwitchOn(value), strip->Smooth());
}

void KV2Fx::OnOutputLevel(float value, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  GainRampSet(strip->outLevel.get(), static_cast<float>(DbToGain(value)), strip->Smooth());
}

void KV2Fx::OnEqEnable(float, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  strip->PostTask(&EqEnableFadeTask);
  strip->PostTask(&EqEnableSetTask);
}

void KV2Fx::OnEqPrePost(float, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  strip->PostTask(&EqMoveWarmTask);
  strip->PostTask(&EqMoveFadeOutTask);
  strip->PostTask(&EqMoveSetTask);
  strip->PostTask(&EqMoveFadeInTask);
  strip->PostTask(&EqMoveEndTask);
}

void KV2Fx::OnEnable(float, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  strip->PostTask(&StripFadeTask);
  strip->PostTask(&StripSetTask);
}

void KV2Fx::OnLimiterEnable(float, Fx* owner) {
  KV2Fx* strip = Strip(owner);
  strip->PostTask(&LimiterFadeTask);
  strip->PostTask(&LimiterSetTask);
}

// ---- Tasks ----
//
// A smoothed fade task whose switch already holds the requested state does nothing: a value
// that moves within one step (0.2 to 0.7) must not fade a path that is off in from full level.
// Unsmoothed (initial values among them) every task sets its end state.

bool KV2Fx::Holds(int on, int state) const { return IsSmoothing() && on == state; }

void KV2Fx::JumpPair(VnGainRamp* wet, VnGainRamp* dry, int on) {
  if (on)
    GainRampCrossfade(wet, dry, 0);
  else
    GainRampCrossfade(dry, wet, 0);
}

// The wet path from its old state to the new one, the dry path the opposite way.
void KV2Fx::FadePair(VnGainRamp* wet, VnGainRamp* dry, int on) {
  if (on)
    GainRampCrossfade(wet, dry, Smooth());
  else
    GainRampCrossfade(dry, wet, Smooth());
}

void KV2Fx::EqEnableFadeTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  const int on = FxSwitchOn(strip->Value(kRecEqEnable));
  if (!strip->enabled || strip->Holds(on, strip->eqOn)) return;
  strip->RequestTransition();
  strip->FadePair(strip->eqWet.get(), strip->eqDry.get(), on);
}

void KV2Fx::EqEnableSetTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  strip->eqOn = FxSwitchOn(strip->Value(kRecEqEnable));
  // No crossfade runs while the strip is off, so the ramps take the end state now.
  if (!strip->enabled) strip->JumpPair(strip->eqWet.get(), strip->eqDry.get(), strip->eqOn);
}

// Moving the EQ past the compressors by fading it out at one place and in at the other leaves
// a stretch without the EQ, which for an EQ that cuts is a burst. Instead every band is heard
// at both places for a moment or at neither, whichever strays less from its own response: a
// band that mostly cuts (its deepest cut further from unity than its highest boost) joins the
// new place first and leaves the old one second, so the signal meets it twice in between, never
// louder than with one; a band that mostly boosts leaves first and joins second. The
// compressors in between see their input change within one crossfade, as with any setting.
// While the strip is off nothing is heard of the EQ, so a move only changes its place.
void KV2Fx::StartEqMove() {
  moveFromPre = eqPre;
  // The copies at the new place start from a cleared state: the bands' own states were built
  // on the signal at the old place, which the compressors' gains and delays set apart from the
  // new one.
  for (int b = 0; b < kBandCount; ++b) {
    BiquadSectionCopy(moveBands[b], bands[b]);
    double lowest = 1.0, highest = 1.0;
    BiquadSectionGainRange(bands[b], &lowest, &highest);
    moveGroup[b] = highest * lowest <= 1.0 ? kCutGroup : kBoostGroup;
  }
  // Every band plays at the old place only; the copies run unheard at the new one.
  for (int group : {kCutGroup, kBoostGroup}) {
    GainRampSetGain(moveWet[group][kLeaving].get(), 1.0f);
    GainRampSetGain(moveWet[group][kArriving].get(), 0.0f);
  }
  eqMoving = 1;
}

void KV2Fx::EqMoveWarmTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  if (strip->eqMoving || !strip->eqOn || !strip->enabled) return;
  const int to = FxSwitchOn(strip->Value(kRecEqPrePost));
  if (to == strip->eqPre) return;
  if (!strip->IsSmoothing()) {
    // At once: the bands' states were built on the signal at the old place, where the
    // compressors may have taken it far from what the new place carries.
    for (VnBiquadSection* band : strip->bands) BiquadSectionReset(band);
    return;
  }
  strip->StartEqMove();
  strip->RequestTransition(kMoveWarmLengths * strip->transitionLength);
}

void KV2Fx::EqMoveFadeOutTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  if (!strip->eqMoving) return;
  // The first crossfade lasts until what it changed before the compressors has come out of
  // their look-ahead delays at the other place.
  strip->RequestTransition(kMoveFadeLengths * strip->transitionLength + strip->sections[kComp1]->DelayFrames() +
                           strip->sections[kComp2]->DelayFrames());
  const int smooth = strip->Smooth();
  GainRampSet(strip->moveWet[kCutGroup][kArriving].get(), 1.0f, smooth);
  GainRampSet(strip->moveWet[kBoostGroup][kLeaving].get(), 0.0f, smooth);
}

void KV2Fx::EqMoveSetTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  strip->eqPre = FxSwitchOn(strip->Value(kRecEqPrePost));
}

void KV2Fx::EqMoveFadeInTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  if (!strip->eqMoving) return;
  strip->RequestTransition(kMoveFadeLengths * strip->transitionLength);
  const int smooth = strip->Smooth();
  GainRampSet(strip->moveWet[kCutGroup][kLeaving].get(), 0.0f, smooth);
  GainRampSet(strip->moveWet[kBoostGroup][kArriving].get(), 1.0f, smooth);
}

// The copies that played at the new place become the bands.
void KV2Fx::EqMoveEndTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  if (!strip->eqMoving) return;
  for (int b = 0; b < kBandCount; ++b) std::swap(strip->bands[b], strip->moveBands[b]);
  strip->eqMoving = 0;
}

// Switching on, every stage starts from a reset on the full input and runs unheard until what
// it delays has come through (StripWarmUp); then the input, undelayed, crossfades into the
// strip's output. Fading the strip's input in instead would leave the delaying stages empty
// while the input fades out: with the limiter alone the output fell to a quarter of the level,
// with look-ahead to silence. Switching off crossfades the strip's output into the input.
void KV2Fx::StripFadeTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  const int on = FxSwitchOn(strip->Value(kRecEnable));
  if (strip->Holds(on, strip->enabled)) return;
  strip->stripWarmLeft = 0;
  if (on) {
    strip->Reset();
    if (strip->IsSmoothing()) strip->stripWarmLeft = strip->StripWarmUp();
  }
  strip->RequestTransition(strip->stripWarmLeft + strip->transitionLength);
  strip->FadePair(strip->stripWet.get(), strip->stripDry.get(), on);
}

int KV2Fx::StripWarmUp() {
  int frames = limOn ? LimiterDelay() : 0;
  bool dynamics = false;
  for (const std::unique_ptr<DynFx>& section : sections) {
    // What waited for the section while the strip was off applies now (as at its next block),
    // so that its delay is the one it will play with.
    section->ApplyPendingChanges();
    frames += section->DelayFrames();
    dynamics = dynamics || section->Enabled();
  }
  if (!dynamics) return frames;
  frames += 2 * transitionLength;
  for (const std::unique_ptr<DynFx>& section : sections)
    if (section->Enabled()) section->HoldMakeUpGain(frames);
  return frames;
}

void KV2Fx::StripSetTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  strip->enabled = FxSwitchOn(strip->Value(kRecEnable));
}

void KV2Fx::LimiterFadeTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  const int on = FxSwitchOn(strip->Value(kRecLimiterEnable));
  if (!strip->enabled || strip->Holds(on, strip->limOn)) return;
  // As the strip: switched on, the limiter runs unheard until its delay is full.
  strip->limWarmLeft = 0;
  if (on) {
    LimiterReset(strip->limiter.get());
    if (strip->IsSmoothing()) strip->limWarmLeft = strip->LimiterDelay();
  }
  strip->RequestTransition(strip->limWarmLeft + strip->transitionLength);
  strip->FadePair(strip->limWet.get(), strip->limDry.get(), on);
}

void KV2Fx::LimiterSetTask(InterpTaskFx* fx) {
  KV2Fx* strip = Strip(fx);
  strip->limOn = FxSwitchOn(strip->Value(kRecLimiterEnable));
  if (!strip->enabled) strip->JumpPair(strip->limWet.get(), strip->limDry.get(), strip->limOn);
}

// ---- Processing ----

void KV2Fx::FeedAnalyser(float** out, int frames) { RtaAddSamples(rta.get(), out, frames); }

void KV2Fx::EqStage(float** out, int frames) {
  const bool mainTap = rtaEnable.load(std::memory_order_relaxed) == 1 &&
                       rtaScTarget.load(std::memory_order_relaxed) == 0;
  const int pre = rtaPre.load(std::memory_order_relaxed);
  if (mainTap && pre == 1) FeedAnalyser(out, frames);
  // Settled bands run interleaved through the chain, bit for bit as one after another.
  if (eqOn) bandBusy |= BiquadSectionProcessChain(bands, kBandCount, out, out, frames);
  if (mainTap && pre == 0) FeedAnalyser(out, frames);
}

void KV2Fx::ApplyOutputLevel(float** out, int frames) {
  // A settled unity gain would multiply every sample by exactly 1.
  if (outLevel->remaining == 0 && outLevel->gain == 1.0f) return;
  GainRampProcess(outLevel.get(), out, out, frames);
}

// A NaN or infinite sample is taken as silence and an absurd one limited: one bad sample from a
// host or a file must not reach the output, nor stay in a filter or a detector.
void KV2Fx::TakeInput(float** in, float** out, int count, int frames) {
  for (int c = 0; c < count; ++c) {
    CopyBounded(out[c], in[c], frames, kInputBound);
    CopyWithDenormalGuard(out[c], out[c], frames);
  }
}

void KV2Fx::ProcessSteady(float** in, float** out, int frames) {
  bandBusy = 0;
  const int all = numInputs + numSideChain;
  if (!enabled) {
    CopyChannels(in, out, all, frames);
    return;
  }
  TakeInput(in, out, all, frames);
  if (!BandLimitPairIsIdle(bandLimit.get())) BandLimitPairProcess(bandLimit.get(), out, out, frames);
  sections[kGate]->Process(out, out, frames);
  if (eqPre == 1) EqStage(out, frames);
  sections[kComp1]->Process(out, out, frames);
  sections[kComp2]->Process(out, out, frames);
  if (eqPre == 0) EqStage(out, frames);
  ApplyOutputLevel(out, frames);
  if (limOn) LimiterProcess(limiter.get(), out, out, frames);
  PeakMeterFeed(outMeter.get(), out, frames);
}

void KV2Fx::EqCrossfade(float** out, int frames) {
  GainRampProcess(eqDry.get(), out, scratchA, frames);
  BiquadSectionProcessChain(bands, kBandCount, out, out, frames);
  GainRampProcess(eqWet.get(), out, out, frames);
  AddChannels(out, scratchA, numInputs, frames);
}

// The bands run in their own order, as in steady processing, each mixed with its input by its
// group's weight: reordered, a band would meet another signal than its state was built on.
void KV2Fx::EqMoveStage(float** out, int frames, int place) {
  VnBiquadSection* const* set = place == kLeaving ? bands : moveBands;
  float* weight[2] = {moveWeight[kCutGroup], moveWeight[kBoostGroup]};
  for (int group : {kCutGroup, kBoostGroup}) {
    std::fill_n(weight[group], frames, 1.0f);
    GainRampProcess(moveWet[group][place].get(), &weight[group], &weight[group], frames);
  }
  for (int b = 0; b < kBandCount; ++b) {
    if (BiquadSectionIsBypassed(set[b])) continue;
    const float* w = weight[moveGroup[b]];
    CopyChannels(out, scratchA, numInputs, frames);
    BiquadSectionProcess(set[b], out, out, frames);
    for (int c = 0; c < numInputs; ++c) {
      const float* x = scratchA[c];
      float* y = out[c];
      for (int i = 0; i < frames; ++i) y[i] = x[i] + w[i] * (y[i] - x[i]);
    }
  }
}

// Every stage runs, so each crossfade has both of its signals; a ramp that is not moving holds
// 0 or 1, so only the changing crossfade is heard.
// A warming stage is not heard yet: the dry path plays at full gain and its ramps wait.
void KV2Fx::TransitionPiece(float** in, float** out, int frames) {
  TakeInput(in, out, numInputs + numSideChain, frames);
  if (stripWarmLeft > 0)
    CopyChannels(out, scratchB, numInputs, frames);
  else
    GainRampProcess(stripDry.get(), out, scratchB, frames);
  BandLimitPairProcess(bandLimit.get(), out, out, frames);
  sections[kGate]->Process(out, out, frames);
  if (eqMoving)
    EqMoveStage(out, frames, moveFromPre ? kLeaving : kArriving);
  else if (eqPre)
    EqCrossfade(out, frames);
  sections[kComp1]->Process(out, out, frames);
  sections[kComp2]->Process(out, out, frames);
  if (eqMoving)
    EqMoveStage(out, frames, moveFromPre ? kArriving : kLeaving);
  else if (!eqPre)
    EqCrossfade(out, frames);
  ApplyOutputLevel(out, frames);
  if (limWarmLeft > 0) {
    CopyChannels(out, scratchA, numInputs, frames);
    LimiterProcess(limiter.get(), out, out, frames);
    CopyChannels(scratchA, out, numInputs, frames);
  } else {
    GainRampProcess(limDry.get(), out, scratchA, frames);
    LimiterProcess(limiter.get(), out, out, frames);
    GainRampProcess(limWet.get(), out, out, frames);
    AddChannels(out, scratchA, numInputs, frames);
  }
  PeakMeterFeed(outMeter.get(), out, frames);
  if (stripWarmLeft > 0) {
    CopyChannels(scratchB, out, numInputs, frames);
  } else {
    GainRampProcess(stripWet.get(), out, out, frames);
    AddChannels(out, scratchB, numInputs, frames);
  }
}

void KV2Fx::ProcessTransition(float** in, float** out, int frames) {
  // Transition pieces never exceed the transition length, which sizes the scratch buffers;
  // anything longer is cut to fit all the same.
  const int piece = std::max(scratchLength, 1);
  float* localIn[kMaxChannels];
  float* localOut[kMaxChannels];
  for (int done = 0; done < frames;) {
    int n = std::min(piece, frames - done);
    // A warm-up ends at a piece boundary, where the crossfade starts.
    if (stripWarmLeft > 0) n = std::min(n, stripWarmLeft);
    if (limWarmLeft > 0) n = std::min(n, limWarmLeft);
    Offset(in, localIn, done);
    Offset(out, localOut, done);
    TransitionPiece(localIn, localOut, n);
    stripWarmLeft = std::max(stripWarmLeft - n, 0);
    limWarmLeft = std::max(limWarmLeft - n, 0);
    done += n;
  }
}

void KV2Fx::PostProcess(float**, float** out, int frames, int* result) {
  if (bandBusy) *result = 0;
  if (numInputs == 1 && numOutputs == 2 && out && out[0] && out[1]) CopyFloats(out[1], out[0], frames);
}

void KV2Fx::Settle() {
  InterpTaskFx::Settle();
  for (VnGainRamp* ramp :
       {outLevel.get(), eqDry.get(), eqWet.get(), stripDry.get(), stripWet.get(), limDry.get(), limWet.get()})
    GainRampFinish(ramp);
  for (int group = 0; group < 2; ++group) {
    for (int place = 0; place < 2; ++place) {
      GainRampFinish(moveWet[group][place].get());
    }
  }
  bandBusy = 0;
  stripWarmLeft = 0;
  limWarmLeft = 0;
}

void KV2Fx::Reset() {
  for (VnBiquadSection* band : bands) BiquadSectionReset(band);
  for (const std::unique_ptr<DynFx>& section : sections) section->ResetState();
  BandLimitPairReset(bandLimit.get());
  LimiterReset(limiter.get());
  PeakMeterReset(outMeter.get());
  RtaReset(rta.get());
}

void KV2Fx::SideChainChanged() {
  for (const std::unique_ptr<DynFx>& section : sections) section->SetSideChainChannels(numSideChain);
}

// ---- Analyser and read-outs ----

int KV2Fx::RtaFeed(void* context, float** channels, int frames, int channelCount) {
  KV2Fx* strip = static_cast<KV2Fx*>(context);
  if (!strip || !channels || frames <= 0 || channelCount < 1) return 0;
  // The analyser reads one buffer per strip channel; a narrower tap repeats its last one.
  float* feed[kMaxScratchChannels];
  for (int c = 0; c < strip->numInputs; ++c) feed[c] = channels[std::min(c, channelCount - 1)];
  RtaAddSamples(strip->rta.get(), feed, frames);
  return 0;
}

void KV2Fx::SetRtaConfig(const VnRtaConfig* config) {
  if (!config) return;
  // The flags may come straight from the registry: any non-zero value means on.
  const int enable = config->enable != 0 ? 1 : 0;
  const int pre = config->pre != 0 ? 1 : 0;
  rtaEnable.store(enable, std::memory_order_relaxed);
  rtaPre.store(pre, std::memory_order_relaxed);
  rtaScTarget.store(config->sideChainTarget, std::memory_order_relaxed);
  // A disabled analyser takes no side chain either: nothing would read it.
  for (int s = 0; s < kSectionCount; ++s) {
    const int on = enable && config->sideChainTarget == s + 1 ? 1 : 0;
    sections[s]->SetSideChainTap(on, pre, &RtaFeed, this);
  }
}

VnRtaConfig KV2Fx::RtaConfigNow() const {
  return {rtaEnable.load(std::memory_order_relaxed), rtaPre.load(std::memory_order_relaxed),
          rtaScTarget.load(std::memory_order_relaxed)};
}

void KV2Fx::ReadAnalyser(float* levels, int* ok) {
  const int got = levels ? RtaReadLevels(rta.get(), levels) : 0;
  if (ok) *ok = got;
}

void KV2Fx::ReadSectionLevel(int section, VnMeterReading* reading) {
  if (!reading || section < 0 || section >= kSectionCount) return;
  float lo = 0.0f;
  float hi = 0.0f;
  reading->valid = sections[section]->ReadLevelMeter(&lo, &hi);
  if (reading->valid) {
    reading->a = lo;
    reading->b = hi;
  }
}

void KV2Fx::ReadSectionGain(int section, VnMeterReading* reading) {
  if (!reading || section < 0 || section >= kSectionCount) return;
  float lo = 0.0f;
  float hi = 0.0f;
  reading->valid = sections[section]->ReadGainMeter(&lo, &hi);
  if (reading->valid) {
    reading->a = lo;
    reading->b = hi;
  }
}

void KV2Fx::ReadOutputMeter(VnMeterReading* reading) {
  if (!reading) return;
  reading->valid = PeakMeterTakeValid(outMeter.get());
  if (outMeter->channels < 2) {
    reading->a = reading->b = MeterDb(PeakMeterReadMax(outMeter.get()));
  } else {
    reading->a = MeterDb(PeakMeterReadChannel(outMeter.get(), 0));
    reading->b = MeterDb(PeakMeterReadChannel(outMeter.get(), 1));
  }
}

void KV2Fx::ReadLimiterMeter(VnMeterReading* reading) {
  if (!reading) return;
  float db = kMeterFloorDb;
  reading->valid = LimiterReadMeter(limiter.get(), &db);
  reading->a = reading->valid ? db : kMeterFloorDb;
}

int KV2Fx::LimiterDelay() const { return LimiterDelayFrames(limiter.get()); }
