// The output peak meter at the end of the channel strip: the largest absolute sample per
// channel since that channel was last read. Feeding it also flushes samples smaller than
// kPeakMeterFlush to zero, so the strip never hands the host a denormal-sized value.
//
// Create and release (MemFree) off the audio thread. PeakMeterFeed runs on the audio thread;
// the reads run on the editor's thread without a lock and reset what they read. A peak that
// arrives between a read and its reset may be lost, never torn.
#pragma once

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxOwner.h"

inline constexpr int kPeakMeterMaxChannels = 8;
inline constexpr double kPeakMeterFlush = 1e-10;

struct VnPeakMeter {
  float peak[kPeakMeterMaxChannels];
  int count;  // frames metered since the last PeakMeterTakeValid
  int channels;
};

// All zero, channels limited to kPeakMeterMaxChannels. Null when the allocation fails.
VnPeakMeter* PeakMeterCreate(int channels);
using VnPeakMeterPtr = FxOwner<VnPeakMeter, MemFree>;
void PeakMeterFeed(VnPeakMeter* meter, float* const* channels, int frames);
// Every peak to 0; the frame count stays.
void PeakMeterReset(VnPeakMeter* meter);
// The largest peak of all channels; then every peak is 0.
float PeakMeterReadMax(VnPeakMeter* meter);
// One channel's peak; then that peak is 0.
float PeakMeterReadChannel(VnPeakMeter* meter, int channel);
// 1 when frames were metered since the previous call, else 0.
int PeakMeterTakeValid(VnPeakMeter* meter);
