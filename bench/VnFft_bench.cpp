// The real FFT alone, at the analyser's frame lengths.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "effect/dsp/VnFft.h"

namespace {

// Times one real FFT of n samples with a twiddle table fetched once. Each iteration first copies
// the same random input into data, so every transform starts from identical samples and the copy
// is part of the time.
void BM_RealFft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const float* twiddles = FftTwiddles(n);
  std::vector<float> input(2 * n), data(2 * n);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
  for (int i = 0; i < n; ++i) input[i] = uni(rng);
  for (auto _ : state) {
    std::copy(input.begin(), input.begin() + n, data.begin());
    RealFftWithTable(data.data(), n, twiddles);
    benchmark::DoNotOptimize(data.data());
  }
  FftReleaseTwiddles(twiddles);
}
BENCHMARK(BM_RealFft)->Arg(2048)->Arg(4096)->Arg(8192)->Arg(16384);

}  // namespace
