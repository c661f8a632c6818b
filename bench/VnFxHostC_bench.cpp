// The whole channel strip as a host drives it: one instance opened through the effect host
// adapter, stereo, fed in host blocks. Reports the time per stereo frame.
//
//   AllOn       every section on: 10 bands of mixed types, both band limits, the gate, Comp1
//               on the vintage engine and Comp2 on the clean one, each with look-ahead, the
//               limiter and the analyser; by sample rate and block size
//   AllOff      every section off (the strip still meters)
//   PresetEveryBlock  a whole factory preset applied through the adapter before every block
//   BurstThenSilence  all on, a loud burst followed by long silence, looped: the decaying
//               tails and the silence must cost no more than the steady signal
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchCounters.h"
#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2Message.h"
#include "effect/VnRtaConfig.h"
#include "platform/win32/desktop.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSignalSeconds = 4.0;

// The instance's preset manager wants a user folder: give it a private one.
struct HostFolders {
  HostFolders() {
    char pattern[] = "/tmp/kvbench-XXXXXX";
    if (const char* made = mkdtemp(pattern)) {
      root = made;
      desktop::SetFolderRoot(root);
    }
  }
  ~HostFolders() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::string root;
};

// Music-like program material: a two-tone bass moving in level, noise, a 2 kHz tone; peaks
// near full scale so the dynamics sections and the limiter are all working.
struct Signal {
  std::vector<float> left, right;
  Signal(double rate, bool burstThenSilence) {
    const size_t n = static_cast<size_t>(rate * kSignalSeconds);
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / rate;
      if (burstThenSilence) {
        // 0.2 s of noise 6 dB over full scale, then silence.
        if (t < 0.2) {
          left[i] = 2.0f * noise(rng);
          right[i] = 2.0f * noise(rng);
        }
        continue;
      }
      const double env = 0.55 + 0.45 * std::sin(2.0 * kPi * 2.0 * t);
      const double bassL = std::sin(2.0 * kPi * 55.0 * t) + 0.5 * std::sin(2.0 * kPi * 110.0 * t);
      const double bassR = std::sin(2.0 * kPi * 55.0 * t) + 0.5 * std::sin(2.0 * kPi * 165.0 * t);
      const double tone = 0.15 * std::sin(2.0 * kPi * 2000.0 * t);
      left[i] = static_cast<float>(0.6 * env * bassL + tone + 0.1 * noise(rng));
      right[i] = static_cast<float>(0.6 * env * bassR - tone + 0.1 * noise(rng));
    }
  }
};

void SetDyn(VnFxHostC& host, KvDynSection s, float enable, float mode, float look, float thresh, float ratio) {
  host.SetParamValue(KvDynIndex(s, kDynEnable), enable, 0);
  host.SetParamValue(KvDynIndex(s, kDynKnee), kKneeMedium, 0);
  host.SetParamValue(KvDynIndex(s, kDynMode), mode, 0);
  host.SetParamValue(KvDynIndex(s, kDynLook), look, 0);
  host.SetParamValue(KvDynIndex(s, kDynThresh), thresh, 0);
  host.SetParamValue(KvDynIndex(s, kDynRatio), ratio, 0);
  host.SetParamValue(KvDynIndex(s, kDynScMode), kScOff, 0);
}

// Every section on: ten mixed bands, both band limits, gate, two compressors, limiter, analyser.
void AllSectionsOn(VnFxHostC& host) {
  struct Band {
    KvEqType type;
    float hz, width, db;
  };
  const Band bands[kKvBandCount] = {
      {kEqHighpass, 30.0f, 1.0f, 0.0f},         {kEqLowShelf, 90.0f, 1.0f, 3.0f},
      {kEqParametric, 250.0f, 1.0f, -2.5f},     {kEqNotch, 600.0f, 1.0f, -6.0f},
      {kEqParametric, 1200.0f, 1.0f, 2.0f},     {kEqVintageLowShelf, 120.0f, 1.0f, 2.0f},
      {kEqResonantLowShelf, 200.0f, 1.0f, 1.5f}, {kEqVintageHighShelf, 9000.0f, 1.0f, 1.5f},
      {kEqResonantHighShelf, 6000.0f, 1.0f, 2.0f}, {kEqHighShelf, 12000.0f, 1.0f, -1.5f},
  };
  for (int b = 1; b <= kKvBandCount; ++b) {
    const Band& band = bands[b - 1];
    host.SetParamValue(KvBandIndex(b, kBandEnable), kBandOn, 0);
    host.SetParamValue(KvBandIndex(b, kBandType), band.type, 0);
    host.SetParamValue(KvBandIndex(b, kBandFreq), band.hz, 0);
    host.SetParamValue(KvBandIndex(b, kBandWidth), band.width, 0);
    host.SetParamValue(KvBandIndex(b, kBandHeight), band.db, 0);
  }
  host.SetParamValue(kKvEqEnable, 1, 0);
  host.SetParamValue(kKvEqPrePost, kEqPre, 0);
  host.SetParamValue(kKvBwLoEnable, 1, 0);
  host.SetParamValue(kKvBwLoFreq, 16000.0f, 0);
  host.SetParamValue(kKvBwHiEnable, 1, 0);
  host.SetParamValue(kKvBwHiFreq, 40.0f, 0);
  SetDyn(host, kKvGate, 1, kModeCleanRms, kLook1Ms, -50.0f, 2.0f);
  SetDyn(host, kKvComp1, 1, kModeVintageRms, kLook2Ms, -20.0f, 4.0f);
  SetDyn(host, kKvComp2, 1, kModeClean, kLook5Ms, -10.0f, 2.0f);
  host.SetParamValue(kKvLimiterEnable, 1, 0);
  host.SetParamValue(kKvEnable, 1, 0);
  VnRtaConfig rta{1, 0, 0};
  host.Message(VnKV2MsgRtaConfig, 0, 0, &rta, nullptr, 0.0f);
}

void AllSectionsOff(VnFxHostC& host) {
  for (int b = 1; b <= kKvBandCount; ++b) host.SetParamValue(KvBandIndex(b, kBandEnable), kBandOff, 0);
  host.SetParamValue(kKvEqEnable, 0, 0);
  host.SetParamValue(kKvBwLoEnable, 0, 0);
  host.SetParamValue(kKvBwHiEnable, 0, 0);
  for (KvDynSection s : {kKvGate, kKvComp1, kKvComp2}) host.SetParamValue(KvDynIndex(s, kDynEnable), 0, 0);
  host.SetParamValue(kKvLimiterEnable, 0, 0);
  VnRtaConfig rta{0, 0, 0};
  host.Message(VnKV2MsgRtaConfig, 0, 0, &rta, nullptr, 0.0f);
}

// One opened instance with its signal and output buffers, warmed up past every transition.
struct Rig {
  HostFolders folders;
  std::unique_ptr<VnFxHostC> host;
  Signal signal;
  std::vector<float> outL, outR;
  size_t pos = 0;

  Rig(double rate, int block, bool on, bool burstThenSilence) : signal(rate, burstThenSilence), outL(block), outR(block) {
    host = std::make_unique<VnFxHostC>(gPlugin);
    host->SetSampleRate(static_cast<float>(rate));
    host->SetIoMode(kIoModeStereo);
    ok = host->Open();
    if (!ok) return;
    if (on)
      AllSectionsOn(*host);
    else
      AllSectionsOff(*host);
    // Half a second settles the 4 ms crossfades, the look-ahead lines and the envelopes.
    for (int i = 0; i < static_cast<int>(rate / 2) / block; ++i) Process(block);
    pos = 0;
  }
  void Process(int block) {
    if (pos + block > signal.left.size()) pos = 0;
    float* in[2] = {signal.left.data() + pos, signal.right.data() + pos};
    float* out[2] = {outL.data(), outR.data()};
    host->Process(in, out, block);
    pos += block;
  }
  bool ok = false;
};

// The fastest of the repetitions: on a shared machine the other loads only ever add time.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// Times real time is 1e9 / (ns per frame x rate).
void Report(benchmark::State& state, int block) { ReportTimePer(state, "frame", block); }

void BM_StripAllOn(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  const int block = static_cast<int>(state.range(1));
  Rig rig(rate, block, true, false);
  if (!rig.ok) return state.SkipWithError("the effect did not open");
  for (auto _ : state) {
    rig.Process(block);
    benchmark::DoNotOptimize(rig.outL.data());
    benchmark::DoNotOptimize(rig.outR.data());
  }
  Report(state, block);
}
BENCHMARK(BM_StripAllOn)
    ->ArgNames({"rate", "block"})
    ->ArgsProduct({{48000, 96000, 192000}, {16, 64, 256, 1024}})
    ->ComputeStatistics("min", Fastest);

void BM_StripAllOff(benchmark::State& state) {
  const double rate = 48000.0;
  const int block = static_cast<int>(state.range(0));
  Rig rig(rate, block, false, false);
  if (!rig.ok) return state.SkipWithError("the effect did not open");
  for (auto _ : state) {
    rig.Process(block);
    benchmark::DoNotOptimize(rig.outL.data());
  }
  Report(state, block);
}
BENCHMARK(BM_StripAllOff)->ArgName("block")->Arg(16)->Arg(256)->Arg(1024)->ComputeStatistics("min", Fastest);

// The host's user-interface thread would set the values; here they are set on the same thread
// just before each block, so the figure holds both the 103 parameter sets and the processing
// of the changes they cause.
void BM_StripPresetEveryBlock(benchmark::State& state) {
  const double rate = 48000.0;
  const int block = static_cast<int>(state.range(0));
  Rig rig(rate, block, true, false);
  if (!rig.ok) return state.SkipWithError("the effect did not open");
  const VnProductDesc* desc = gPlugin->desc;
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % desc->factoryPresetCount;
    const float* values = desc->factoryPresets[row].values;
    for (int i = 0; i < desc->paramCount; ++i) rig.host->SetParamValue(i, values[i], 1);
    rig.Process(block);
    benchmark::DoNotOptimize(rig.outL.data());
  }
  Report(state, block);
}
BENCHMARK(BM_StripPresetEveryBlock)->ArgName("block")->Arg(256)->Arg(1024)->ComputeStatistics("min", Fastest);

void BM_StripBurstThenSilence(benchmark::State& state) {
  const double rate = 48000.0;
  const int block = static_cast<int>(state.range(0));
  Rig rig(rate, block, true, true);
  if (!rig.ok) return state.SkipWithError("the effect did not open");
  for (auto _ : state) {
    rig.Process(block);
    benchmark::DoNotOptimize(rig.outL.data());
  }
  Report(state, block);
}
BENCHMARK(BM_StripBurstThenSilence)->ArgName("block")->Arg(16)->Arg(256)->ComputeStatistics("min", Fastest);

}  // namespace
