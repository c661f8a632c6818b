// A dynamics section at 48 kHz, stereo, in host blocks: a compressor on each engine and a
// gate, on a level-varying programme signal, and a burst followed by silence (the decaying
// state must not fall into the slow denormal path). Reports the time per stereo frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/dsp/DynFx.h"
#include "effect/dsp/FxPendingTable.h"

namespace {

constexpr float kRate = 48000.0f;

// Two seconds: tones with a slow envelope plus noise, so the gain keeps moving across the
// threshold.
struct Programme {
  std::vector<float> left, right;
  Programme() : left(2 * static_cast<int>(kRate)), right(2 * static_cast<int>(kRate)) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (size_t i = 0; i < left.size(); ++i) {
      const double t = i / static_cast<double>(kRate);
      const double env = 0.3 + 0.29 * std::sin(2.0 * std::numbers::pi * 2.0 * t);
      left[i] = static_cast<float>(env * std::sin(2.0 * std::numbers::pi * 220.0 * t)) + noise(rng);
      right[i] = static_cast<float>(env * std::sin(2.0 * std::numbers::pi * 331.0 * t)) + noise(rng);
    }
  }
};

// 50 ms of full-scale noise, then silence.
struct BurstThenSilence {
  std::vector<float> left, right;
  BurstThenSilence() : left(2 * static_cast<int>(kRate), 0.0f), right(2 * static_cast<int>(kRate), 0.0f) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int i = 0; i < static_cast<int>(kRate) / 20; ++i) {
      left[static_cast<size_t>(i)] = noise(rng);
      right[static_cast<size_t>(i)] = noise(rng);
    }
  }
};

void Set(DynFx& fx, DynFx::Binding binding, float value) {
  const FxPendingChange change{&fx.Param(binding), value, 0};
  fx.PostChange(&change);
}

// mode: the section's Mode; gate: the gate section.
std::unique_ptr<DynFx> MakeSection(int gate, float mode) {
  auto fx = std::make_unique<DynFx>(kRate, 2, gate);
  Set(*fx, DynFx::kMode, mode);
  Set(*fx, DynFx::kThresh, gate ? -40.0f : -24.0f);
  Set(*fx, DynFx::kRatio, 4.0f);
  Set(*fx, DynFx::kLook, 1.0f);
  Set(*fx, DynFx::kScMode, 1.0f);  // through the side-chain filter
  Set(*fx, DynFx::kScEqType, 5.0f);
  Set(*fx, DynFx::kScEqFreq, 2000.0f);
  return fx;
}

template <typename Signal>
void Run(benchmark::State& state, int gate, float mode) {
  const int block = static_cast<int>(state.range(0));
  static const Signal signal;
  auto fx = MakeSection(gate, mode);
  std::vector<float> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
  float* out[2] = {outL.data(), outR.data()};
  const int length = static_cast<int>(signal.left.size());
  int pos = 0;
  for (auto _ : state) {
    if (pos + block > length) pos = 0;
    float* in[2] = {const_cast<float*>(signal.left.data()) + pos,
                    const_cast<float*>(signal.right.data()) + pos};
    fx->Process(in, out, block);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    pos += block;
  }
  ReportTimePer(state, "frame", block);
}

void BM_CompressorClean(benchmark::State& state) { Run<Programme>(state, 0, 0.0f); }
void BM_CompressorCleanRms(benchmark::State& state) { Run<Programme>(state, 0, 1.0f); }
void BM_CompressorVintage(benchmark::State& state) { Run<Programme>(state, 0, 2.0f); }
void BM_CompressorVintageRms(benchmark::State& state) { Run<Programme>(state, 0, 3.0f); }
void BM_Gate(benchmark::State& state) { Run<Programme>(state, 1, 0.0f); }
void BM_CompressorCleanBurst(benchmark::State& state) { Run<BurstThenSilence>(state, 0, 0.0f); }
void BM_CompressorVintageBurst(benchmark::State& state) { Run<BurstThenSilence>(state, 0, 2.0f); }
void BM_GateBurst(benchmark::State& state) { Run<BurstThenSilence>(state, 1, 0.0f); }

BENCHMARK(BM_CompressorClean)->Arg(256)->Arg(64)->Arg(1024);
BENCHMARK(BM_CompressorCleanRms)->Arg(256);
BENCHMARK(BM_CompressorVintage)->Arg(256)->Arg(64)->Arg(1024);
BENCHMARK(BM_CompressorVintageRms)->Arg(256);
BENCHMARK(BM_Gate)->Arg(256);
BENCHMARK(BM_CompressorCleanBurst)->Arg(256);
BENCHMARK(BM_CompressorVintageBurst)->Arg(256);
BENCHMARK(BM_GateBurst)->Arg(256);

}  // namespace
