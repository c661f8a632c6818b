/*
 * Builds one product's command-line report through host.Message: the effect's section meters and
 * its 1/3-octave analyser. Start sets where the analyser taps from the saved settings and learns
 * the band count for the rate. AfterBlock keeps each fresh analyser frame's levels and the highest
 * level of each band. Print reads every meter once, keeps the readings and prints them with the
 * analyser table. After Print, AnswerEditorRead hands the editor each kept reading once in place
 * of the effect.
 */
#include "tools/KvCliReport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnProductDesc.h"
#include "common/VnfxC.h"
#include "common/util/VnRegistry.h"
#include "effect/VnKV2Message.h"
#include "effect/VnMeterReading.h"
#include "effect/VnRtaConfig.h"

namespace {

// The nominal name of a 1/3-octave band: the preferred number nearest its centre
// (10 per decade: 1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8), "31.5 Hz", "1.25 kHz", "16 kHz".
std::string BandLabel(double centreHz) {
  static const double kPreferred[10] = {1.0, 1.25, 1.6, 2.0, 2.5, 3.15, 4.0, 5.0, 6.3, 8.0};
  // For a 31.5 Hz centre, 10*log10(0.0315) is -15.02, so step is -15 and decade is -2. The index
  // -15+20 picks 3.15, and 3.15 * 10^1 gives 31.5.
  const long step = std::lround(10.0 * std::log10(centreHz / 1000.0));
  const long decade = step >= 0 ? step / 10 : -((-step + 9) / 10);
  const double hz = kPreferred[step - 10 * decade] * std::pow(10.0, 3 + decade);
  char text[64];
  // 999.5 sends a 1000 Hz band to "1 kHz", not "1000 Hz".
  if (hz < 999.5)
    std::snprintf(text, sizeof text, "%g Hz", hz);
  else
    std::snprintf(text, sizeof text, "%g kHz", hz / 1000.0);
  return text;
}

}  // namespace

void KvCliReport::Start(VnFxHostC& host) {
  // The editor shows the analyser when its settings say so, and then sends where it taps
  // (before or after the EQ, as they say; on the main signal as the EQ tab opens).
  VnRtaConfig rta{1, 0, 0};
  const VnProductDesc* desc = host.GetPlugin() ? host.GetPlugin()->desc : nullptr;
  const char* key = desc && desc->productInfo ? desc->productInfo->settingsKey : nullptr;
  DWORD shown = 0;
  DWORD pre = 0;
  // KVRTAPre is read only when KVRTAEnable is present and non-zero. Otherwise, or without a
  // settings key, the tap stays after the EQ.
  if (key && ReadRegistryDword(key, "KVRTAEnable", &shown) && shown != 0 && ReadRegistryDword(key, "KVRTAPre", &pre))
    rta.pre = pre != 0 ? 1 : 0;
  beforeEq_ = rta.pre != 0;
  // The analyser counts as on only when the effect accepts the configuration.
  analyserOn_ = host.Message(VnKV2MsgRtaConfig, 0, 0, &rta, nullptr, 0.0f) == VnFxOk;
  const RtaBandConfig* bands = RtaSelectConfig(host.GetSampleRate());
  // The count is capped at kRtaMaxBands so the per-band arrays are never indexed past their end.
  bandCount_ = bands ? std::min(bands->bandCount, kRtaMaxBands) : 0;
}

void KvCliReport::AfterBlock(VnFxHostC& host) {
  if (!analyserOn_) return;
  float levels[kRtaMaxBands] = {};
  int fresh = 0;
  // Blocks without a new analyser frame leave the figures unchanged.
  if (host.Message(VnKV2MsgRtaRead, 0, 0, levels, &fresh, 0.0f) != VnFxOk || !fresh) return;
  for (int b = 0; b < bandCount_; ++b) {
    lastBands_[b] = levels[b];
    // The first fresh frame sets each band's highest level outright; later frames keep the larger
    // value.
    maxBands_[b] = analyserFrames_ == 0 ? levels[b] : std::max(maxBands_[b], levels[b]);
  }
  ++analyserFrames_;
}

void KvCliReport::Print(VnFxHostC& host, FILE* out) {
  static const struct {
    int code;
    const char* name;
  } kSectionMeters[] = {
      {VnKV2MsgGateLevelMeter, "Gate level"},   {VnKV2MsgComp1LevelMeter, "Comp1 level"},
      {VnKV2MsgComp2LevelMeter, "Comp2 level"}, {VnKV2MsgGateGainMeter, "Gate gain"},
      {VnKV2MsgComp1GainMeter, "Comp1 gain"},   {VnKV2MsgComp2GainMeter, "Comp2 gain"},
  };
  // Each read-out once, kept for the editor.
  for (int m = 0; m < kMeterCount; ++m) {
    // Each meter reads -144 and invalid unless the effect fills it.
    meters_[m] = VnMeterReading{-144.0f, -144.0f, 0};
    // The kMeterCount meter codes are read as consecutive numbers from VnKV2MsgGateLevelMeter.
    meterResults_[m] = host.Message(VnKV2MsgGateLevelMeter + m, 0, 0, &meters_[m], nullptr, 0.0f);
  }
  // From here on, AnswerEditorRead may answer with the kept readings.
  printed_ = true;
  // Returns the kept reading and result, so printing sends no second message to the effect.
  auto read = [this](int code, VnMeterReading* reading) {
    *reading = meters_[code - VnKV2MsgGateLevelMeter];
    return meterResults_[code - VnKV2MsgGateLevelMeter];
  };

  std::fprintf(out, "meters (dB over the whole run):\n");
  bool any = false;
  for (const auto& m : kSectionMeters) {
    VnMeterReading reading{-144.0f, -144.0f, 0};
    // A meter the effect refuses is left out of the report.
    if (read(m.code, &reading) != VnFxOk) continue;
    any = true;
    if (reading.valid)
      std::fprintf(out, "  %-14s min %7s  max %7s\n", m.name, CliFixed(reading.a, 1).c_str(),
                   CliFixed(reading.b, 1).c_str());
    else
      std::fprintf(out, "  %-14s -\n", m.name);
  }
  VnMeterReading output{-144.0f, -144.0f, 0};
  if (read(VnKV2MsgOutputMeter, &output) == VnFxOk) {
    any = true;
    std::fprintf(out, "  %-14s peak %6s  %6s\n", "Output", CliFixed(output.a, 1).c_str(),
                 CliFixed(output.b, 1).c_str());
  }
  VnMeterReading limiter{-144.0f, -144.0f, 0};
  if (read(VnKV2MsgLimiterMeter, &limiter) == VnFxOk) {
    any = true;
    if (limiter.valid)
      std::fprintf(out, "  %-14s peak %6s\n", "Limiter input", CliFixed(limiter.a, 1).c_str());
    else
      std::fprintf(out, "  %-14s -\n", "Limiter input");
  }
  if (!any) std::fprintf(out, "  (this effect has none)\n");

  const RtaBandConfig* bands = RtaSelectConfig(host.GetSampleRate());
  if (!analyserOn_) {
    std::fprintf(out, "analyser: not available\n");
  } else if (analyserFrames_ == 0 || !bands) {
    std::fprintf(out, "analyser: no complete frame (the file is shorter than one analyser frame)\n");
  } else {
    std::fprintf(out, "analyser%s (dB, last frame and highest over %s):\n", beforeEq_ ? " before the EQ" : "",
                 CliPlural(analyserFrames_, "frame").c_str());
    for (int b = 0; b < bands->bandCount && b < kRtaMaxBands; ++b)
      std::fprintf(out, "  %9s %7s %7s\n", BandLabel(bands->centres[b]).c_str(), CliFixed(lastBands_[b], 1).c_str(),
                   CliFixed(maxBands_[b], 1).c_str());
  }
}

bool KvCliReport::AnswerEditorRead(int message, void* data, void* out, int* result) {
  // Before Print there is nothing kept, so every read passes through to the effect.
  if (!printed_ || !data) return false;
  if (message >= VnKV2MsgGateLevelMeter && message < VnKV2MsgGateLevelMeter + kMeterCount) {
    const int m = message - VnKV2MsgGateLevelMeter;
    // Each meter is handed out once; later reads of it go to the effect.
    if (meterHandedOut_[m]) return false;
    meterHandedOut_[m] = true;
    *static_cast<VnMeterReading*>(data) = meters_[m];
    *result = meterResults_[m];
    return true;
  }
  // The analyser holds each band's highest level until it is read: an editor that had not
  // read it gets the highest of the whole run.
  if (message == VnKV2MsgRtaRead && out && analyserFrames_ > 0 && !bandsHandedOut_) {
    bandsHandedOut_ = true;
    // The highest levels of bandCount_ bands are copied, and the fresh flag is set to 1.
    std::copy_n(maxBands_, bandCount_, static_cast<float*>(data));
    *static_cast<int*>(out) = 1;
    *result = VnFxOk;
    return true;
  }
  return false;
}
