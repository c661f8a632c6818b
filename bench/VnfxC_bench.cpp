// Cost of the effect interface around the DSP object: posting pending parameter values at the
// block start (none pending, or all 103 changed since the last block), over a copying DSP
// object, so the figures show the framework's share of a block.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchCounters.h"
#include "common/VnValueType.h"
#include "common/VnfxC.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParam.h"

namespace {

constexpr int kParams = 103;

class CopyFx : public Fx {
 public:
  CopyFx(float rate) : Fx(rate, 2, 2, "copy", kParams) {
    for (auto& r : records) r.Init(this, &params, "r", 0.0f, 100.0f, 50.0f, nullptr, 0);
  }
  int ProcessBlock(float** in, float** out, int frames) override {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i) out[c][i] = in[c][i];
    return 1;
  }
  FxParam records[kParams];
};

class CopyEffect : public VnfxC {
 public:
  CopyEffect() : VnfxC(kParams) {}
  int Init(const VnFxConfig* c) override {
    if (int r = VnfxC::Init(c)) return r;
    if (int r = CheckFormat()) return r;
    auto* fx = new CopyFx(config.sampleRate);
    dsp = fx;
    for (int i = 0; i < kParams; ++i)
      params[i].Bind("p", &gVtDecibel, VnParamDeferred | ((i % 3 == 0) ? VnParamLog : 0), &fx->records[i]);
    Reset();
    return VnFxOk;
  }
};

void BM_EffectProcess(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const bool allPending = state.range(1) != 0;
  CopyEffect effect;
  VnFxConfig config{48000.0f, 2, 2, VnFxConfigPushPerBlock};
  effect.Init(&config);
  std::vector<float> a(frames, 0.25f), b(frames, -0.25f), l(frames), r(frames);
  float* in[2] = {a.data(), b.data()};
  float* out[2] = {l.data(), r.data()};
  float value = 1.0f;
  for (auto _ : state) {
    if (allPending) {
      value = value > 90.0f ? 1.0f : value + 1.0f;
      for (int i = 0; i < kParams; ++i) effect.SetValue(i, value, 1);
    }
    effect.Process(in, out, frames);
    benchmark::DoNotOptimize(l.data());
  }
  ReportTimePer(state, "frame", frames);
}
BENCHMARK(BM_EffectProcess)->ArgsProduct({{64, 512}, {0, 1}});

}  // namespace
