/*
 * Feed passes each channel's block to its detector and marks the cached level stale. Level then
 * combines the detectors once per feed, clamps the result to the floor and raises highest or
 * lowers lowest, which the Take functions hand to the reader and reset. Reset and SetMode clear
 * the detectors and the meter together.
 */
#include "effect/dsp/HalfWaveDetectorGroup.h"

#include <cmath>
#include <new>

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxDecibels.h"

namespace {

void ResetMeter(HalfWaveDetectorGroup* g) {
  g->highest.store(kMeterFloorDb, std::memory_order_relaxed);
  g->lowest.store(0.0f, std::memory_order_relaxed);
  g->cached = 0;
}

float ComputeLevel(const HalfWaveDetectorGroup* g) {
  // A group of zero channels is allowed and always reads the floor.
  if (g->channelCount == 0) return kMeterFloorDb;
  if (g->meanSquare) {
    double total = 0.0;
    long long frames = 0;
    for (int ch = 0; ch < g->channelCount; ++ch) {
      int n = 0;
      total += HalfWaveDetectorWindowSums(g->channels[ch], &n);
      frames += n;
    }
    // Sums and frames are pooled over the channels before dividing: two channels with sums 25 and
    // 15 over 100 frames each give 40 / 200 = 0.2.
    const double meanSquare = frames > 0 ? total / static_cast<double>(frames) : 0.0;
    return MeterPowerDb(meanSquare);
  }
  float peak = 0.0f;
  for (int ch = 0; ch < g->channelCount; ++ch) {
    const float p = HalfWaveDetectorWindowPeak(g->channels[ch]);
    if (p > peak) peak = p;
  }
  return MeterDb(peak);
}

}  // namespace

HalfWaveDetectorGroup* NewHalfWaveDetectorGroup(int channels, int binLength, int binCount) {
  if (channels < 0 || channels > kHalfWaveMaxChannels) return nullptr;
  void* memory = MemAllocZeroed(static_cast<int>(sizeof(HalfWaveDetectorGroup)));
  if (!memory) return nullptr;
  // Placement new constructs the atomics in the allocated memory; FreeHalfWaveDetectorGroup runs
  // the matching destructor.
  auto* g = new (memory) HalfWaveDetectorGroup{};
  for (int ch = 0; ch < channels; ++ch) {
    g->channels[ch] = NewHalfWaveDetector(binLength, binCount);
    if (!g->channels[ch]) {
      FreeHalfWaveDetectorGroup(g);
      return nullptr;
    }
    // channelCount grows only after a detector exists, so the free on failure releases just the
    // detectors already made.
    g->channelCount = ch + 1;
  }
  g->meanSquare = 0;
  g->cachedLevel = kMeterFloorDb;
  g->framesFed.store(0, std::memory_order_relaxed);
  ResetMeter(g);
  return g;
}

void FreeHalfWaveDetectorGroup(HalfWaveDetectorGroup* group) {
  if (!group) return;
  for (int ch = 0; ch < group->channelCount; ++ch) FreeHalfWaveDetector(group->channels[ch]);
  group->~HalfWaveDetectorGroup();
  MemFree(group);
}

void HalfWaveDetectorGroupReset(HalfWaveDetectorGroup* g) {
  for (int ch = 0; ch < g->channelCount; ++ch) HalfWaveDetectorClear(g->channels[ch]);
  ResetMeter(g);
}

void HalfWaveDetectorGroupSetMode(HalfWaveDetectorGroup* g, int meanSquare) {
  g->meanSquare = meanSquare;
  for (int ch = 0; ch < g->channelCount; ++ch) HalfWaveDetectorSetMode(g->channels[ch], meanSquare);
  ResetMeter(g);
}

void HalfWaveDetectorGroupFeed(HalfWaveDetectorGroup* g, const float* const* channels, int frames) {
  g->cached = 0;
  for (int ch = 0; ch < g->channelCount; ++ch)
    HalfWaveDetectorFeed(g->channels[ch], channels[ch], frames);
  // Only whether anything arrived matters; a running count would overflow while the editor
  // stays closed for hours.
  if (frames > 0) g->framesFed.store(1, std::memory_order_relaxed);
}

float HalfWaveDetectorGroupLevel(HalfWaveDetectorGroup* g) {
  // Repeated reads between feeds return the cache and leave highest and lowest untouched.
  if (g->cached) return g->cachedLevel;
  float level = ComputeLevel(g);
  if (!(level > kMeterFloorDb)) level = kMeterFloorDb;  // also NaN from a bad input
  g->cachedLevel = level;
  g->cached = 1;
  if (level > g->highest.load(std::memory_order_relaxed))
    g->highest.store(level, std::memory_order_relaxed);
  // lowest starts at 0, so only levels below 0 dB are recorded.
  if (level > kMeterFloorDb && level < g->lowest.load(std::memory_order_relaxed))
    g->lowest.store(level, std::memory_order_relaxed);
  return level;
}

float HalfWaveDetectorGroupTakeHighest(HalfWaveDetectorGroup* g) {
  // exchange reads and resets in one atomic step, so no update can land between the read and the
  // reset.
  return g->highest.exchange(kMeterFloorDb, std::memory_order_relaxed);
}

float HalfWaveDetectorGroupTakeLowest(HalfWaveDetectorGroup* g) {
  return g->lowest.exchange(0.0f, std::memory_order_relaxed);
}

int HalfWaveDetectorGroupTakeFedFlag(HalfWaveDetectorGroup* g) {
  return g->framesFed.exchange(0, std::memory_order_relaxed) > 0 ? 1 : 0;
}
