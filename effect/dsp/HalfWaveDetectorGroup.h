// One half-wave detector per channel combined into one level in dB (the loudest channel's
// peak, or the mean square over all channels), with the level meter of a dynamics section.
//
// Feeding, levels, mode changes and reset run on the audio thread; the Take functions are the
// meter reads, made from the user-interface thread without a lock (a read that overlaps a
// level computation may lose that value).
#pragma once

#include <atomic>

#include "effect/dsp/FxOwner.h"
#include "effect/dsp/HalfWaveDetector.h"

inline constexpr int kHalfWaveMaxChannels = 8;

struct HalfWaveDetectorGroup {
  HalfWaveDetector* channels[kHalfWaveMaxChannels];
  int channelCount;
  int meanSquare;
  std::atomic<float> highest;  // dB; -144 after a reset or read
  std::atomic<float> lowest;   // dB; 0 after a reset or read; levels at the floor never lower it
  float cachedLevel;           // dB
  int cached;                  // nothing fed since cachedLevel was computed
  std::atomic<int> framesFed;  // 1 when frames were fed since the last meter read
};

// Null when an allocation fails or the arguments are unusable (0..8 channels, detector sizes
// as for NewHalfWaveDetector). Starts in peak mode.
HalfWaveDetectorGroup* NewHalfWaveDetectorGroup(int channels, int binLength, int binCount);
void FreeHalfWaveDetectorGroup(HalfWaveDetectorGroup* group);
using HalfWaveDetectorGroupPtr = FxOwner<HalfWaveDetectorGroup, FreeHalfWaveDetectorGroup>;
// Clears every channel and the meter values.
void HalfWaveDetectorGroupReset(HalfWaveDetectorGroup* group);
// Mean square when nonzero, else peak; clears every channel and the meter values.
void HalfWaveDetectorGroupSetMode(HalfWaveDetectorGroup* group, int meanSquare);
void HalfWaveDetectorGroupFeed(HalfWaveDetectorGroup* group, const float* const* channels,
                               int frames);
// The level in dB, at least -144; computed once between two feeds.
float HalfWaveDetectorGroupLevel(HalfWaveDetectorGroup* group);
// The meter: the highest level since the last read (then -144), the lowest level above the
// floor (then 0), and 1 when frames were fed since the last call (then 0).
float HalfWaveDetectorGroupTakeHighest(HalfWaveDetectorGroup* group);
float HalfWaveDetectorGroupTakeLowest(HalfWaveDetectorGroup* group);
int HalfWaveDetectorGroupTakeFedFlag(HalfWaveDetectorGroup* group);
