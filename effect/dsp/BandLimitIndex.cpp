#include "effect/dsp/BandLimitIndex.h"

#include "effect/dsp/BandLimitDesigns.h"

int BandLimitIndex(float freq, float sampleRate) {
  const float c = 2.0f * freq / sampleRate;
  if (c <= kBandLimitGrid[0]) return 0;
  for (int k = 0; k + 1 < kBandLimitEntries; ++k) {
    const float lo = kBandLimitGrid[k], hi = kBandLimitGrid[k + 1];
    if (c == lo) return k;
    // Neighbours are a semitone apart, so both distances are exact in single precision.
    if (lo < c && c < hi) return (c - lo <= hi - c) ? k : k + 1;
  }
  // At or above the last entry, and also NaN (a rate of 0 gives infinity and lands here too).
  return kBandLimitEntries - 1;
}
