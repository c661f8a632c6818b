// The whole product effect as a host drives it: factory row 0 (EQ bands, limiter) or every
// section on (gate, both compressors with look-ahead, band limits, five EQ bands, limiter),
// stereo at 48 kHz, optionally with one parameter automated every block. Reports ns per
// stereo frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2C.h"

namespace {

void LoadRow(VnKV2C& fx, int row) {
  const float* values = gKelvarineDesc.factoryPresets[row].values;
  for (int i = 0; i < kKvParamCount; ++i) fx.SetValue(i, values[i], 0);
}

void AllSectionsOn(VnKV2C& fx) {
  for (KvDynSection s : {kKvGate, kKvComp1, kKvComp2}) {
    fx.SetValue(KvDynIndex(s, kDynEnable), 1, 0);
    fx.SetValue(KvDynIndex(s, kDynThresh), -24, 0);
    fx.SetValue(KvDynIndex(s, kDynLook), kLook2Ms, 0);
  }
  fx.SetValue(KvDynIndex(kKvGate, kDynThresh), -60, 0);
  fx.SetValue(KvDynIndex(kKvComp2, kDynMode), kModeClean, 0);
  fx.SetValue(kKvBwLoEnable, 1, 0);
  fx.SetValue(kKvBwLoFreq, 16000, 0);
  fx.SetValue(kKvBwHiEnable, 1, 0);
  fx.SetValue(kKvBwHiFreq, 40, 0);
  fx.SetValue(KvBandIndex(5, kBandEnable), kBandOn, 0);
}

// range(0): frames per block; range(1): 0 row 0, 1 every section on; range(2): 1 automates
// band 2's Height every block.
void BM_KelvarineEffect(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const float rate = 48000.0f;
  VnKV2C fx;
  const VnFxConfig config{rate, 2, 2, gKelvarineDesc.fxFlags};
  if (fx.Init(&config) != VnFxOk) {
    state.SkipWithError("Init failed");
    return;
  }
  LoadRow(fx, 0);
  if (state.range(1)) AllSectionsOn(fx);
  const bool automate = state.range(2) != 0;

  const int length = 1 << 14;
  std::vector<float> left(length), right(length);
  for (int i = 0; i < length; ++i) {
    left[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 220.0 * i / rate));
    right[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.141592653589793 * 3100.0 * i / rate));
  }
  std::vector<float> outL(frames), outR(frames);
  float* out[2] = {outL.data(), outR.data()};
  int pos = 0;
  int step = 0;
  for (auto _ : state) {
    if (automate) fx.SetValue(KvBandIndex(2, kBandHeight), static_cast<float>(step++ % 13 - 6), 1);
    if (pos + frames > length) pos = 0;
    float* in[2] = {left.data() + pos, right.data() + pos};
    fx.Process(in, out, frames);
    benchmark::DoNotOptimize(outL.data());
    pos += frames;
  }
  ReportTimePer(state, "frame", frames);
}
BENCHMARK(BM_KelvarineEffect)->ArgsProduct({{16, 64, 256, 1024}, {0, 1}, {0, 1}});

}  // namespace
