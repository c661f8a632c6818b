// The band-limit pair with both filters on (high-pass at 40 Hz, low-pass at 16 kHz), stereo,
// in place: the steady state, and a block stream during which the filters keep crossfading.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/dsp/VnBandLimitPair.h"

namespace {

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(int frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    for (int i = 0; i < frames; ++i) {
      left[static_cast<size_t>(i)] = d(rng);
      right[static_cast<size_t>(i)] = d(rng);
    }
  }
};

void SetPerFrame(benchmark::State& state, int block) { ReportTimePer(state, "frame", block); }

void BM_BandLimitPairBothOn(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  const float rate = static_cast<float>(state.range(1));
  VnBandLimitPair* pair = NewBandLimitPair(2, rate);
  BandLimitPairSetHighPassFreq(pair, 40.0f, 0);
  BandLimitPairSetLowPassFreq(pair, 16000.0f, 0);
  BandLimitPairSetHighPassEnable(pair, 1, 0);
  BandLimitPairSetLowPassEnable(pair, 1, 0);
  Stereo buf(block);
  float* ch[2] = {buf.left.data(), buf.right.data()};
  for (auto _ : state) {
    BandLimitPairProcess(pair, ch, ch, block);
    benchmark::DoNotOptimize(buf.left.data());
    benchmark::ClobberMemory();
  }
  SetPerFrame(state, block);
  FreeBandLimitPair(pair);
}
BENCHMARK(BM_BandLimitPairBothOn)
    ->ArgNames({"block", "rate"})
    ->Args({256, 48000})
    ->Args({64, 48000})
    ->Args({1024, 48000})
    ->Args({256, 96000});

// Every block asks both filters for a new entry, so one of the two cascades always fades.
void BM_BandLimitPairSweeping(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  VnBandLimitPair* pair = NewBandLimitPair(2, 48000.0f);
  BandLimitPairSetHighPassEnable(pair, 1, 0);
  BandLimitPairSetLowPassEnable(pair, 1, 0);
  Stereo buf(block);
  float* ch[2] = {buf.left.data(), buf.right.data()};
  int step = 0;
  for (auto _ : state) {
    const float up = std::exp2(static_cast<float>(step % 24) / 12.0f);
    BandLimitPairSetHighPassFreq(pair, 40.0f * up, 1);
    BandLimitPairSetLowPassFreq(pair, 4000.0f * up, 1);
    ++step;
    BandLimitPairProcess(pair, ch, ch, block);
    benchmark::DoNotOptimize(buf.left.data());
    benchmark::ClobberMemory();
  }
  SetPerFrame(state, block);
  FreeBandLimitPair(pair);
}
BENCHMARK(BM_BandLimitPairSweeping)->ArgName("block")->Arg(256);

}  // namespace
