#include "effect/dsp/DynVFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "tests/support/AllocationCounter.h"

namespace {

using Signal = std::vector<float>;
using Channels = std::vector<Signal>;

constexpr double kPi = 3.14159265358979323846;

// One engine with the test's view of it: settings go in through the pending table, as the
// dynamics section sends them; audio goes through Process in host blocks.
class Engine {
 public:
  explicit Engine(float rate = 48000.0f, int channels = 1, int gate = 0, int sideChains = 0)
      : fx_(new DynVFx(rate, channels, gate)), channels_(channels) {
    fx_->SetSideChainChannels(sideChains);
  }

  DynVFx& fx() { return *fx_; }

  void Set(DynVFx::Binding binding, float value, bool smooth = false) {
    const FxPendingChange change{&fx_->Param(binding), value, smooth ? kFxChangeSmooth : 0};
    fx_->PostChange(&change);
  }

  // in: the main channels followed by the side-chain channels, all of one length.
  Channels Run(const Channels& in, int block = 256) {
    const int frames = static_cast<int>(in[0].size());
    Channels out(static_cast<size_t>(channels_), Signal(in[0].size()));
    for (int pos = 0; pos < frames; pos += block) {
      const int n = std::min(block, frames - pos);
      float* inPtr[Fx::kMaxChannels] = {};
      float* outPtr[Fx::kMaxChannels] = {};
      for (size_t c = 0; c < in.size(); ++c) inPtr[c] = const_cast<float*>(in[c].data()) + pos;
      for (int c = 0; c < channels_; ++c) outPtr[c] = out[static_cast<size_t>(c)].data() + pos;
      fx_->Process(inPtr, outPtr, n);
    }
    return out;
  }

  Signal RunMono(const Signal& in, int block = 256) { return Run({in}, block)[0]; }

 private:
  std::unique_ptr<DynVFx> fx_;
  int channels_;
};

Signal Constant(float value, int frames) { return Signal(static_cast<size_t>(frames), value); }

Signal Sine(double freqHz, double amplitude, int frames, double rate = 48000.0) {
  Signal s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    s[static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * kPi * freqHz * i / rate));
  return s;
}

// Pink noise: white noise from a fixed-seed generator through Kellet's pinking filter.
Signal PinkNoise(int frames, uint32_t seed) {
  Signal s(static_cast<size_t>(frames));
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  uint32_t state = seed;
  for (int i = 0; i < frames; ++i) {
    state = state * 1664525u + 1013904223u;
    const double white = static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0;
    b0 = 0.99886 * b0 + white * 0.0555179;
    b1 = 0.99332 * b1 + white * 0.0750759;
    b2 = 0.96900 * b2 + white * 0.1538520;
    b3 = 0.86650 * b3 + white * 0.3104856;
    b4 = 0.55000 * b4 + white * 0.5329522;
    b5 = -0.7616 * b5 - white * 0.0168980;
    s[static_cast<size_t>(i)] =
        static_cast<float>(b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362);
    b6 = white * 0.115926;
  }
  return s;
}

double Rms(const Signal& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

Signal Scaled(Signal s, double rms) {
  const double k = rms / Rms(s, 0, s.size());
  for (float& v : s) v = static_cast<float>(v * k);
  return s;
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// The gain ratio of out to in over the last frames of a run, in dB.
double TailGainDb(const Signal& in, const Signal& out, size_t tail) {
  return Db(Rms(out, out.size() - tail, out.size()) / Rms(in, in.size() - tail, in.size()));
}

// Independent static curves with a hard knee: a compressor keeps 1/ratio of what lies above
// the threshold; the gate (slope 1/ratio) pushes what lies below it down by ratio dB per dB.
double CompressorGainDb(double levelDb, double thresholdDb, double ratio) {
  return levelDb <= thresholdDb ? 0.0 : (levelDb - thresholdDb) * (1.0 / ratio - 1.0);
}
double GateGainDb(double levelDb, double thresholdDb, double ratio) {
  return levelDb >= thresholdDb ? 0.0 : (levelDb - thresholdDb) * (ratio - 1.0);
}

TEST(DynVFxTest, ConstructsWithItsBindingsAndDefaults) {
  Engine e;
  DynVFx& fx = e.fx();
  EXPECT_STREQ(fx.Params().FxName(), "DynVFx");
  EXPECT_EQ(fx.Params().Count(), DynVFx::kBindingCount);
  EXPECT_EQ(fx.Params().Item(DynVFx::kWarm), &fx.Param(DynVFx::kWarm));
  EXPECT_EQ(fx.BlockSize(), 1024u);
  EXPECT_TRUE(fx.Flags() & Fx::kFixedBlocks);
  EXPECT_TRUE(fx.IsSmoothing());
  EXPECT_EQ(fx.TransitionLength(), 192);
  EXPECT_EQ(fx.Enabled(), 1);
  EXPECT_EQ(fx.Monitor(), 0);
  EXPECT_EQ(fx.SideChainMode(), 0);
  EXPECT_EQ(fx.Param(DynVFx::kRelease).Value(), 50.0f);
  EXPECT_EQ(fx.Param(DynVFx::kFilterType).Value(), 5.0f);
  EXPECT_EQ(Engine(44100.0f).fx().TransitionLength(), 176);
}

// Peak detection of a constant level settles at the gain of the static curve.
TEST(DynVFxTest, SteadyGainFollowsTheStaticCurve) {
  struct Case {
    int gate;
    float thresholdDb, ratio, input;
  } cases[] = {
      {0, -30, 2.5f, 1.0f},  {0, -30, 2.5f, 0.5f},   {0, -30, 2.5f, 0.1f},  {0, -30, 2.5f, 2.0f},
      {0, -30, 2.5f, 0.01f}, {0, -20, 4.0f, 0.25f},  {0, -10, 50.0f, 0.8f}, {0, -60, 10.0f, 0.003f},
      {1, -30, 2.0f, 0.01f}, {1, -30, 2.0f, 0.003f}, {1, -20, 4.0f, 0.05f}, {1, -40, 3.0f, 0.5f},
  };
  for (const Case& c : cases) {
    Engine e(48000.0f, 1, c.gate);
    e.Set(DynVFx::kThreshold, c.thresholdDb);
    e.Set(DynVFx::kRatio, c.ratio);
    const Signal in = Constant(c.input, 9600);
    const Signal out = e.RunMono(in);
    const double level = Db(c.input);
    const double expected = c.gate ? GateGainDb(level, c.thresholdDb, c.ratio)
                                   : CompressorGainDb(level, c.thresholdDb, c.ratio);
    EXPECT_NEAR(Db(out.back() / c.input), expected, 0.03)
        << "gate " << c.gate << " threshold " << c.thresholdDb << " ratio " << c.ratio << " input "
        << c.input;
  }
}

TEST(DynVFxTest, FullScaleInputSettlesAtMinusEighteenDecibelsOnTheGainMeter) {
  Engine e;
  float low = 0, high = 0;
  EXPECT_EQ(e.fx().ReadGainMeter(&low, &high), 0);
  e.RunMono(Constant(1.0f, 9600));
  ASSERT_EQ(e.fx().ReadGainMeter(&low, &high), 1);
  const Signal out = e.RunMono(Constant(1.0f, 1024));
  EXPECT_NEAR(out.back(), 0.1259, 1e-4);
  ASSERT_EQ(e.fx().ReadGainMeter(&low, &high), 1);
  EXPECT_NEAR(low, -18.0, 0.01);
  EXPECT_NEAR(high, -18.0, 0.01);
  ASSERT_EQ(e.fx().ReadLevelMeter(&low, &high), 1);
  EXPECT_NEAR(high, 0.0, 1e-4);
  // Read-and-reset: nothing new arrived.
  EXPECT_EQ(e.fx().ReadGainMeter(&low, &high), 0);
  EXPECT_EQ(e.fx().ReadLevelMeter(&low, &high), 0);
}

TEST(DynVFxTest, KneeSoftensTheCornerOnly) {
  // With a 12 dB knee the gain at the threshold lies between the two hard-knee segments'
  // values, while levels far outside the knee still follow the segments.
  Engine e;
  e.Set(DynVFx::kKnee, 12.0f);
  const float atThreshold = static_cast<float>(std::pow(10.0, -30.0 / 20.0));
  const double kneeGain = Db(e.RunMono(Constant(atThreshold, 9600)).back() / atThreshold);
  EXPECT_LT(kneeGain, -0.5);
  EXPECT_GT(kneeGain, -6.0);
  const double farGain = Db(e.RunMono(Constant(1.0f, 9600)).back());
  EXPECT_NEAR(farGain, -18.0, 0.03);
}

TEST(DynVFxTest, RmsModeReadsMeanSquareLevels) {
  Engine e;
  e.Set(DynVFx::kPeak, 0.0f);
  e.RunMono(Constant(0.5f, 4800));
  float low = 0, high = 0;
  e.fx().ReadLevelMeter(&low, &high);
  e.RunMono(Constant(0.5f, 1024));
  ASSERT_EQ(e.fx().ReadLevelMeter(&low, &high), 1);
  EXPECT_NEAR(low, -6.02, 0.01);
  EXPECT_NEAR(high, -6.02, 0.01);

  // A sine's RMS level is 3 dB under its peak; the curve is applied to that level.
  Engine sine;
  sine.Set(DynVFx::kPeak, 0.0f);
  const Signal in = Sine(5000.0, 0.5, 24000);
  const Signal out = sine.RunMono(in);
  const double rmsLevel = Db(0.5 / std::sqrt(2.0));
  EXPECT_NEAR(TailGainDb(in, out, 4800), CompressorGainDb(rmsLevel, -30, 2.5), 0.1);
}

// Levels far below -48 dB (where a table starting at 2^-16 of mean square would end) are
// below a low threshold and must not be compressed, nor must silence.
TEST(DynVFxTest, RmsModeLeavesQuietSignalsAlone) {
  Engine e;
  e.Set(DynVFx::kPeak, 0.0f);
  e.Set(DynVFx::kThreshold, -60.0f);
  const float quiet = static_cast<float>(std::pow(10.0, -70.0 / 20.0));
  const Signal out = e.RunMono(Constant(quiet, 9600));
  EXPECT_NEAR(Db(out.back() / quiet), 0.0, 0.01);

  Engine loud;
  loud.Set(DynVFx::kPeak, 0.0f);
  loud.Set(DynVFx::kThreshold, -60.0f);
  const float level = static_cast<float>(std::pow(10.0, -40.0 / 20.0));
  EXPECT_NEAR(Db(loud.RunMono(Constant(level, 9600)).back() / level),
              CompressorGainDb(-40.0, -60.0, 2.5), 0.03);
}

// Warm detection reads only the positive half-waves.
TEST(DynVFxTest, WarmModeIgnoresNegativeHalfWaves) {
  struct Case {
    float warm, input, expectedDb;
  } cases[] = {{1, -1.0f, 0.0f}, {1, 1.0f, -18.0f}, {0, -1.0f, -18.0f}};
  for (const Case& c : cases) {
    Engine e;
    e.Set(DynVFx::kWarm, c.warm);
    const Signal out = e.RunMono(Constant(c.input, 9600));
    EXPECT_NEAR(Db(out.back() / c.input), c.expectedDb, 0.01) << c.warm << " " << c.input;
  }
  // A negative-only signal with some movement: not a single sample is touched.
  Engine e;
  e.Set(DynVFx::kWarm, 1.0f);
  Signal in = Sine(300.0, 0.9, 4800);
  for (float& v : in) v = -std::fabs(v);
  EXPECT_EQ(e.RunMono(in), in);
}

// Compare mode: the band-pass side chain minus its complement. A tone at the band's centre
// is all band and is reduced as the filtered mode reduces it; pink noise of the same level
// has most of its energy outside the band and is hardly touched.
TEST(DynVFxTest, CompareModeReactsToTheBandOnly) {
  const int frames = 48000;
  const Signal tone = Sine(1000.0, 0.5, frames);
  const Signal noise = Scaled(PinkNoise(frames, 12345u), Rms(tone, 0, tone.size()));
  auto reduction = [&](int mode, const Signal& in) {
    Engine e;
    e.Set(DynVFx::kSideChainMode, static_cast<float>(mode));
    return TailGainDb(in, e.RunMono(in), 24000);
  };
  const double toneFiltered = reduction(1, tone);
  const double toneCompare = reduction(2, tone);
  const double noiseCompare = reduction(2, noise);
  EXPECT_LT(toneFiltered, -10.0);
  EXPECT_NEAR(toneCompare, toneFiltered, 0.5);
  EXPECT_GT(noiseCompare, -2.0);
  // Inverted compare is the opposite: the tone leaves nothing outside the band.
  EXPECT_GT(reduction(3, tone), -0.5);
  EXPECT_LT(reduction(3, noise), -5.0);
}

TEST(DynVFxTest, ResetStartsTheGainAtUnityUnderMakeUp) {
  Engine e;
  e.Set(DynVFx::kGain, 12.0f);
  e.RunMono(Constant(1.0f, 4800));  // compressing hard
  e.fx().ResetState();
  const float quiet = 0.001f;
  const Signal out = e.RunMono(Constant(quiet, 4800));
  EXPECT_NEAR(Db(out[0] / quiet), 12.0, 0.01);
  EXPECT_NEAR(Db(out.back() / quiet), 12.0, 0.01);
}

TEST(DynVFxTest, AttackFollowsItsCoefficientAfterReset) {
  Engine e;
  e.Set(DynVFx::kAttack, 10.0f);
  const Signal out = e.RunMono(Constant(1.0f, 2000));
  const double target = std::pow(10.0, -18.0 / 20.0);
  const double coef = 1000.0 / (10.0 * 48000.0);
  for (int k : {0, 100, 479, 1999}) {
    EXPECT_NEAR(out[static_cast<size_t>(k)], target + (1.0 - target) * std::pow(1.0 - coef, k + 1),
                2e-4)
        << k;
  }
}

TEST(DynVFxTest, ReleaseFollowsItsCoefficient) {
  Engine e;
  e.Set(DynVFx::kRelease, 500.0f);
  e.RunMono(Constant(1.0f, 4800));
  const float quiet = 0.001f;
  const Signal out = e.RunMono(Constant(quiet, 24000));
  // The detector lets go within a few milliseconds; from then on the gain climbs from -18 dB
  // towards unity by the release coefficient.
  const double coef = 1000.0 / (500.0 * 48000.0);
  const double start = std::pow(10.0, -18.0 / 20.0);
  for (int k : {4800, 12000, 23999}) {
    const double expected = 1.0 - (1.0 - start) * std::pow(1.0 - coef, k + 1);
    EXPECT_NEAR(out[static_cast<size_t>(k)] / quiet, expected, 0.01) << k;
  }
}

TEST(DynVFxTest, MakeUpRampsWhenSmoothed) {
  Engine e;
  const Signal in = Constant(0.001f, 1024);
  e.RunMono(in);
  e.Set(DynVFx::kGain, 6.0f, true);
  const Signal out = e.RunMono(in);
  const double target = std::pow(10.0, 6.0 / 20.0);
  // From the current gain, linearly over the 192 frames of a transition.
  for (int k : {0, 96, 191, 192}) {
    EXPECT_NEAR(out[static_cast<size_t>(k)] / 0.001, 1.0 + (target - 1.0) * k / 192.0, 1e-4) << k;
  }
  EXPECT_NEAR(out[1000] / 0.001, target, 1e-4);
}

TEST(DynVFxTest, LookAheadDelaysByWholeFrames) {
  for (float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f}) {
    for (float ms : {1.0f, 2.0f, 5.0f}) {
      Engine e(rate);
      e.Set(DynVFx::kLookAhead, ms);
      Signal in(2048, 0.0f);
      in[100] = 0.01f;  // below the threshold: the gain stays at unity
      const Signal out = e.RunMono(in, 100);
      const int expected = static_cast<int>(static_cast<double>(rate) * ms / 1000.0);
      for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], i == static_cast<size_t>(100 + expected) ? 0.01f : 0.0f)
            << rate << " Hz, " << ms << " ms, frame " << i;
      }
    }
  }
}

// The side chain runs ahead of the delayed audio, so a burst is already turned down when it
// arrives.
TEST(DynVFxTest, LookAheadCatchesTheAttack) {
  Signal in(4800, 0.001f);
  for (size_t i = 2400; i < in.size(); ++i) in[i] = 1.0f;
  Engine without;
  Engine with;
  with.Set(DynVFx::kLookAhead, 5.0f);
  const Signal a = without.RunMono(in);
  const Signal b = with.RunMono(in);
  EXPECT_GT(a[2400], 0.9f);
  EXPECT_LT(b[2400 + 240], 0.5f);
}

TEST(DynVFxTest, ExternalSideChainDrivesTheGain) {
  const int frames = 9600;
  const Signal main = Sine(200.0, 0.5, frames);
  const Signal loud = Sine(1000.0, 0.9, frames);
  const Signal silent(static_cast<size_t>(frames), 0.0f);
  struct Case {
    int mode, sideChains;
    bool loudSideChain;
    double minDb, maxDb;
  } cases[] = {
      {4, 1, false, -1e-5, 1e-5},  // silent key: untouched
      {4, 1, true, -40.0, -10.0},  // loud key at the band's centre: reduced
      {1, 1, true, -1e-5, 1e-5},   // internal mode ignores the key; 200 Hz misses the band
      {4, 0, true, -1e-5, 1e-5},   // no key connected: own input, as mode 1
  };
  for (const Case& c : cases) {
    Engine e(48000.0f, 2, 0, c.sideChains);
    e.Set(DynVFx::kSideChainMode, static_cast<float>(c.mode));
    e.Set(DynVFx::kFilterWidth, 0.5f);
    e.Set(DynVFx::kThreshold, -20.0f);
    Channels in = {main, main};
    if (c.sideChains) in.push_back(c.loudSideChain ? loud : silent);
    const Channels out = e.Run(in);
    for (int ch = 0; ch < 2; ++ch) {
      const double gain = TailGainDb(main, out[static_cast<size_t>(ch)], 4800);
      EXPECT_GE(gain, c.minDb) << "mode " << c.mode << " key " << c.loudSideChain;
      EXPECT_LE(gain, c.maxDb) << "mode " << c.mode << " key " << c.loudSideChain;
    }
  }
}

TEST(DynVFxTest, MonitorPlaysTheSideChain) {
  // Mode 0: the unfiltered source, neither compressed nor delayed.
  Engine plain;
  plain.Set(DynVFx::kSideChainMonitor, 1.0f);
  plain.Set(DynVFx::kLookAhead, 5.0f);
  const Signal loud = Sine(200.0, 0.9, 4800);
  EXPECT_EQ(plain.RunMono(loud), loud);

  // External filtered mode: the key through the band-pass, none of the main input.
  for (double freq : {1000.0, 100.0}) {
    Engine keyed(48000.0f, 1, 0, 1);
    keyed.Set(DynVFx::kSideChainMode, 4.0f);
    keyed.Set(DynVFx::kSideChainMonitor, 1.0f);
    const Signal key = Sine(freq, 0.5, 9600);
    const Signal out = keyed.Run({Constant(0.7f, 9600), key})[0];
    const double gain = TailGainDb(key, out, 4800);
    if (freq == 1000.0)
      EXPECT_NEAR(gain, 0.0, 0.1);
    else
      EXPECT_LT(gain, -10.0);
  }
}

TEST(DynVFxTest, MonitorSwitchCrossfadesOverTheTransition) {
  Engine e;
  e.Set(DynVFx::kThreshold, -60.0f);
  const Signal in = Constant(0.5f, 4800);
  const float compressed = e.RunMono(in).back();
  ASSERT_LT(compressed, 0.1f);
  e.Set(DynVFx::kSideChainMonitor, 1.0f, true);
  const Signal out = e.RunMono(Constant(0.5f, 400), 64);
  // Processed signal out, side chain (the input) in, linearly over 192 frames.
  for (int k : {0, 96, 191, 192}) {
    const double p = k / 192.0;
    EXPECT_NEAR(out[static_cast<size_t>(k)], (1.0 - p) * compressed + p * 0.5, 2e-3) << k;
  }
  EXPECT_EQ(out[300], 0.5f);
  EXPECT_EQ(e.fx().Monitor(), 1);
}

// Back from the monitor with a look-ahead: the side chain (the input, mode 0) hands over to
// the delayed, compressed signal in one straight glide, never above the one nor below the other.
TEST(DynVFxTest, MonitorOffGlidesBackUnderLookAhead) {
  Engine e;
  e.Set(DynVFx::kLookAhead, 5.0f);
  e.Set(DynVFx::kSideChainMonitor, 1.0f);
  const Signal held = e.RunMono(Constant(0.5f, 4800));
  ASSERT_EQ(held.back(), 0.5f);
  const double compressed = 0.5 * std::pow(10.0, CompressorGainDb(Db(0.5), -30, 2.5) / 20.0);
  e.Set(DynVFx::kSideChainMonitor, 0.0f, true);
  const Signal out = e.RunMono(Constant(0.5f, 1000), 64);
  for (size_t k = 0; k < out.size(); ++k) {
    const double p = std::min(1.0, static_cast<double>(k) / 192.0);
    ASSERT_NEAR(out[k], (1.0 - p) * 0.5 + p * compressed, 2e-3) << k;
  }
}

// Only a change to or from the unfiltered mode crossfades; between filtered modes the
// detection switches at the next sub-block.
TEST(DynVFxTest, SideChainModeFadesOnlyToAndFromUnfiltered) {
  struct Step {
    float mode;
    bool fades;
  } steps[] = {{1, true}, {2, false}, {6, false}, {0, true}, {0.5f, false}, {4, true}};
  Engine e;
  const Signal in = Sine(1000.0, 0.5, 64);
  for (const Step& s : steps) {
    e.Set(DynVFx::kSideChainMode, s.mode, true);
    e.RunMono(in, 64);
    EXPECT_EQ(e.fx().TransitionLeft(), s.fades ? 192u - 64u : 0u) << s.mode;
    e.RunMono(Sine(1000.0, 0.5, 256), 64);
    EXPECT_EQ(e.fx().SideChainMode(), static_cast<int>(s.mode));
  }
}

// Switching a disabled engine's monitor changes nothing: it passes its input.
TEST(DynVFxTest, DisabledEnginePassesItsInput) {
  Engine e;
  e.Set(DynVFx::kEnable, 0.0f, true);
  const Signal in = Sine(300.0, 0.9, 2000);
  Signal out = e.RunMono(in);
  EXPECT_EQ(e.fx().Enabled(), 0);
  EXPECT_EQ(Signal(out.begin() + 192, out.end()), Signal(in.begin() + 192, in.end()));
  e.Set(DynVFx::kSideChainMonitor, 1.0f, true);
  EXPECT_EQ(e.RunMono(in), in);
  e.Set(DynVFx::kSideChainMonitor, 0.0f, true);
  EXPECT_EQ(e.RunMono(in), in);
}

// A script of switches while a low tone plays: no step between two samples may be much larger
// than the tone's own.
TEST(DynVFxTest, SwitchingNeverClicks) {
  Engine e(48000.0f, 2, 0, 2);
  const int frames = 48000;
  const Signal tone = Sine(100.0, 0.5, frames);
  const Signal key = Sine(200.0, 0.8, frames);
  e.Set(DynVFx::kFilterFreq, 200.0f);
  struct Step {
    int frame;
    DynVFx::Binding binding;
    float value;
  } script[] = {
      {2000, DynVFx::kSideChainMonitor, 1}, {5000, DynVFx::kSideChainMode, 1},
      {8000, DynVFx::kSideChainMode, 5},    {11000, DynVFx::kSideChainMonitor, 0},
      {14000, DynVFx::kLookAhead, 5},       {17000, DynVFx::kSideChainMode, 0},
      {20000, DynVFx::kEnable, 0},          {23000, DynVFx::kSideChainMonitor, 1},
      {26000, DynVFx::kEnable, 1},          {29000, DynVFx::kSideChainMonitor, 0},
      {32000, DynVFx::kLookAhead, 1},       {35000, DynVFx::kFilterType, 2},
      {38000, DynVFx::kGain, 12},           {41000, DynVFx::kThreshold, -50},
  };
  Channels out(2, Signal(static_cast<size_t>(frames)));
  size_t next = 0;
  for (int pos = 0; pos < frames; pos += 100) {
    while (next < std::size(script) && script[next].frame <= pos) {
      e.Set(script[next].binding, script[next].value, true);
      ++next;
    }
    const Channels part = e.Run({Signal(tone.begin() + pos, tone.begin() + pos + 100),
                                 Signal(tone.begin() + pos, tone.begin() + pos + 100),
                                 Signal(key.begin() + pos, key.begin() + pos + 100),
                                 Signal(key.begin() + pos, key.begin() + pos + 100)});
    for (int ch = 0; ch < 2; ++ch)
      std::copy(part[static_cast<size_t>(ch)].begin(), part[static_cast<size_t>(ch)].end(),
                out[static_cast<size_t>(ch)].begin() + pos);
  }
  // The key (200 Hz at 0.8) steps by up to 0.021 per frame, the tone by 0.0065; a 4 ms
  // crossfade between two such signals adds at most 1.3 / 192.
  for (size_t i = 1; i < static_cast<size_t>(frames); ++i) {
    ASSERT_LT(std::fabs(out[0][i] - out[0][i - 1]), 0.035f) << "frame " << i;
    ASSERT_TRUE(std::isfinite(out[1][i]));
  }
}

TEST(DynVFxTest, BlockSizeDoesNotChangeTheResult) {
  const Signal in = PinkNoise(5000, 777u);
  Signal loud = in;
  for (float& v : loud) v *= 4.0f;
  auto run = [&](int block, bool inPlace) {
    Engine e(44100.0f);
    e.Set(DynVFx::kLookAhead, 2.0f);
    e.Set(DynVFx::kSideChainMode, 2.0f);
    e.Set(DynVFx::kPeak, 0.0f);
    if (!inPlace) return e.RunMono(loud, block);
    Signal buffer = loud;
    for (size_t pos = 0; pos < buffer.size(); pos += static_cast<size_t>(block)) {
      const int n = static_cast<int>(std::min(buffer.size() - pos, static_cast<size_t>(block)));
      float* p[1] = {buffer.data() + pos};
      e.fx().Process(p, p, n);
    }
    return buffer;
  };
  const Signal whole = run(5000, false);
  for (int block : {1, 13, 64, 1000}) EXPECT_EQ(run(block, false), whole) << block;
  EXPECT_EQ(run(64, true), whole);
}

TEST(DynVFxTest, NonFiniteInputDoesNotPoisonTheEngine) {
  for (int mode : {0, 1, 2}) {
    Engine clean;
    Engine hit;
    for (Engine* e : {&clean, &hit}) e->Set(DynVFx::kSideChainMode, static_cast<float>(mode));
    Signal bad = Sine(1000.0, 0.5, 512);
    bad[10] = std::numeric_limits<float>::quiet_NaN();
    bad[20] = std::numeric_limits<float>::infinity();
    hit.RunMono(bad);
    clean.RunMono(Sine(1000.0, 0.5, 512));
    const Signal in = Sine(1000.0, 0.5, 9600);
    const Signal a = clean.RunMono(in);
    const Signal b = hit.RunMono(in);
    for (float v : b) ASSERT_TRUE(std::isfinite(v)) << mode;
    EXPECT_NEAR(TailGainDb(in, b, 2400), TailGainDb(in, a, 2400), 0.05) << mode;
  }
}

TEST(DynVFxTest, SideChainTapSeesTheSourceOrTheFilteredSideChain) {
  struct Tap {
    int calls = 0;
    int frames = 0;
    int channels = 0;
    double sumSquares = 0;
    static int Feed(void* context, float** ch, int frames, int channels) {
      auto* self = static_cast<Tap*>(context);
      ++self->calls;
      self->frames += frames;
      self->channels = channels;
      for (int i = 0; i < frames; ++i) self->sumSquares += static_cast<double>(ch[0][i]) * ch[0][i];
      return 0;
    }
  };
  const Signal in = Sine(100.0, 0.5, 4096);  // far outside the 1 kHz band
  for (int pre : {1, 0}) {
    Engine e(48000.0f, 2);
    e.Set(DynVFx::kSideChainMode, 1.0f);
    Tap tap;
    e.fx().SetSideChainTap(1, pre, Tap::Feed, &tap);
    e.Run({in, in}, 512);
    EXPECT_EQ(tap.frames, 4096);
    EXPECT_EQ(tap.channels, 2);
    const double rms = std::sqrt(tap.sumSquares / 4096);
    if (pre)
      EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 1e-3);
    else
      EXPECT_LT(rms, 0.1);
    e.fx().SetSideChainTap(0, pre, Tap::Feed, &tap);
    e.Run({in, in}, 512);
    EXPECT_EQ(tap.frames, 4096);
  }
}

TEST(DynVFxTest, ProcessingAndChangesDoNotAllocate) {
  Engine e(48000.0f, 2, 0, 2);
  const Channels in = {Sine(100.0, 0.9, 2048), Sine(150.0, 0.9, 2048), Sine(1000.0, 0.5, 2048),
                       Sine(1000.0, 0.5, 2048)};
  e.Run(in);
  Channels out(2, Signal(2048));
  AllocationCounter counter;
  e.Set(DynVFx::kThreshold, -40.0f, true);
  e.Set(DynVFx::kPeak, 0.0f, true);
  e.Set(DynVFx::kSideChainMode, 5.0f, true);
  e.Set(DynVFx::kSideChainMonitor, 1.0f, true);
  e.Set(DynVFx::kLookAhead, 2.0f, true);
  e.Set(DynVFx::kFilterFreq, 3000.0f, true);
  float* inPtr[4] = {};
  float* outPtr[2] = {};
  for (int c = 0; c < 4; ++c) inPtr[c] = const_cast<float*>(in[static_cast<size_t>(c)].data());
  for (int c = 0; c < 2; ++c) outPtr[c] = out[static_cast<size_t>(c)].data();
  for (int i = 0; i < 8; ++i) e.fx().Process(inPtr, outPtr, 2048);
  float low, high;
  e.fx().ReadLevelMeter(&low, &high);
  e.fx().ReadGainMeter(&low, &high);
  EXPECT_EQ(counter.Allocations(), 0);
}

}  // namespace
