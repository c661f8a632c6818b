// Ten EQ bands on a stereo stream at 48 kHz: the cost of the equaliser per stereo frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/dsp/ScopedFlushDenormals.h"
#include "effect/dsp/VnBiquadSection.h"

namespace {

// Times ten biquad sections on a stereo stream at 48 kHz, filtering one fixed buffer in place.
// EqFixture creates one section per design code, sets each band's frequency and fills the buffer.
// Benchmarks then compare calling the sections one by one, the chained call, and resetting every
// band before every block.
constexpr float kRate = 48000.0f;
constexpr int kBands = 10;

struct EqFixture {
  // Raw handles from NewBiquadSection; the destructor frees them.
  VnBiquadSection* band[kBands];
  std::vector<float> left, right;

  explicit EqFixture(int frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {
    const int codes[kBands] = {kDesignHighpass, kDesignLowShelf, kDesignPeaking, kDesignPeaking, kDesignNotch,
                               kDesignPeaking,  kDesignVintageHighShelf, kDesignBandpass, kDesignResonantHighShelf,
                               kDesignLowpass1Zero};
    for (int b = 0; b < kBands; ++b) {
      band[b] = NewBiquadSection(codes[b], 2);
      // 48000 × 0.004 gives a length of 192 samples.
      BiquadSectionSetLength(band[b], static_cast<unsigned>(kRate * 0.004f));
      // Bands sit an octave apart: 40 Hz for band 0 up to 40 × 512 = 20480 Hz for band 9.
      const float freq = 40.0f * std::pow(2.0f, static_cast<float>(b));
      BiquadSectionSetBand(band[b], {kRate, freq, 1.0f, 3.0f, 1.0f}, 0);
    }
    for (int i = 0; i < frames; ++i) {
      left[i] = 0.3f * std::sin(0.01f * i);
      right[i] = 0.3f * std::cos(0.013f * i);
    }
  }
  ~EqFixture() {
    for (VnBiquadSection* s : band) FreeBiquadSection(s);
  }

  // Each unbypassed band filters the buffer in place, so output feeds the next band and repeated
  // iterations keep filtering the same data.
  void Process() {
    float* ch[2] = {left.data(), right.data()};
    const int frames = static_cast<int>(left.size());
    for (VnBiquadSection* s : band)
      if (!BiquadSectionIsBypassed(s)) BiquadSectionProcess(s, ch, ch, frames);
  }
  void ProcessChain() {
    float* ch[2] = {left.data(), right.data()};
    BiquadSectionProcessChain(band, kBands, ch, ch, static_cast<int>(left.size()));
  }
};

void ReportPerFrame(benchmark::State& state, int frames) { ReportTimePer(state, "frame", frames); }

// Steady filtering, the common case.
void BM_TenBandsSteady(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  EqFixture eq(frames);
  // Held for the whole benchmark, so denormal flushing covers every timed iteration.
  ScopedFlushDenormals noDenormals;
  for (auto _ : state) {
    eq.Process();
    benchmark::DoNotOptimize(eq.left.data());
    benchmark::ClobberMemory();
  }
  ReportPerFrame(state, frames);
}
BENCHMARK(BM_TenBandsSteady)->Arg(64)->Arg(256);

// The same through the chained call, which interleaves the steady sections.
void BM_TenBandsSteadyChain(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  EqFixture eq(frames);
  ScopedFlushDenormals noDenormals;
  for (auto _ : state) {
    eq.ProcessChain();
    benchmark::DoNotOptimize(eq.left.data());
    benchmark::ClobberMemory();
  }
  ReportPerFrame(state, frames);
}
BENCHMARK(BM_TenBandsSteadyChain)->Arg(64)->Arg(256);

// Every band moving every block (automation on all ten): interpolation or crossfade all along.
void BM_TenBandsAutomated(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  EqFixture eq(frames);
  ScopedFlushDenormals noDenormals;
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (int b = 0; b < kBands; ++b) {
      // tick & 7 runs 0 to 7, so the factor steps 1.00 to 1.35: band 0 cycles 40 Hz to 54 Hz.
      const float freq = 40.0f * std::pow(2.0f, static_cast<float>(b)) * (1.0f + 0.05f * static_cast<float>(tick & 7));
      // Unlike the fixture's setup, the last argument is 1 here.
      BiquadSectionSetBand(eq.band[b], {kRate, freq, 1.0f, 3.0f, 1.0f}, 1);
    }
    eq.Process();
    benchmark::DoNotOptimize(eq.left.data());
    benchmark::ClobberMemory();
  }
  ReportPerFrame(state, frames);
}
BENCHMARK(BM_TenBandsAutomated)->Arg(64)->Arg(256);

}  // namespace
