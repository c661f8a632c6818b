/*
 * Implements the hop-based gain stage of the Clean engine. Construction checks its arguments,
 * places the computer in zeroed memory, attaches a gain ramp one hop long, then sets defaults and
 * builds the curve. Each curve setter stores its value and rebuilds the curve, and each time
 * setter recomputes one coefficient. Apply walks the frames hop by hop: at every hop boundary
 * BeginHop takes one gain step from the detector level (unless a hold runs), and the ramp carries
 * the gain there across the hop. Each step also widens the min/max meter atomics, which ReadMeter
 * exchanges back to their start values from another thread.
 */
#include "effect/dsp/DynGainComputer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxDecibels.h"

namespace {

constexpr float kDefaultAttackMs = 20.0f;
constexpr float kDefaultReleaseMs = 80.0f;
// Meter values after a reset or read: the lowest starts at unity, the highest near nothing.
constexpr float kMeterLowestStart = 1.0f;
constexpr float kMeterHighestStart = 1e-10f;

// The make-up factor is kept linear so that GainStep can express meter values relative to the
// make-up gain.
void RebuildCurve(DynGainComputer* c) {
  const VnDynCurveParams params{0, c->ratio, c->thresholdDb, c->gainOffsetDb, c->kneeDb};
  DynCurveBuild(&params, &c->curve);
  c->makeupFactor = static_cast<float>(DbToGain(c->gainOffsetDb));
}

// A lowest of unity and a highest near zero mean the first step after a reset or read replaces
// both whenever its gain is below 1 or above the near-zero start.
void ResetMeter(DynGainComputer* c) {
  c->lowestGain.store(kMeterLowestStart, std::memory_order_relaxed);
  c->highestGain.store(kMeterHighestStart, std::memory_order_relaxed);
}

// One step: the difference in dB between the curve's output and the detector level becomes the
// gain the hop's ramp heads for.
void GainStep(DynGainComputer* c) {
  const float level = HalfWaveDetectorGroupLevel(c->detectors);
  float change = DynCurveEval(&c->curve, level) - level;
  // Never below the floor, so silence and deep gating stay finite.
  if (!(change >= kMeterFloorDb)) change = kMeterFloorDb;
  const float target = static_cast<float>(DbToGain(change));

  // A compressor releases while its gain rises; an expander or gate opens (attack) then.
  const bool rising = c->currentGain < target;
  // A compressor (ratio above 1) uses the release coefficient while its gain rises; a ratio of 1
  // or below uses attack then. For example, ratio 4 with gain 0.5 and target 0.8 is rising, so
  // releaseCoef applies.
  const float k = ((c->ratio > 1.0f) == rising) ? c->releaseCoef : c->attackCoef;
  // One-pole move toward the target: with current 0.5, target 0.8 and k 0.5 the gain becomes 0.8 -
  // 0.3 x 0.5 = 0.65; k 0 lands on the target.
  float gain = target - (target - c->currentGain) * k;
  if (!std::isfinite(gain)) gain = target;
  c->currentGain = gain;

  // Dividing out the make-up makes the meter show only the curve's reduction or expansion.
  const float m = gain / c->makeupFactor;
  if (m < c->lowestGain.load(std::memory_order_relaxed))
    c->lowestGain.store(m, std::memory_order_relaxed);
  if (m > c->highestGain.load(std::memory_order_relaxed))
    c->highestGain.store(m, std::memory_order_relaxed);

  // The ramp's length is the hop, so it reaches this gain exactly when the next hop starts.
  GainRampSetTarget(c->ramp, gain);
}

}  // namespace

// For example, hop 48 at 48000 Hz with 10 ms: 48 x 1000 / (10 x 48000) = 0.1 hops per time
// constant, so k = 0.15^0.1 ≈ 0.83; after ten hops (10 ms) 0.15 of the step is left. NaN or
// non-positive times give 0.
float DynGainTimeCoefficient(float ms, int hop, float sampleRate) {
  if (!(ms > 0.0f)) return 0.0f;
  const double hopsPerTime =
      static_cast<double>(hop) * 1000.0 / (static_cast<double>(ms) * static_cast<double>(sampleRate));
  return static_cast<float>(std::pow(1.0 - static_cast<double>(kDynGainFraction), hopsPerTime));
}

DynGainComputer* NewDynGainComputer(float sampleRate, int channels, float hopMs,
                                    HalfWaveDetectorGroup* detectors) {
  if (!detectors || channels < 1 || channels > kDynGainMaxChannels) return nullptr;
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0f)) return nullptr;
  if (!std::isfinite(hopMs) || !(hopMs > 0.0f)) return nullptr;
  const double hopFrames = std::trunc(static_cast<double>(sampleRate) * hopMs / 1000.0);
  // Keeps the later conversion of the hop to int within range.
  if (hopFrames > 1e8) return nullptr;

  void* memory = MemAllocZeroed(static_cast<int>(sizeof(DynGainComputer)));
  if (!memory) return nullptr;
  auto* c = new (memory) DynGainComputer{};
  c->ramp = NewGainRamp(channels);
  if (!c->ramp) {
    FreeDynGainComputer(c);
    return nullptr;
  }
  c->sampleRate = sampleRate;
  c->channels = channels;
  // A hop that truncates to 0 frames, such as 0.1 ms at 8000 Hz (0.8), becomes 1 frame.
  c->hop = std::max(1, static_cast<int>(hopFrames));
  GainRampSetLength(c->ramp, c->hop);
  c->gainOffsetDb = 0.0f;
  c->thresholdDb = 0.0f;
  c->ratio = 1.0f;
  c->kneeDb = 0.0f;
  c->detectors = detectors;
  c->currentGain = 1.0f;
  // No frames left means the first Apply starts a hop and takes a step at once.
  c->framesLeftInHop = 0;
  c->fraction = kDynGainFraction;
  c->meterFrames.store(0, std::memory_order_relaxed);
  ResetMeter(c);
  // The coefficients need hop and sampleRate, so they are computed only after both are set.
  DynGainComputerSetReleaseTime(c, kDefaultReleaseMs);
  DynGainComputerSetAttackTime(c, kDefaultAttackMs);
  RebuildCurve(c);
  HalfWaveDetectorGroupSetMode(detectors, 1);
  return c;
}

void FreeDynGainComputer(DynGainComputer* c) {
  if (!c) return;
  if (c->ramp) FreeGainRamp(c->ramp);
  c->~DynGainComputer();
  MemFree(c);
}

void DynGainComputerReset(DynGainComputer* c) {
  HalfWaveDetectorGroupReset(c->detectors);
  ResetMeter(c);
  c->currentGain = 1.0f;
  GainRampSetGain(c->ramp, 1.0f);
  c->framesLeftInHop = 0;
  c->holdFrames = 0;
}

void DynGainComputerHold(DynGainComputer* c, float gain, int frames) {
  if (!std::isfinite(gain) || !(gain >= 0.0f)) gain = 1.0f;
  c->currentGain = gain;
  GainRampSetGain(c->ramp, gain);
  c->holdFrames = std::max(frames, 0);
}

float DynGainComputerGain(const DynGainComputer* c) { return c->ramp->gain; }

void DynGainComputerSetGainOffset(DynGainComputer* c, float db) {
  c->gainOffsetDb = db;
  RebuildCurve(c);
}

void DynGainComputerSetThreshold(DynGainComputer* c, float db) {
  c->thresholdDb = db;
  RebuildCurve(c);
}

void DynGainComputerSetRatio(DynGainComputer* c, float ratio) {
  c->ratio = ratio;
  RebuildCurve(c);
}

void DynGainComputerSetKnee(DynGainComputer* c, float kneeDb) {
  c->kneeDb = kneeDb;
  RebuildCurve(c);
}

void DynGainComputerSetAttackTime(DynGainComputer* c, float ms) {
  c->attackMs = ms;
  c->attackCoef = DynGainTimeCoefficient(ms, c->hop, c->sampleRate);
}

void DynGainComputerSetReleaseTime(DynGainComputer* c, float ms) {
  c->releaseMs = ms;
  c->releaseCoef = DynGainTimeCoefficient(ms, c->hop, c->sampleRate);
}

void DynGainComputerSetDetectorMode(DynGainComputer* c, int meanSquare) {
  HalfWaveDetectorGroupSetMode(c->detectors, meanSquare);
}

int DynGainComputerFramesLeftInHop(const DynGainComputer* c) { return c->framesLeftInHop; }

// Mid-hop this returns at once, so calling it on every chunk cannot take a second step inside one
// hop. During a hold the hop still starts but takes no step, and the ramp keeps the held gain.
void DynGainComputerBeginHop(DynGainComputer* c) {
  if (c->framesLeftInHop > 0) return;
  c->framesLeftInHop = c->hop;
  if (c->holdFrames == 0) GainStep(c);
}

// Applies in chunks that end at hop boundaries. For example, hop 64 with 10 frames left and 100
// frames: 10, then a step and 64, then a step and 26, leaving 38 in the current hop.
void DynGainComputerApply(DynGainComputer* c, float* const* channels, int frames) {
  float* local[kDynGainMaxChannels];
  int left = std::max(frames, 0);
  // With no frames the pointers stay null and the loop runs once with a zero chunk, so only the
  // hop start happens.
  for (int ch = 0; ch < c->channels; ++ch) local[ch] = left > 0 ? channels[ch] : nullptr;
  do {
    DynGainComputerBeginHop(c);
    const int k = std::min(left, c->framesLeftInHop);
    if (k > 0) {
      GainRampProcess(c->ramp, local, local, k);
      for (int ch = 0; ch < c->channels; ++ch) local[ch] += k;
      c->meterFrames.store(1, std::memory_order_relaxed);
    }
    c->framesLeftInHop -= k;
    // A hold counts down by the frames processed and stops at 0, after which the next hop start
    // steps again.
    c->holdFrames = std::max(c->holdFrames - k, 0);
    left -= k;
  } while (left > 0);
}

void DynGainComputerReadMeter(DynGainComputer* c, float* lowestDb, float* highestDb) {
  // Each value is read and reset by a single exchange, but the two exchanges are separate, so a
  // step between them lands in only one of the two reads.
  const float lowest = c->lowestGain.exchange(kMeterLowestStart, std::memory_order_relaxed);
  const float highest = c->highestGain.exchange(kMeterHighestStart, std::memory_order_relaxed);
  if (lowestDb) *lowestDb = static_cast<float>(GainToDb(lowest));
  if (highestDb) *highestDb = static_cast<float>(GainToDb(highest));
}

int DynGainComputerTakeMeterFlag(DynGainComputer* c) {
  return c->meterFrames.exchange(0, std::memory_order_relaxed) != 0 ? 1 : 0;
}
