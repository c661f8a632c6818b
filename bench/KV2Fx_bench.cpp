// The whole channel strip on a stereo stream at 48 kHz: every section on, and switched off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchCounters.h"
#include "effect/KV2Fx.h"
#include "effect/KvParamIndex.h"
#include "effect/dsp/DynFx.h"
#include "effect/dsp/FxPendingTable.h"

namespace {

// Builds one stereo strip at 48 kHz with every EQ band, both band limits, the gate, both
// compressors and the analyser set, either switched on or off, and times its Process call per
// stereo frame. StripFixture posts all settings once, synthesises 65536 frames of input, and Block
// walks through that stream in host-sized blocks. Run warms the strip past its start-up before the
// timed loop.
constexpr float kRate = 48000.0f;
// Enough audio that the analyser completes frames and the dynamics see changing levels.
constexpr int kStreamFrames = 1 << 16;

// Wraps one value in a pending change whose third field is zero and posts it; the strip and each
// DynFx section are both passed here as Fx.
void Post(Fx& fx, FxParam& param, float value) {
  const FxPendingChange change{&param, value, 0};
  fx.PostChange(&change);
}

struct StripFixture {
  std::unique_ptr<KV2Fx> strip;
  std::vector<float> in[2];
  std::vector<float> out[2];
  int pos = 0;

  explicit StripFixture(bool enabled) : strip(std::make_unique<KV2Fx>(kRate, 2, 2)) {
    KV2Fx& s = *strip;
    // Ten mixed bands across the spectrum.
    const int types[KV2Fx::kBandCount] = {kEqHighpass,         kEqLowShelf, kEqParametric, kEqParametric,
                                          kEqNotch,            kEqParametric, kEqVintageHighShelf, kEqBandpass,
                                          kEqResonantHighShelf, kEqLowpass};
    for (int b = 0; b < KV2Fx::kBandCount; ++b) {
      Post(s, s.Record(KV2Fx::BandRecord(b, KV2Fx::kFieldEnable)), 2.0f);
      Post(s, s.Record(KV2Fx::BandRecord(b, KV2Fx::kFieldType)), static_cast<float>(types[b]));
      // Bands sit an octave apart: band 0 at 30 Hz, band 9 at 30 × 512 = 15360 Hz.
      Post(s, s.Record(KV2Fx::BandRecord(b, KV2Fx::kFieldFreq)), 30.0f * std::pow(2.0f, static_cast<float>(b)));
      Post(s, s.Record(KV2Fx::BandRecord(b, KV2Fx::kFieldWidth)), 1.0f);
      // Odd bands boost 3 dB and even bands cut 3 dB, so the gains alternate.
      Post(s, s.Record(KV2Fx::BandRecord(b, KV2Fx::kFieldHeight)), b % 2 ? 3.0f : -3.0f);
    }
    Post(s, s.Record(KV2Fx::kRecBwHiEnable), 1.0f);
    Post(s, s.Record(KV2Fx::kRecBwHiFreq), 40.0f);
    Post(s, s.Record(KV2Fx::kRecBwLoEnable), 1.0f);
    Post(s, s.Record(KV2Fx::kRecBwLoFreq), 16000.0f);
    Post(s, s.Record(KV2Fx::kRecOutputLevel), 2.0f);
    Post(s, s.Record(KV2Fx::kRecEnable), enabled ? 1.0f : 0.0f);
    // Gate (clean), compressor 1 vintage, compressor 2 clean; all with look-ahead.
    const int modes[KV2Fx::kSectionCount] = {kModeClean, kModeVintage, kModeCleanRms};
    for (int k = 0; k < KV2Fx::kSectionCount; ++k) {
      DynFx& d = s.Section(k);
      Post(d, d.Param(DynFx::kEnable), 1.0f);
      Post(d, d.Param(DynFx::kMode), static_cast<float>(modes[k]));
      // Look-ahead values rise by section: gate 1, first compressor 2, second compressor 3.
      Post(d, d.Param(DynFx::kLook), static_cast<float>(k + 1));
      Post(d, d.Param(DynFx::kThresh), k == KV2Fx::kGate ? -50.0f : -24.0f);
      Post(d, d.Param(DynFx::kScMode), k == KV2Fx::kComp2 ? static_cast<float>(kScInEq) : 0.0f);
    }
    const VnRtaConfig analyser{1, 1, 0};
    s.SetRtaConfig(&analyser);

    for (auto& v : in) v.resize(kStreamFrames);
    for (auto& v : out) v.resize(kStreamFrames);
    unsigned seed = 12345;
    for (int i = 0; i < kStreamFrames; ++i) {
      // Linear congruential step; unsigned arithmetic wraps modulo 2^32.
      seed = seed * 1664525u + 1013904223u;
      // The top 24 bits divided by 2^24 give [0, 1), so noise lies in [-0.5, 0.5).
      const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
      // The envelope swings between 0.2 and 0.8, so the dynamics see changing levels.
      const float envelope = 0.2f + 0.6f * std::fabs(std::sin(0.0007f * static_cast<float>(i)));
      in[0][i] = envelope * (0.5f * std::sin(0.031f * static_cast<float>(i)) + 0.3f * noise);
      // Subtracting the noise here makes the two channels differ.
      in[1][i] = envelope * (0.5f * std::sin(0.047f * static_cast<float>(i)) - 0.3f * noise);
    }
  }

  void Block(int frames) {
    // Every benchmarked block size divides 65536, so the wrap lands exactly on the stream's end
    // and no frames are skipped.
    if (pos + frames > kStreamFrames) pos = 0;
    float* i[2] = {in[0].data() + pos, in[1].data() + pos};
    float* o[2] = {out[0].data() + pos, out[1].data() + pos};
    strip->Process(i, o, frames);
    pos += frames;
  }
};

void ReportPerFrame(benchmark::State& state, int frames) { ReportTimePer(state, "frame", frames); }

void Run(benchmark::State& state, bool enabled) {
  const int frames = static_cast<int>(state.range(0));
  StripFixture f(enabled);
  // Past the start-up: settings applied, the strip's switch faded.
  for (int i = 0; i < 8192 / frames + 1; ++i) f.Block(frames);
  for (auto _ : state) {
    f.Block(frames);
    benchmark::ClobberMemory();
  }
  ReportPerFrame(state, frames);
}

// Every section on: ten bands, band limits, gate and both compressors with look-ahead, output
// level, limiter, meter and analyser.
void BM_StripEverythingOn(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_StripEverythingOn)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

// The strip switched off: a copy.
void BM_StripOff(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_StripOff)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

}  // namespace
