/*
 * Binds the product's parameters to the channel strip's DSP records, reshapes a band's Width
 * before its Type changes, answers the product messages and sums the latency. Init releases any
 * earlier strip, runs the generic setup and the format check, then BuildStrip. Allocation failures
 * inside BuildStrip are caught and become VnFxErrNoDsp once Uninit has released whatever dsp
 * holds. Curve messages work without a strip; meter and analyser messages need one. GetLatency
 * reads the current parameter values.
 */
#include "effect/VnKV2C.h"

#include <algorithm>
#include <new>

#include "common/util/VnAlloc.h"
#include "common/util/VnGlobals.h"
#include "effect/KV2Fx.h"
#include "effect/KvParamIndex.h"
#include "effect/KvParamTable.h"
#include "effect/VnKV2Message.h"
#include "effect/VnMeterReading.h"
#include "effect/VnRtaConfig.h"
#include "effect/dsp/DelayBank.h"
#include "effect/dsp/DynFx.h"
#include "effect/dsp/FxAlloc.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/FxTime.h"
#include "effect/dsp/VnDynCurve.h"

namespace {

// A section parameter's offset (KvDynParam order) to the section's binding of the same name.
constexpr DynFx::Binding kSectionBinding[kKvParamsPerDyn] = {
    DynFx::kEnable, DynFx::kKnee,   DynFx::kThresh, DynFx::kRatio,     DynFx::kGain,
    DynFx::kAttack, DynFx::kRelease, DynFx::kMode,  DynFx::kLook,      DynFx::kScMode,
    DynFx::kScMon,  DynFx::kScEqType, DynFx::kScEqFreq, DynFx::kScEqWidth,
};

// The strip-level parameters after the bands, in the order they are bound.
constexpr int kStripBindOrder[] = {kKvEqEnable,   kKvEqPrePost,  kKvEqGain,      kKvBwLoEnable,
                                   kKvBwLoFreq,   kKvBwHiEnable, kKvBwHiFreq};
// These are bound last, after the sections; together with kStripBindOrder they cover indices 92 to
// 102 once each.
constexpr int kLateBindOrder[] = {kKvOutputLevel, kKvEnable, kKvLimiterEnable, kKvMasBus};

constexpr KvDynSection kSections[KV2Fx::kSectionCount] = {kKvGate, kKvComp1, kKvComp2};

// Binding {kComp1, 5} reaches Comp1's DynFx::kAttack record through kSectionBinding; a strip
// binding uses its record number directly.
FxParam* RecordOf(KV2Fx* strip, const KvBinding& binding) {
  switch (binding.owner) {
    case KvBinding::kStrip: return &strip->Record(binding.record);
    case KvBinding::kGate: return &strip->Section(KV2Fx::kGate).Param(kSectionBinding[binding.record]);
    case KvBinding::kComp1: return &strip->Section(KV2Fx::kComp1).Param(kSectionBinding[binding.record]);
    case KvBinding::kComp2: return &strip->Section(KV2Fx::kComp2).Param(kSectionBinding[binding.record]);
  }
  // Reached only for an Owner value outside the enum.
  return nullptr;
}

// The look-ahead delay line's length for a Look value, as the dynamics engines size it.
int LookAheadFrames(float sampleRate, float look) { return MsToFrames(sampleRate, LookAheadMs(FxChoice(look))); }

}  // namespace

char* DupName(const char* name) { return DupString(name); }

VnKV2C::VnKV2C() : VnfxC(kKvParamCount) {}

VnKV2C::~VnKV2C() = default;

KV2Fx* VnKV2C::Strip() const { return static_cast<KV2Fx*>(dsp); }

int VnKV2C::Init(const VnFxConfig* newConfig) {
  if (dsp) Uninit();
  if (int r = VnfxC::Init(newConfig)) return r;
  if (int r = CheckFormat()) return r;
  try {
    BuildStrip();
  } catch (const FxAllocException&) {
    if (dsp) Uninit();
    return VnFxErrNoDsp;
  } catch (const std::bad_alloc&) {
    if (dsp) Uninit();
    return VnFxErrNoDsp;
  }
  Reset();
  return VnFxOk;
}

void VnKV2C::BuildStrip() {
  // The strip runs as many channels as both sides have: 4 inputs and 2 outputs give 2.
  const int channels = std::min(config.numInputs, config.numOutputs);
  KV2Fx* strip = new KV2Fx(config.sampleRate, channels, config.numOutputs);
  // From here on a failure releases the strip through Uninit.
  dsp = strip;
  strip->AllocOutputBuffers();

  const int deferred = (config.flags & VnFxConfigDeferred) ? VnParamDeferred : 0;
  auto bind = [&](int index) {
    const KvParamSpec& spec = gKvParams[index];
    const char* name = spec.name;
    if (spec.flags & VnParamOwnsName) {
      name = DupName(spec.name);
      // Thrown rather than returned so that Init's handler releases the strip.
      if (!name) throw FxAllocException(kKvParamNameSize);
    }
    // An unflagged name points into the constant table; each parameter also gets the deferred flag
    // when the configuration asks for it.
    params[index].Bind(name, spec.type, spec.flags | deferred, RecordOf(strip, spec.binding));
  };
  for (int i = 0; i < kKvBandCount * kKvParamsPerBand; ++i) bind(i);
  for (int index : kStripBindOrder) bind(index);
  for (KvDynSection section : kSections)
    for (int k = 0; k < kKvParamsPerDyn; ++k) bind(KvDynIndex(section, static_cast<KvDynParam>(k)));
  for (int index : kLateBindOrder) bind(index);
}

int VnKV2C::SetValue(int index, float value, int smooth) {
  if (int r = CheckIndex(index)) return r;
  // The Width is reshaped before the Type takes its new value; for any other index this call does
  // nothing.
  KvApplyWidthRule(this, index, value, gHostKind);
  return VnfxC::SetValue(index, value, smooth);
}

int VnKV2C::Message(int code, int index, int arg, void* data, void* out, float value) {
  switch (code) {
    // Curve messages are answered before the strip check, so they work before Init.
    case VnKV2MsgDynCurveApply:
      if (data && out) ApplyDynCurve(static_cast<const VnDynCurve*>(data), static_cast<float*>(out), index);
      return VnFxOk;
    case VnKV2MsgDynCurveCreate:
      CreateDynCurve(static_cast<const VnDynCurveSpec*>(data), static_cast<VnDynCurve**>(out));
      return VnFxOk;
    case VnKV2MsgDynCurveFree:
      FreeDynCurve(static_cast<VnDynCurve*>(data));
      return VnFxOk;
    default:
      break;
  }
  // That is codes 120 to 127, 130 and 131; any other code goes to the generic effect.
  const bool needsStrip = (code >= VnKV2MsgGateLevelMeter && code <= VnKV2MsgLimiterMeter) ||
                          code == VnKV2MsgRtaRead || code == VnKV2MsgRtaConfig;
  if (!needsStrip) return VnfxC::Message(code, index, arg, data, out, value);
  if (!dsp) return VnFxErrNoDsp;
  KV2Fx* strip = Strip();
  auto* reading = static_cast<VnMeterReading*>(data);
  switch (code) {
    case VnKV2MsgGateLevelMeter:
    case VnKV2MsgComp1LevelMeter:
    case VnKV2MsgComp2LevelMeter:
      // The code's offset gives the section: 122, Comp2's level meter, reads section 2.
      strip->ReadSectionLevel(code - VnKV2MsgGateLevelMeter, reading);
      break;
    case VnKV2MsgGateGainMeter:
    case VnKV2MsgComp1GainMeter:
    case VnKV2MsgComp2GainMeter:
      strip->ReadSectionGain(code - VnKV2MsgGateGainMeter, reading);
      break;
    case VnKV2MsgOutputMeter:
      strip->ReadOutputMeter(reading);
      break;
    case VnKV2MsgLimiterMeter:
      strip->ReadLimiterMeter(reading);
      break;
    case VnKV2MsgRtaRead: {
      // Without somewhere to say so, new levels would be taken and lost.
      if (!data || !out) break;
      strip->ReadAnalyser(static_cast<float*>(data), static_cast<int*>(out));
      break;
    }
    case VnKV2MsgRtaConfig:
      strip->SetRtaConfig(static_cast<const VnRtaConfig*>(data));
      break;
  }
  return VnFxOk;
}

int VnKV2C::GetLatency() {
  if (!dsp) return 0;
  const float rate = config.sampleRate;
  int frames = 0;
  for (KvDynSection section : kSections) {
    // A disabled section adds nothing, whatever its Look.
    if (FxSwitchOn(params[KvDynIndex(section, kDynEnable)].GetValue()) == 0) continue;
    // For example, Look 3 counts the 5 ms that LookAheadMs gives, turned into frames at the
    // configured rate.
    frames += LookAheadFrames(rate, params[KvDynIndex(section, kDynLook)].GetValue());
  }
  if (FxSwitchOn(params[kKvLimiterEnable].GetValue()) != 0) frames += Strip()->LimiterDelay();
  return frames;
}

// Not fixed, because GetLatency follows the Enable, Look and Limiter settings.
int VnKV2C::IsLatencyFixed() { return 0; }
