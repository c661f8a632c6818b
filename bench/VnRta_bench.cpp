// The analyser fed stereo blocks of 256 frames: the average cost per stereo frame over whole
// frames, and the cost of the block in which a frame completes (window, two FFTs, band sums),
// which is the analyser's worst block.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/dsp/ScopedFlushDenormals.h"
#include "effect/dsp/VnRta.h"

namespace {

constexpr int kBlock = 256;

struct Noise {
  std::vector<float> left, right;
  explicit Noise(int frames) : left(frames), right(frames) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    for (int i = 0; i < frames; ++i) {
      left[i] = uni(rng);
      right[i] = 0.5f * uni(rng);
    }
  }
};

void BM_RtaStereoPerBlock(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  const RtaBandConfig* config = RtaSelectConfig(rate);
  VnRta* rta = RtaCreate(2, config, 1);
  const Noise noise(config->fftSize);
  float levels[kRtaMaxBands];
  int pos = 0;
  ScopedFlushDenormals flush;
  for (auto _ : state) {
    const float* in[2] = {noise.left.data() + pos, noise.right.data() + pos};
    RtaAddSamples(rta, in, kBlock);
    pos = (pos + kBlock) % config->fftSize;
    if (pos == 0) benchmark::DoNotOptimize(RtaReadLevels(rta, levels));
  }
  RtaFree(rta);
  ReportTimePer(state, "frame", kBlock);
}
BENCHMARK(BM_RtaStereoPerBlock)->Arg(48000)->Arg(192000);

// Only the block that completes a frame is timed; the blocks before it are fed untimed.
void BM_RtaStereoFrameCompletingBlock(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  const RtaBandConfig* config = RtaSelectConfig(rate);
  VnRta* rta = RtaCreate(2, config, 1);
  const int n = config->fftSize;
  const Noise noise(n);
  float levels[kRtaMaxBands];
  ScopedFlushDenormals flush;
  for (auto _ : state) {
    for (int pos = 0; pos < n - kBlock; pos += kBlock) {
      const float* in[2] = {noise.left.data() + pos, noise.right.data() + pos};
      RtaAddSamples(rta, in, kBlock);
    }
    const float* last[2] = {noise.left.data() + n - kBlock, noise.right.data() + n - kBlock};
    const auto start = std::chrono::steady_clock::now();
    RtaAddSamples(rta, last, kBlock);
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    benchmark::DoNotOptimize(RtaReadLevels(rta, levels));
  }
  RtaFree(rta);
  ReportTimePer(state, "frame", kBlock);
}
BENCHMARK(BM_RtaStereoFrameCompletingBlock)->Arg(48000)->Arg(192000)->UseManualTime();

}  // namespace
