// The Vintage engine, stereo: steady compression of a loud signal, and a loud burst followed by
// a long silence (the detectors and the gain smoother decay towards zero, which must not cost
// more than sound). Reported as ns per stereo frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/dsp/DynVFx.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Setup {
  float rate;
  int block;
  int sideChainMode;
  int peak;
};

void Configure(DynVFx& fx, const Setup& s) {
  const FxPendingChange changes[] = {
      {&fx.Param(DynVFx::kThreshold), -30.0f, 0},
      {&fx.Param(DynVFx::kRatio), 4.0f, 0},
      {&fx.Param(DynVFx::kLookAhead), 2.0f, 0},
      {&fx.Param(DynVFx::kSideChainMode), static_cast<float>(s.sideChainMode), 0},
      {&fx.Param(DynVFx::kPeak), static_cast<float>(s.peak), 0},
  };
  for (const FxPendingChange& c : changes) fx.PostChange(&c);
}

void Run(benchmark::State& state, const Setup& s, bool burstThenSilence) {
  std::unique_ptr<DynVFx> fx(new DynVFx(s.rate, 2, 0));
  Configure(*fx, s);
  // Two seconds of material, cycled.
  const int frames = static_cast<int>(s.rate) * 2;
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const bool sound = !burstThenSilence || i < frames / 20;
    const double t = static_cast<double>(i) / s.rate;
    left[static_cast<size_t>(i)] =
        sound ? static_cast<float>(0.8 * std::sin(2 * kPi * 220 * t)) : 0.0f;
    right[static_cast<size_t>(i)] =
        sound ? static_cast<float>(0.7 * std::sin(2 * kPi * 330 * t)) : 0.0f;
  }
  std::vector<float> outL(static_cast<size_t>(s.block)), outR(static_cast<size_t>(s.block));
  float* out[2] = {outL.data(), outR.data()};
  // After the first pass a burst run stays in the silence.
  const int restart = burstThenSilence ? frames / 10 : 0;
  int pos = 0;
  for (auto _ : state) {
    if (pos + s.block > frames) pos = restart;
    float* in[2] = {left.data() + pos, right.data() + pos};
    fx->Process(in, out, s.block);
    benchmark::DoNotOptimize(outL.data());
    benchmark::ClobberMemory();
    pos += s.block;
  }
  ReportTimePer(state, "frame", s.block);
}

void BM_DynVFxCompress(benchmark::State& state) {
  Run(state,
      {static_cast<float>(state.range(0)), static_cast<int>(state.range(1)),
       static_cast<int>(state.range(2)), 1},
      false);
}

void BM_DynVFxBurstThenSilence(benchmark::State& state) {
  Run(state, {static_cast<float>(state.range(0)), static_cast<int>(state.range(1)), 0, 1}, true);
}

void BM_DynVFxCompressRms(benchmark::State& state) {
  Run(state, {static_cast<float>(state.range(0)), static_cast<int>(state.range(1)), 0, 0}, false);
}

}  // namespace

// Arguments: sample rate, block size, side-chain mode (0 plain, 1 filtered, 2 compare).
BENCHMARK(BM_DynVFxCompress)
    ->Args({48000, 256, 0})
    ->Args({48000, 64, 0})
    ->Args({48000, 1024, 0})
    ->Args({96000, 256, 0})
    ->Args({48000, 256, 1})
    ->Args({48000, 256, 2});
BENCHMARK(BM_DynVFxBurstThenSilence)->Args({48000, 256})->Args({96000, 256});
BENCHMARK(BM_DynVFxCompressRms)->Args({48000, 256});
