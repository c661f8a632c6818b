// Indices and choice values of the product's 103 parameters. The host index is the effect
// index; presets, the factory table and the legacy converter all use this order.
#pragma once

#include "effect/dsp/DynModes.h"

inline constexpr int kKvParamCount = 103;
// The layout version written with every whole preset of this product.
inline constexpr int kKvPresetVersion = 547;

// Ten EQ bands of five parameters each, band 1 first.
inline constexpr int kKvBandCount = 10;
inline constexpr int kKvParamsPerBand = 5;
enum KvBandParam { kBandEnable, kBandType, kBandFreq, kBandWidth, kBandHeight };
// band counts from 1, as the parameter names do.
constexpr int KvBandIndex(int band, KvBandParam param) { return (band - 1) * kKvParamsPerBand + param; }

// Three dynamics sections of fourteen parameters each; the value is the section's first index.
enum KvDynSection { kKvGate = 50, kKvComp1 = 64, kKvComp2 = 78 };
inline constexpr int kKvParamsPerDyn = 14;
enum KvDynParam {
  kDynEnable,
  kDynKnee,
  kDynThresh,
  kDynRatio,
  kDynGain,
  kDynAttack,
  kDynRelease,
  kDynMode,
  kDynLook,
  kDynScMode,
  kDynScMon,
  kDynScEqType,
  kDynScEqFreq,
  kDynScEqWidth,
};
constexpr int KvDynIndex(KvDynSection section, KvDynParam param) {
  return static_cast<int>(section) + static_cast<int>(param);
}

enum KvGlobalParam {
  kKvEqPrePost = 92,
  kKvEqGain,
  kKvEqEnable,
  kKvBwLoEnable,
  kKvBwLoFreq,
  kKvBwHiEnable,
  kKvBwHiFreq,
  kKvOutputLevel,
  kKvEnable,
  kKvLimiterEnable,
  kKvMasBus,
};
static_assert(kKvMasBus == kKvParamCount - 1);
static_assert(kKvComp2 + kKvParamsPerDyn == kKvEqPrePost);

// Band Enable values: Bypass and Off both leave the band out of the signal.
enum KvBandState { kBandOff = 0, kBandBypass = 1, kBandOn = 2 };

// EQ Type and SC EQ Type values.
enum KvEqType {
  kEqParametric = 0,
  kEqLowShelf = 1,
  kEqHighShelf = 2,
  kEqVintageLowShelf = 3,
  kEqVintageHighShelf = 4,
  kEqLowpass = 5,
  kEqHighpass = 6,
  kEqNotch = 7,
  kEqBandpass = 8,
  kEqResonantLowShelf = 9,
  kEqResonantHighShelf = 10,
};

enum KvKnee { kKneeSoft = 0, kKneeMedium = 1, kKneeHard = 2 };

// Dynamics Mode values: DynMode (kModeClean ... kModeVintageWarm); the gate offers the first two.

// Look values: 0, 1, 2 and 5 ms of look-ahead.
enum KvLook { kLookOff = 0, kLook1Ms = 1, kLook2Ms = 2, kLook5Ms = 3 };

// SC Mode values: DynScMode from kScOff to kScExInv.

// EQ Pre/Post values: Pre puts the EQ before the compressors.
enum KvEqPlace { kEqPost = 0, kEqPre = 1 };
