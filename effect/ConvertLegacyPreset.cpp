#include "effect/ConvertLegacyPreset.h"

#include <cmath>

#include "common/VnPreset.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"

namespace {

// Old layout.
constexpr int kOldEqGain = 50;
constexpr int kOldEqPrePost = 51;
constexpr int kOldEqEnable = 52;
constexpr int kOldGate = 53;   // Enable, Knee, Thresh, Ratio, Attack, Release
constexpr int kOldComp = 59;   // Enable, Knee, Thresh, Ratio, Attack, Release, Gain, Mode, Look
constexpr int kOldGateGain = 68;
constexpr int kOldOutputLevel = 70;
constexpr int kOldEnable = 71;

// The old type list had no vintage shelves: its types above the high shelf sit two places
// lower than ours.
constexpr int kOldLastUnmovedType = kEqHighShelf;
constexpr int kTypeShift = kEqVintageHighShelf - kEqHighShelf;

// A side chain the old product did not have: off, unmonitored, its EQ a 100 Hz notch.
void SetSideChainOff(float* values, KvDynSection section) {
  values[KvDynIndex(section, kDynScMode)] = kScOff;
  values[KvDynIndex(section, kDynScMon)] = 0;
  values[KvDynIndex(section, kDynScEqType)] = kEqNotch;
  values[KvDynIndex(section, kDynScEqFreq)] = 100;
  values[KvDynIndex(section, kDynScEqWidth)] = 1;
}

void CopyCompressor(const float* old, float* values, KvDynSection section) {
  values[KvDynIndex(section, kDynKnee)] = old[kOldComp + 1];
  values[KvDynIndex(section, kDynThresh)] = old[kOldComp + 2];
  values[KvDynIndex(section, kDynRatio)] = old[kOldComp + 3];
  values[KvDynIndex(section, kDynAttack)] = old[kOldComp + 4];
  values[KvDynIndex(section, kDynRelease)] = old[kOldComp + 5];
  values[KvDynIndex(section, kDynGain)] = old[kOldComp + 6];
  values[KvDynIndex(section, kDynMode)] = old[kOldComp + 7];
  values[KvDynIndex(section, kDynLook)] = old[kOldComp + 8];
  SetSideChainOff(values, section);
}

}  // namespace

VnPreset* ConvertLegacyPreset(const VnPreset* old) {
  if (!old || old->numParams < kLegacyMinParams || !old->values) return nullptr;
  VnPreset* converted = NewPreset(old->name, gKelvarineDesc.name, kKvPresetVersion, kKvParamCount);
  if (!converted) return nullptr;
  const float* in = old->values;
  float* out = converted->values;

  for (int i = 0; i < kKvBandCount * kKvParamsPerBand; ++i) out[i] = in[i];
  for (int band = 1; band <= kKvBandCount; ++band) {
    float& type = out[KvBandIndex(band, kBandType)];
    // A choice value counts by its whole part, as everywhere it is read.
    if (std::trunc(type) > kOldLastUnmovedType) type += kTypeShift;
  }

  out[KvDynIndex(kKvGate, kDynEnable)] = in[kOldGate];
  out[KvDynIndex(kKvGate, kDynKnee)] = in[kOldGate + 1];
  out[KvDynIndex(kKvGate, kDynThresh)] = in[kOldGate + 2];
  out[KvDynIndex(kKvGate, kDynRatio)] = in[kOldGate + 3];
  out[KvDynIndex(kKvGate, kDynAttack)] = in[kOldGate + 4];
  out[KvDynIndex(kKvGate, kDynRelease)] = in[kOldGate + 5];
  SetSideChainOff(out, kKvGate);

  out[KvDynIndex(kKvComp1, kDynEnable)] = in[kOldComp];
  CopyCompressor(in, out, kKvComp1);
  // Compressor 2 holds the same settings, switched off, ready to be used.
  out[KvDynIndex(kKvComp2, kDynEnable)] = 0;
  CopyCompressor(in, out, kKvComp2);

  // The old output gain stage becomes the gate's Gain; with the gate off, a gain that matters
  // turns the gate on as a plain 1:1 gain stage.
  const float gateGain = in[kOldGateGain];
  if (in[kOldGate] == 1.0f) {
    out[KvDynIndex(kKvGate, kDynGain)] = gateGain;
  } else if (std::fabs(gateGain) >= 1.0f) {
    out[KvDynIndex(kKvGate, kDynEnable)] = 1;
    out[KvDynIndex(kKvGate, kDynRatio)] = 1;
    out[KvDynIndex(kKvGate, kDynGain)] = gateGain;
  }

  out[kKvEqPrePost] = in[kOldEqPrePost];
  out[kKvEqGain] = in[kOldEqGain];
  out[kKvEqEnable] = in[kOldEqEnable];
  out[kKvBwLoEnable] = 0;
  out[kKvBwLoFreq] = 20000;
  out[kKvBwHiEnable] = 0;
  out[kKvBwHiFreq] = 20;
  out[kKvOutputLevel] = in[kOldOutputLevel];
  out[kKvEnable] = in[kOldEnable];
  out[kKvLimiterEnable] = 0;
  out[kKvMasBus] = 0;
  return converted;
}
