/*
 * Feed cuts the samples into half-waves and, through Close, folds each finished one into the
 * current bin of a ring of binCount + 1 slots, starting a fresh bin once one holds more than
 * binLength frames. The window readers walk back from the current bin and add the open half-wave,
 * which Feed keeps in openValue and openLength between calls. SetMode clears before switching, so
 * peaks and sums of squares never share a bin.
 */
#include "effect/dsp/HalfWaveDetector.h"

#include "common/util/VnAlloc.h"

namespace {

constexpr int kMaxBinLength = 1 << 20;
constexpr int kMaxBins = 64;

// Whole half-waves are added, so a bin can end longer than binLength: with binLength 64, a bin at
// 60 frames that receives a 10-frame half-wave ends at 70, and the next slot is zeroed and becomes
// current.
void Close(HalfWaveDetector* d, float value, int length) {
  HalfWaveBin& bin = d->bins[d->currentBin];
  if (d->meanSquare)
    bin.value += value;
  else if (value > bin.value)
    bin.value = value;
  bin.frames += length;
  if (bin.frames > d->binLength) {
    d->currentBin = d->currentBin + 1 == d->ringSize ? 0 : d->currentBin + 1;
    d->bins[d->currentBin] = HalfWaveBin{0.0f, 0};
  }
}

}  // namespace

HalfWaveDetector* NewHalfWaveDetector(int binLength, int binCount) {
  if (binLength < 1 || binLength > kMaxBinLength || binCount < 1 || binCount > kMaxBins)
    return nullptr;
  auto* d = static_cast<HalfWaveDetector*>(MemAlloc(static_cast<int>(sizeof(HalfWaveDetector))));
  if (!d) return nullptr;
  // One slot more than binCount, so binCount full bins stay readable next to the one still
  // filling.
  d->ringSize = binCount + 1;
  d->bins = static_cast<HalfWaveBin*>(
      MemAllocZeroed(d->ringSize * static_cast<int>(sizeof(HalfWaveBin))));
  if (!d->bins) {
    MemFree(d);
    return nullptr;
  }
  d->currentBin = 0;
  d->window = binLength * binCount;
  d->binLength = binLength;
  // With binLength 64 a half-wave is cut after 2112 frames.
  d->longestHalfWave = kHalfWaveLongestBins * binLength;
  d->openValue = 0.0f;
  d->openLength = 0;
  d->lastSample = 0.0f;
  d->meanSquare = 0;
  return d;
}

void FreeHalfWaveDetector(HalfWaveDetector* detector) {
  if (!detector) return;
  MemFree(detector->bins);
  MemFree(detector);
}

void HalfWaveDetectorClear(HalfWaveDetector* d) {
  for (int i = 0; i < d->ringSize; ++i) d->bins[i] = HalfWaveBin{0.0f, 0};
  d->openValue = 0.0f;
  d->openLength = 0;
  d->lastSample = 0.0f;
}

void HalfWaveDetectorSetMode(HalfWaveDetector* d, int meanSquare) {
  HalfWaveDetectorClear(d);
  d->meanSquare = meanSquare;
}

void HalfWaveDetectorFeed(HalfWaveDetector* d, const float* samples, int frames) {
  const bool meanSquare = d->meanSquare != 0;
  const int longest = d->longestHalfWave;
  // After a clear lastSample is 0, so the first half-wave counts as positive.
  bool positive = d->lastSample >= 0.0f;
  float value = d->openValue;
  int length = d->openLength;
  for (int i = 0; i < frames; ++i) {
    const float x = samples[i];
    // A half-wave cut for length starts one of the other sign whatever x is, so a constant
    // signal is cut every longest + 1 frames with a one-frame half-wave in between.
    const bool crossed = positive ? x < 0.0f : x > 0.0f;
    if (crossed || length > longest) {
      Close(d, value, length);
      positive = !positive;
      value = meanSquare ? x * x : (positive ? x : -x);
      length = 1;
    } else {
      if (meanSquare) {
        value += x * x;
      } else {
        const float magnitude = positive ? x : -x;
        if (magnitude > value) value = magnitude;  // NaN never enters a peak
      }
      ++length;
    }
  }
  d->openValue = value;
  d->openLength = length;
  d->lastSample = frames > 0 ? samples[frames - 1] : 0.0f;
}

float HalfWaveDetectorWindowPeak(const HalfWaveDetector* d) {
  int bin = d->currentBin;
  float peak = d->bins[bin].value;
  int frames = 0;
  // Walks back from the newest bin and stops after the bin that takes the total past window: with
  // 64-frame bins and binCount 4 (window 256) it reads older bins until their frames pass 256,
  // never more than ringSize bins.
  for (int visited = 0; visited < d->ringSize; ++visited) {
    const HalfWaveBin& b = d->bins[bin];
    if (b.value > peak) peak = b.value;
    frames += b.frames;
    if (frames > d->window) break;
    bin = bin == 0 ? d->ringSize - 1 : bin - 1;
  }
  return d->openValue > peak ? d->openValue : peak;
}

float HalfWaveDetectorWindowSums(const HalfWaveDetector* d, int* frames) {
  int bin = d->currentBin;
  float sum = 0.0f;
  int count = 0;
  for (int visited = 0; visited < d->ringSize; ++visited) {
    const HalfWaveBin& b = d->bins[bin];
    sum += b.value;
    count += b.frames;
    if (count > d->window) break;
    bin = bin == 0 ? d->ringSize - 1 : bin - 1;
  }
  if (frames) *frames = count + d->openLength;
  return sum + d->openValue;
}
