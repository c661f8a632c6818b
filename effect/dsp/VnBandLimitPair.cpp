/*
 * Couples two band-limit filters, each fed the table entry for the frequency asked for, and runs
 * the high-pass then the low-pass, in place on the output. Each filter's entry index and on flag
 * are kept here: a frequency change while off only stores the index, which switching on then
 * requests, and switching off requests the identity so the filter can idle.
 */
#include "effect/dsp/VnBandLimitPair.h"

#include "common/util/VnAlloc.h"
#include "effect/dsp/BandLimitDesigns.h"
#include "effect/dsp/BandLimitIndex.h"
#include "effect/dsp/VnBandLimitFilter.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

// The designs have at most this many sections.
constexpr int kPairSections = 5;
// Far beyond any fade at any supported rate; keeps the conversion to int defined.
constexpr double kMaxFadeFrames = 1 << 24;

int FadeFrames(float sampleRate) {
  // In double: 0.01 lies just above one hundredth there, so 44100 Hz gives 441, not 440.
  const double frames = static_cast<double>(sampleRate) * kBandLimitFadeSeconds;
  // Also catches NaN: a rate that is not positive or not a number gives 0, which makes every
  // change immediate.
  if (!(frames > 0.0)) return 0;
  return static_cast<int>(frames < kMaxFadeFrames ? frames : kMaxFadeFrames);
}

void SetFreq(VnBandLimitFilter* filter, int* index, int enabled, const VnCascadeDesign* table,
             float freq, float sampleRate, int smooth) {
  // Different frequencies can give the same index; only a change of table entry requests a new
  // design.
  const int k = BandLimitIndex(freq, sampleRate);
  if (k == *index) return;
  *index = k;
  // The index is kept even while off, so switching on later requests the entry last chosen.
  if (enabled) BandLimitSetDesign(filter, &table[k], smooth);
}

void SetEnable(VnBandLimitFilter* filter, int index, int* enabled, const VnCascadeDesign* table,
               int on, int smooth) {
  // Any non-zero on becomes 1, so it compares equal with the stored flag.
  on = on != 0;
  // Asking again for the design already running would crossfade it with a copy of itself
  // that starts from silence (or, unsmoothed, clear its state): a disturbance for nothing.
  if (on == *enabled) return;
  *enabled = on;
  if (on)
    BandLimitSetDesign(filter, &table[index], smooth);
  else
    BandLimitSetIdentity(filter, smooth);
}

}  // namespace

VnBandLimitPair* NewBandLimitPair(int channels, float sampleRate) {
  if (channels < 1) return nullptr;
  if (channels > kBandLimitMaxChannels) channels = kBandLimitMaxChannels;
  auto* pair = static_cast<VnBandLimitPair*>(MemAllocZeroed(sizeof(VnBandLimitPair)));
  if (!pair) return nullptr;
  pair->sampleRate = sampleRate;
  pair->channels = channels;
  pair->lowPass = NewBandLimitFilter(channels, kPairSections);
  pair->highPass = NewBandLimitFilter(channels, kPairSections);
  if (!pair->lowPass || !pair->highPass) {
    FreeBandLimitPair(pair);
    return nullptr;
  }
  // For example 48000 Hz gives 480 samples of crossfade.
  const int fade = FadeFrames(sampleRate);
  BandLimitSetFadeLength(pair->lowPass, fade);
  BandLimitSetFadeLength(pair->highPass, fade);
  return pair;
}

void FreeBandLimitPair(VnBandLimitPair* pair) {
  if (!pair) return;
  FreeBandLimitFilter(pair->lowPass);
  FreeBandLimitFilter(pair->highPass);
  MemFree(pair);
}

void BandLimitPairReset(VnBandLimitPair* pair) {
  BandLimitReset(pair->lowPass);
  BandLimitReset(pair->highPass);
}

void BandLimitPairSetLowPassFreq(VnBandLimitPair* pair, float freq, int smooth) {
  SetFreq(pair->lowPass, &pair->lowPassIndex, pair->lowPassEnabled, kBandLimitLowPass, freq,
          pair->sampleRate, smooth);
}

void BandLimitPairSetHighPassFreq(VnBandLimitPair* pair, float freq, int smooth) {
  SetFreq(pair->highPass, &pair->highPassIndex, pair->highPassEnabled, kBandLimitHighPass, freq,
          pair->sampleRate, smooth);
}

void BandLimitPairSetLowPassEnable(VnBandLimitPair* pair, int on, int smooth) {
  SetEnable(pair->lowPass, pair->lowPassIndex, &pair->lowPassEnabled, kBandLimitLowPass, on, smooth);
}

void BandLimitPairSetHighPassEnable(VnBandLimitPair* pair, int on, int smooth) {
  SetEnable(pair->highPass, pair->highPassIndex, &pair->highPassEnabled, kBandLimitHighPass, on,
            smooth);
}

int BandLimitPairIsIdle(const VnBandLimitPair* pair) {
  return BandLimitIsIdle(pair->lowPass) && BandLimitIsIdle(pair->highPass);
}

void BandLimitPairProcess(VnBandLimitPair* pair, const float* const* in, float* const* out, int samples) {
  if (BandLimitPairIsIdle(pair)) {
    CopyChannels(in, out, pair->channels, samples);
    return;
  }
  BandLimitProcess(pair->highPass, in, out, samples);
  // The low-pass reads the high-pass's output in out, which the filter allows as the same buffer
  // for in and out.
  BandLimitProcess(pair->lowPass, out, out, samples);
}
