// The output limiter at 48 kHz, stereo, held in steady limiting by a signal well over its
// ceiling. Reports the time per stereo frame and, separately, the slowest single block seen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/dsp/ScopedFlushDenormals.h"
#include "effect/dsp/VnLimiter.h"

namespace {

constexpr float kRate = 48000.0f;
// Blocks timed one by one for the per-block figures.
constexpr int kBlockSamples = 100000;

// One second of a +12 dB two-tone mix with noise: every segment needs gain reduction, and the
// level moves enough to keep the limiter switching between attack, hold and release.
struct LoudSignal {
  std::vector<float> left, right;
  LoudSignal() : left(static_cast<int>(kRate)), right(static_cast<int>(kRate)) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t i = 0; i < left.size(); ++i) {
      const double t = i / static_cast<double>(kRate);
      const double env = 2.0 + 2.0 * std::sin(2.0 * 3.14159265 * 3.0 * t);
      left[i] = static_cast<float>(env * std::sin(2.0 * 3.14159265 * 110.0 * t)) + noise(rng);
      right[i] = static_cast<float>(env * std::sin(2.0 * 3.14159265 * 157.0 * t)) + noise(rng);
    }
  }
};

void BM_LimiterStereo48k(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  static const LoudSignal signal;
  VnLimiter* lim = LimiterCreate(kRate, 2);
  std::vector<float> outL(block), outR(block);
  float* out[2] = {outL.data(), outR.data()};
  const int length = static_cast<int>(signal.left.size());
  int pos = 0;
  ScopedFlushDenormals flush;
  for (auto _ : state) {
    if (pos + block > length) pos = 0;
    const float* in[2] = {signal.left.data() + pos, signal.right.data() + pos};
    LimiterProcess(lim, in, out, block);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    pos += block;
  }
  LimiterFree(lim);
  ReportTimePer(state, "frame", block);
}
BENCHMARK(BM_LimiterStereo48k)->Arg(256)->Arg(64)->Arg(1024);

// Per-block times of consecutive 256-frame blocks: the 99.9th percentile and the slowest one
// (the slowest also holds whatever the machine's scheduler did meanwhile).
void BM_LimiterStereo48kWorstBlock(benchmark::State& state) {
  constexpr int kBlock = 256;
  static const LoudSignal signal;
  VnLimiter* lim = LimiterCreate(kRate, 2);
  std::vector<float> outL(kBlock), outR(kBlock);
  float* out[2] = {outL.data(), outR.data()};
  const int length = static_cast<int>(signal.left.size());
  int pos = 0;
  std::vector<double> times;
  times.reserve(kBlockSamples);
  ScopedFlushDenormals flush;
  for (auto _ : state) {
    if (pos + kBlock > length) pos = 0;
    const float* in[2] = {signal.left.data() + pos, signal.right.data() + pos};
    const auto start = std::chrono::steady_clock::now();
    LimiterProcess(lim, in, out, kBlock);
    benchmark::DoNotOptimize(outL.data());
    const auto stop = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
    state.SetIterationTime(ns * 1e-9);
    if (times.size() < times.capacity()) times.push_back(ns);
    pos += kBlock;
  }
  LimiterFree(lim);
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["p999_block_ns"] = times[times.size() * 999 / 1000];
    state.counters["max_block_ns"] = times.back();
  }
}
BENCHMARK(BM_LimiterStereo48kWorstBlock)->UseManualTime()->Iterations(kBlockSamples);

}  // namespace
