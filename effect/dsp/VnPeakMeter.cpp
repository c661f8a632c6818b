/*
 * Each feed scans every metered channel once, raising that channel's stored peak and zeroing tiny
 * samples in the same pass, then adds the frame count. Reads take a peak and store 0 back. Relaxed
 * atomic_ref accesses keep each float whole. The count is kept apart from the peaks, so
 * PeakMeterTakeValid tells whether audio arrived while the peaks tell how loud it was.
 */
#include "effect/dsp/VnPeakMeter.h"

#include <atomic>
#include <cmath>

#include "common/util/VnAlloc.h"

namespace {

// Fields written on the audio thread and read on the editor's thread are accessed atomically
// (relaxed: each value stands alone).
float Load(float& v) { return std::atomic_ref<float>(v).load(std::memory_order_relaxed); }
void Store(float& v, float x) { std::atomic_ref<float>(v).store(x, std::memory_order_relaxed); }

}  // namespace

VnPeakMeter* PeakMeterCreate(int channels) {
  auto* meter = static_cast<VnPeakMeter*>(MemAlloc(sizeof(VnPeakMeter)));
  if (!meter) return nullptr;
  MemZero(meter, sizeof(VnPeakMeter));
  // Counts above 8 are cut to 8 so the feed loop stays inside peak[]; the caller must still pass
  // at least that many channel pointers.
  meter->channels = channels > kPeakMeterMaxChannels ? kPeakMeterMaxChannels : channels;
  return meter;
}

void PeakMeterFeed(VnPeakMeter* meter, float* const* channels, int frames) {
  for (int c = 0; c < meter->channels; ++c) {
    float* x = channels[c];
    float peak = Load(meter->peak[c]);
    for (int i = 0; i < frames; ++i) {
      const float a = std::fabs(x[i]);
      if (a > peak) peak = a;
      if (static_cast<double>(a) < kPeakMeterFlush) x[i] = 0.0f;
    }
    Store(meter->peak[c], peak);
  }
  std::atomic_ref<int>(meter->count).fetch_add(frames, std::memory_order_relaxed);
}

void PeakMeterReset(VnPeakMeter* meter) {
  for (float& p : meter->peak) Store(p, 0.0f);
}

float PeakMeterReadMax(VnPeakMeter* meter) {
  float largest = 0.0f;
  for (float& p : meter->peak) {
    const float v = Load(p);
    if (v > largest) largest = v;
    Store(p, 0.0f);
  }
  return largest;
}

float PeakMeterReadChannel(VnPeakMeter* meter, int channel) {
  if (channel < 0 || channel >= kPeakMeterMaxChannels) return 0.0f;
  const float v = Load(meter->peak[channel]);
  Store(meter->peak[channel], 0.0f);
  return v;
}

int PeakMeterTakeValid(VnPeakMeter* meter) {
  return std::atomic_ref<int>(meter->count).exchange(0, std::memory_order_relaxed) != 0 ? 1 : 0;
}
