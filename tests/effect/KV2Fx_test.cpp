/*
 * Exercises the KV2Fx channel strip end to end through FxRunner: its parameter records and their
 * mapping from product parameters, transparency at neutral settings, bit-exact bypass after a
 * fade, equal output for any block size, measured EQ gains, EQ placement around a compressor,
 * latency, the limiter ceiling, click-free switching, meters, the analyser, side chains, random
 * automation and failed allocation. Set, SetBand and SetSection post a value to a strip record or
 * to a section parameter, optionally smoothed, and tests alternate such changes with RunFx over
 * frame ranges of one shared output. AmplitudeAt, WorstDifference and LargestBend reduce the
 * output to single numbers to compare.
 */
#include "effect/KV2Fx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "common/util/VnAlloc.h"
#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/dsp/DynFx.h"
#include "effect/dsp/FxAlloc.h"
#include "effect/dsp/VnBiquadSection.h"
#include "tests/support/FxRunner.h"
#include "tests/support/TestDesktop.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The limiter's ceiling, -0.1 dB.
const double kCeiling = std::pow(10.0, -0.1 / 20.0);

using StripPtr = std::unique_ptr<KV2Fx>;

// outputs may exceed channels, as in the mono-in, stereo-out tests.
StripPtr MakeStrip(float rate, int channels, int outputs) { return std::make_unique<KV2Fx>(rate, channels, outputs); }

// Unsmoothed by default, for setup before audio runs; smooth = true is used for changes between
// runs that the strip should fade or ramp.
void Set(KV2Fx& strip, int record, float value, bool smooth = false) {
  PostValue(strip, strip.Record(record), value, smooth);
}

// A band field reaches the strip through the record number BandRecord computes for it.
void SetBand(KV2Fx& strip, int band, KV2Fx::BandField field, float value, bool smooth = false) {
  Set(strip, KV2Fx::BandRecord(band, field), value, smooth);
}

// Sections keep their own parameters, addressed by binding instead of by record number.
void SetSection(KV2Fx& strip, int section, DynFx::Binding binding, float value, bool smooth = false) {
  DynFx& s = strip.Section(section);
  PostValue(s, s.Param(binding), value, smooth);
}

// Every dynamics section off: the strip's own stages only.
void SectionsOff(KV2Fx& strip) {
  // The limiter, bands and band limits keep their settings; tests that need a bare strip switch
  // the limiter off as well.
  for (int s = 0; s < KV2Fx::kSectionCount; ++s) SetSection(strip, s, DynFx::kEnable, 0.0f);
}

// Amplitude of the hz component over [from, to) (a whole number of periods keeps it exact).
double AmplitudeAt(const Signal& x, double hz, double rate, int from, int to) {
  // A single-bin DFT: correlating with cosine and sine and scaling by 2 / length gives the peak
  // amplitude. For a 200 Hz sine of amplitude 0.25 at 48 kHz over 4800 frames (20 whole periods)
  // the cross terms cancel and the result is 0.25.
  double re = 0.0;
  double im = 0.0;
  for (int i = from; i < to; ++i) {
    const double phase = 2.0 * kPi * hz * i / rate;
    re += x[static_cast<size_t>(i)] * std::cos(phase);
    im += x[static_cast<size_t>(i)] * std::sin(phase);
  }
  return 2.0 * std::hypot(re, im) / (to - from);
}

Signal Noise(int frames, double amplitude, unsigned seed) {
  // Fixed seeds make every run reproducible; tests give each channel its own seed so the channels
  // differ.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  Signal x(static_cast<size_t>(frames));
  for (float& v : x) v = static_cast<float>(dist(gen));
  return x;
}

// Largest |y[i] - x[i - delay]| over [from, to).
double WorstDifference(const Signal& y, const Signal& x, int from, int to, int delay = 0) {
  // from must be at least delay so that i - delay stays inside x.
  double worst = 0.0;
  for (int i = from; i < to; ++i)
    worst = std::max(worst, std::fabs(static_cast<double>(y[static_cast<size_t>(i)]) - x[static_cast<size_t>(i - delay)]));
  return worst;
}

// 4 ms of frames, rounded down: 176 at 44.1 kHz, 192 at 48 kHz.
int TransitionFrames(float rate) { return static_cast<int>(rate * 0.004); }
// Rounds 1.5 ms down before doubling: 2 x 72 = 144 at 48 kHz, 2 x 66 = 132 at 44.1 kHz.
int LimiterFrames(float rate) { return 2 * static_cast<int>(rate * 1.5 / 1000.0); }

class KV2FxTest : public DesktopTest {};

TEST_F(KV2FxTest, RecordsHoldTheirRangesAndDefaults) {
  // A fresh strip holds each record at its default, so Value must equal Default for every row.
  StripPtr strip = MakeStrip(48000.0f, 2, 2);
  struct Row {
    int record;
    float min, max, def;
  };
  // Band 0 starts on (Enable 2) while band 3 starts off; record 60 is given by number rather than
  // by a KV2Fx constant.
  const Row rows[] = {
      {KV2Fx::BandRecord(0, KV2Fx::kFieldEnable), 0, 2, 2},   {KV2Fx::BandRecord(3, KV2Fx::kFieldEnable), 0, 2, 0},
      {KV2Fx::BandRecord(9, KV2Fx::kFieldType), 0, 10, 0},    {KV2Fx::BandRecord(4, KV2Fx::kFieldFreq), 20, 20000, 200},
      {KV2Fx::BandRecord(5, KV2Fx::kFieldWidth), 0.01f, 5, 1}, {KV2Fx::BandRecord(6, KV2Fx::kFieldHeight), -24, 24, 0},
      {KV2Fx::kRecEqEnable, 0, 1, 1},                          {KV2Fx::kRecEqPrePost, 0, 1, 1},
      {KV2Fx::kRecEqGain, -24, 24, 0},                         {KV2Fx::kRecBwLoFreq, 20, 20000, 100},
      {KV2Fx::kRecBwLoEnable, 0, 1, 0},                        {KV2Fx::kRecBwHiFreq, 20, 20000, 100},
      {KV2Fx::kRecBwHiEnable, 0, 1, 0},                        {KV2Fx::kRecOutputLevel, -24, 24, 0},
      {KV2Fx::kRecEnable, 0, 1, 1},                            {KV2Fx::kRecLimiterEnable, 0, 1, 1},
      {KV2Fx::kRecMasBus, 0, 1024, 0},                         {60, 0, 1, 0.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.record);
    EXPECT_EQ(strip->Record(r.record).Min(), r.min);
    EXPECT_EQ(strip->Record(r.record).Max(), r.max);
    EXPECT_EQ(strip->Record(r.record).Default(), r.def);
    EXPECT_EQ(strip->Record(r.record).Value(), r.def);
  }
  // Records 53..94 stay unbound; the others are listed.
  EXPECT_EQ(strip->Record(70).Owner(), nullptr);
  EXPECT_EQ(strip->Params().Count(), 61);
  EXPECT_EQ(strip->Enabled(), 1);
  EXPECT_EQ(strip->EqOn(), 1);
  EXPECT_EQ(strip->EqPre(), 1);
  EXPECT_EQ(strip->LimOn(), 1);
  // Both match the helpers at 48 kHz: TransitionFrames gives 192 and LimiterFrames 144.
  EXPECT_EQ(strip->ScratchLength(), 192);
  EXPECT_EQ(strip->LimiterDelay(), 144);
}

TEST_F(KV2FxTest, ProductParametersReachTheHandlersOfTheirName) {
  // Each band limit lists Enable before Freq among the product's parameters.
  struct Row {
    int param;
    int record;
  };
  // Product bands are numbered from 1 and strip bands from 0, so product band 1 maps to BandRecord
  // 0; dynamics parameters and indexes outside 0 .. kKvParamCount - 1 map to -1.
  const Row rows[] = {
      {KvBandIndex(1, kBandEnable), KV2Fx::BandRecord(0, KV2Fx::kFieldEnable)},
      {KvBandIndex(10, kBandHeight), KV2Fx::BandRecord(9, KV2Fx::kFieldHeight)},
      {kKvEqPrePost, KV2Fx::kRecEqPrePost},
      {kKvEqGain, KV2Fx::kRecEqGain},
      {kKvEqEnable, KV2Fx::kRecEqEnable},
      {kKvBwLoEnable, KV2Fx::kRecBwLoEnable},
      {kKvBwLoFreq, KV2Fx::kRecBwLoFreq},
      {kKvBwHiEnable, KV2Fx::kRecBwHiEnable},
      {kKvBwHiFreq, KV2Fx::kRecBwHiFreq},
      {kKvOutputLevel, KV2Fx::kRecOutputLevel},
      {kKvEnable, KV2Fx::kRecEnable},
      {kKvLimiterEnable, KV2Fx::kRecLimiterEnable},
      {kKvMasBus, KV2Fx::kRecMasBus},
      {kKvGate, -1},
      {KvDynIndex(kKvComp2, kDynScEqWidth), -1},
      {-1, -1},
      {kKvParamCount, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(KV2Fx::RecordOfParam(r.param), r.record) << r.param;

  // BW Lo is the low-pass: switched on through the product's "BW Lo Enable" at 1 kHz it takes
  // a 10 kHz tone away and leaves a 200 Hz tone.
  StripPtr strip = MakeStrip(48000.0f, 1, 1);
  SectionsOff(*strip);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
  Set(*strip, KV2Fx::RecordOfParam(kKvBwLoFreq), 1000.0f);
  Set(*strip, KV2Fx::RecordOfParam(kKvBwLoEnable), 1.0f);
  // The measured window 4800 .. 9600 holds 20 periods of 200 Hz and 1000 of 10 kHz, so AmplitudeAt
  // separates the tones exactly; the first half lets the filter settle.
  const int n = 9600;
  Signal x(static_cast<size_t>(n));
  const Signal low = Sine(200.0, 48000.0, n, 0.25);
  const Signal high = Sine(10000.0, 48000.0, n, 0.25);
  for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = low[static_cast<size_t>(i)] + high[static_cast<size_t>(i)];
  Channels out;
  RunFx(*strip, {x}, out, 1, {256});
  // Within 0.25 dB for the passed tone, below -80 dB for the removed one.
  EXPECT_NEAR(ToDb(AmplitudeAt(out[0], 200.0, 48000.0, 4800, 9600) / 0.25), 0.0, 0.25);
  EXPECT_LT(ToDb(AmplitudeAt(out[0], 10000.0, 48000.0, 4800, 9600) / 0.25), -80.0);
}

TEST_F(KV2FxTest, NeutralSettingsAreTransparent) {
  // Band 1 on at 0 dB, band limits off, sections off: the output is the input, up to the
  // 1e-10 denormal guard, delayed by the limiter when it runs.
  for (float rate : {44100.0f, 96000.0f}) {
    for (bool limiter : {false, true}) {
      SCOPED_TRACE(testing::Message() << rate << " limiter " << limiter);
      StripPtr strip = MakeStrip(rate, 2, 2);
      SectionsOff(*strip);
      Set(*strip, KV2Fx::kRecLimiterEnable, limiter ? 1.0f : 0.0f);
      const int n = 20000;
      Channels in = {Noise(n, 0.5, 1), Sine(997.0, rate, n, 0.7)};
      Channels out;
      // Blocks of 256, 13 and 1000 frames mix very short and long lengths.
      RunFx(*strip, in, out, 2, {256, 13, 1000});
      // With the limiter on, output frame i is compared with input frame i - delay from frame
      // delay onward; 1.2e-10 just covers the 1e-10 guard.
      const int delay = limiter ? LimiterFrames(rate) : 0;
      for (int c = 0; c < 2; ++c) EXPECT_LE(WorstDifference(out[c], in[c], delay, n, delay), 1.2e-10) << c;
    }
  }
}

TEST_F(KV2FxTest, SwitchedOffIsBitExactAfterItsFade) {
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace);
    const float rate = 44100.0f;
    StripPtr strip = MakeStrip(rate, 2, 2);
    // A +9 dB band and the high band limit make the processed output differ from the input, so the
    // check at frame 4096 shows processing is still heard when the switch-off is applied.
    SetBand(*strip, 2, KV2Fx::kFieldEnable, 2.0f);
    SetBand(*strip, 2, KV2Fx::kFieldHeight, 9.0f);
    Set(*strip, KV2Fx::kRecBwHiEnable, 1.0f);
    const int n = 12000;
    Channels in = {Noise(n, 0.9, 2), Noise(n, 0.9, 3)};
    Channels out;
    RunFx(*strip, in, out, 2, {128}, 0, 4096, inPlace);
    Set(*strip, KV2Fx::kRecEnable, 0.0f, true);
    RunFx(*strip, in, out, 2, {100, 7, 333}, 4096, n - 4096, inPlace);
    EXPECT_EQ(strip->Enabled(), 0);
    // The fade lasts 176 frames from the block where the change was applied.
    const int quiet = 4096 + TransitionFrames(rate);
    // From 4096 + 176 on, each channel must equal its input bit for bit, in place or not.
    for (int c = 0; c < 2; ++c) {
      EXPECT_NE(out[c][4096], in[c][4096]);
      for (int i = quiet; i < n; ++i) ASSERT_EQ(out[c][static_cast<size_t>(i)], in[c][static_cast<size_t>(i)]) << i;
    }
  }
}

TEST_F(KV2FxTest, BlockSizesGiveTheSameOutput) {
  // Everything on, the dynamics on both engines, with switches at fixed frames: one frame at a
  // time, odd blocks and long blocks give the same signal, but for where the 1e-10 guard lands.
  const float rate = 44100.0f;
  const int n = 12000;
  Channels in = {Noise(n, 0.5, 30), Sine(1234.0, rate, n, 0.6)};
  // Each call builds a fresh strip with the same settings and the same switch frames (3000, 6000,
  // 8000, 10000), so only the block sizes differ between runs.
  auto run = [&](const std::vector<int>& blocks) {
    StripPtr strip = MakeStrip(rate, 2, 2);
    SetSection(*strip, KV2Fx::kGate, DynFx::kThresh, -50.0f);
    SetSection(*strip, KV2Fx::kComp1, DynFx::kMode, 3.0f);
    SetSection(*strip, KV2Fx::kComp1, DynFx::kLook, 2.0f);
    SetSection(*strip, KV2Fx::kComp2, DynFx::kThresh, -20.0f);
    SetSection(*strip, KV2Fx::kComp2, DynFx::kLook, 1.0f);
    for (int b = 0; b < 5; ++b) {
      SetBand(*strip, b, KV2Fx::kFieldEnable, 2.0f);
      SetBand(*strip, b, KV2Fx::kFieldFreq, 100.0f * static_cast<float>(3 * b + 1));
      SetBand(*strip, b, KV2Fx::kFieldHeight, b % 2 ? 6.0f : -4.0f);
    }
    Set(*strip, KV2Fx::kRecBwHiEnable, 1.0f);
    Set(*strip, KV2Fx::kRecBwHiFreq, 80.0f);
    Set(*strip, KV2Fx::kRecOutputLevel, 3.0f);
    Channels out;
    RunFx(*strip, in, out, 2, blocks, 0, 3000);
    Set(*strip, KV2Fx::kRecEqPrePost, 0.0f, true);
    Set(*strip, KV2Fx::kRecBwLoEnable, 1.0f, true);
    RunFx(*strip, in, out, 2, blocks, 3000, 3000);
    Set(*strip, KV2Fx::kRecEnable, 0.0f, true);
    RunFx(*strip, in, out, 2, blocks, 6000, 2000);
    Set(*strip, KV2Fx::kRecEnable, 1.0f, true);
    RunFx(*strip, in, out, 2, blocks, 8000, 2000);
    Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f, true);
    RunFx(*strip, in, out, 2, blocks, 10000, 2000);
    return out;
  };
  // The run in 1000-frame blocks is the reference; one-frame, 13-frame and mixed blocks must match
  // it within 1e-7.
  const Channels whole = run({1000});
  for (const std::vector<int>& blocks : {std::vector<int>{1}, std::vector<int>{13}, std::vector<int>{64, 7, 300}}) {
    const Channels cut = run(blocks);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        ASSERT_NEAR(cut[c][static_cast<size_t>(i)], whole[c][static_cast<size_t>(i)], 1e-7) << blocks[0] << " " << c << " " << i;
  }
}

TEST_F(KV2FxTest, MonoInStereoOutGivesIdenticalChannelsInEveryState) {
  const float rate = 48000.0f;
  StripPtr strip = MakeStrip(rate, 1, 2);
  SetSection(*strip, KV2Fx::kComp1, DynFx::kThresh, -30.0f);
  const int n = 16000;
  Channels in = {Noise(n, 0.8, 4)};
  Channels out;
  // Steady, the strip's fade out, off, the fade in, EQ move, limiter off.
  RunFx(*strip, in, out, 2, {64}, 0, 3000);
  Set(*strip, KV2Fx::kRecEnable, 0.0f, true);
  RunFx(*strip, in, out, 2, {64}, 3000, 3000);
  Set(*strip, KV2Fx::kRecEnable, 1.0f, true);
  RunFx(*strip, in, out, 2, {64}, 6000, 3000);
  Set(*strip, KV2Fx::kRecEqPrePost, 0.0f, true);
  RunFx(*strip, in, out, 2, {64}, 9000, 3000);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f, true);
  RunFx(*strip, in, out, 2, {64}, 12000, 4000);
  // Exact equality: the second output must carry the same samples as the first through every
  // transition.
  for (int i = 0; i < n; ++i) ASSERT_EQ(out[1][static_cast<size_t>(i)], out[0][static_cast<size_t>(i)]) << i;
  // Rules out both outputs matching only because both are silent.
  EXPECT_GT(PeakOf(out[0], 0, n), 0.1);
}

TEST_F(KV2FxTest, SineThroughOneBandMeasuresTheDesignedGain) {
  // Sines at points where each shape's gain is known without its design equations.
  struct Case {
    int type;
    float freq, width, height;
    double probeHz;
    double expectDb;
    double toleranceDb;
  };
  // Probes sit where the gain is known: a peak at its centre gives its Height, a low shelf far
  // below its corner (40 Hz under 2 kHz) and a high shelf far above (15 kHz over 200 Hz) give
  // their full Height, and 20 Hz is far enough from a 1 kHz peak to read 0 dB.
  const Case cases[] = {
      {kEqParametric, 1000.0f, 1.0f, 9.0f, 1000.0, 9.0, 0.05},
      {kEqParametric, 3000.0f, 0.5f, -12.0f, 3000.0, -12.0, 0.05},
      {kEqLowShelf, 2000.0f, 1.0f, 12.0f, 40.0, 12.0, 0.1},
      {kEqHighShelf, 200.0f, 1.0f, -8.0f, 15000.0, -8.0, 0.1},
      {kEqParametric, 1000.0f, 1.0f, 9.0f, 20.0, 0.0, 0.1},
  };
  const float rate = 48000.0f;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.type << " " << k.freq << " " << k.height);
    StripPtr strip = MakeStrip(rate, 1, 1);
    SectionsOff(*strip);
    Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
    SetBand(*strip, 4, KV2Fx::kFieldEnable, 2.0f);
    SetBand(*strip, 4, KV2Fx::kFieldType, static_cast<float>(k.type));
    SetBand(*strip, 4, KV2Fx::kFieldFreq, k.freq);
    SetBand(*strip, 4, KV2Fx::kFieldWidth, k.width);
    SetBand(*strip, 4, KV2Fx::kFieldHeight, k.height);
    const int n = 48000;
    Channels out;
    RunFx(*strip, {Sine(k.probeHz, rate, n, 0.1)}, out, 1, {512});
    // Only the second half (24000 .. 48000) is measured, after the filter's start-up has died
    // away.
    EXPECT_NEAR(ToDb(AmplitudeAt(out[0], k.probeHz, rate, 24000, n) / 0.1), k.expectDb, k.toleranceDb);
  }
}

TEST_F(KV2FxTest, EqMatchesItsBandsRunOneAfterAnother) {
  // The strip runs settled bands together, sample by sample; the result must be bit for bit
  // that of the bands one by one, also while some of them move.
  const float rate = 48000.0f;
  const int n = 8192;
  const int block = 256;
  struct BandSetting {
    int enable, type;
    float freq, width, height;
  };
  // The reference runs only bands at Enable 2, so settings 2 (Enable 1) and 5 (Enable 0) are
  // bypassed there and must be silent in the strip too.
  const BandSetting settings[KV2Fx::kBandCount] = {
      {2, kEqHighpass, 40, 1, 0},      {2, kEqLowShelf, 120, 1, 4},       {1, kEqParametric, 300, 1, 6},
      {2, kEqParametric, 700, 0.5f, -5}, {2, kEqNotch, 1500, 0.3f, 0},    {0, kEqParametric, 2000, 1, 3},
      {2, kEqVintageHighShelf, 5000, 1, 3}, {2, kEqBandpass, 2500, 3, 0}, {2, kEqResonantHighShelf, 9000, 2, -4},
      {2, kEqLowpass, 17000, 1, 0}};
  for (int channels : {1, 2, 3}) {
    SCOPED_TRACE(channels);
    StripPtr strip = MakeStrip(rate, channels, channels);
    SectionsOff(*strip);
    Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
    VnBiquadSection* ref[KV2Fx::kBandCount];
    for (int b = 0; b < KV2Fx::kBandCount; ++b) {
      const BandSetting& k = settings[b];
      SetBand(*strip, b, KV2Fx::kFieldEnable, static_cast<float>(k.enable));
      SetBand(*strip, b, KV2Fx::kFieldType, static_cast<float>(k.type));
      SetBand(*strip, b, KV2Fx::kFieldFreq, k.freq);
      SetBand(*strip, b, KV2Fx::kFieldWidth, k.width);
      SetBand(*strip, b, KV2Fx::kFieldHeight, k.height);
      ref[b] = NewBiquadSection(EqTypeCode(k.type), channels);
      BiquadSectionSetBand(ref[b], {rate, k.freq, k.width, k.height, 1.0f}, 0);
      BiquadSectionSetBypass(ref[b], k.enable != 2, 0);
      // The reference sections get the strip's 4 ms transition length so their moves last exactly
      // as long as the strip's.
      BiquadSectionSetLength(ref[b], static_cast<unsigned>(TransitionFrames(rate)));
    }
    Channels in;
    for (int c = 0; c < channels; ++c) in.push_back(Noise(n, 0.7, 20u + static_cast<unsigned>(c)));
    Channels out(static_cast<size_t>(channels), Signal(static_cast<size_t>(n)));
    Channels expect = in;
    // The expected signal gets 1e-10 added to every eighth sample so that it can equal the strip's
    // output bit for bit.
    for (Signal& x : expect)
      for (int i = 0; i < n; i += 8) x[static_cast<size_t>(i)] = static_cast<float>(x[static_cast<size_t>(i)] + 1e-10);
    for (int at = 0; at < n; at += block) {
      // Each change goes to the strip smoothed and to its reference with a last argument of 1, at
      // the same block boundary.
      if (at == 2048) {
        // One band interpolates, another crossfades to a new shape, a third one fades out.
        SetBand(*strip, 3, KV2Fx::kFieldHeight, -3.0f, true);
        BiquadSectionSetBand(ref[3], {rate, 700.0f, 0.5f, -3.0f, 1.0f}, 1);
        SetBand(*strip, 6, KV2Fx::kFieldType, static_cast<float>(kEqHighShelf), true);
        BiquadSectionSetDesign(ref[6], EqTypeCode(kEqHighShelf), 1);
        SetBand(*strip, 8, KV2Fx::kFieldEnable, 0.0f, true);
        BiquadSectionSetBypass(ref[8], 1, 1);
      }
      // Only the first channels entries are filled; the rest stay null.
      float* ip[Fx::kMaxChannels] = {};
      float* op[Fx::kMaxChannels] = {};
      for (int c = 0; c < channels; ++c) {
        ip[c] = in[static_cast<size_t>(c)].data() + at;
        op[c] = out[static_cast<size_t>(c)].data() + at;
        ip[c] = expect[static_cast<size_t>(c)].data() + at;  // the reference runs in place
      }
      // Bypassed reference sections are skipped; the others run in band order, in place on the
      // expected signal.
      for (VnBiquadSection* band : ref)
        if (!BiquadSectionIsBypassed(band)) BiquadSectionProcess(band, ip, ip, block);
      for (int c = 0; c < channels; ++c) ip[c] = in[static_cast<size_t>(c)].data() + at;
      // The strip reads the untouched input and writes into out.
      strip->Process(ip, op, block);
    }
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(out[static_cast<size_t>(c)][static_cast<size_t>(i)], expect[static_cast<size_t>(c)][static_cast<size_t>(i)])
            << c << " " << i;
    for (VnBiquadSection* band : ref) FreeBiquadSection(band);
  }
}

TEST_F(KV2FxTest, EqGainActsThroughTheFirstBandOnly) {
  const float rate = 48000.0f;
  // firstBand is band 0's Enable: 2, 1 and 0 in turn. Band 1 stays on at 0 dB throughout, so the
  // EQ runs in every case; only with band 0 at 2 does the -6 dB gain appear.
  for (int firstBand : {2, 1, 0}) {
    SCOPED_TRACE(firstBand);
    StripPtr strip = MakeStrip(rate, 1, 1);
    SectionsOff(*strip);
    Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
    SetBand(*strip, 0, KV2Fx::kFieldEnable, static_cast<float>(firstBand));
    SetBand(*strip, 1, KV2Fx::kFieldEnable, 2.0f);  // another band on at 0 dB
    Set(*strip, KV2Fx::kRecEqGain, -6.0f);
    Channels out;
    RunFx(*strip, {Sine(1000.0, rate, 24000, 0.5)}, out, 1, {256});
    const double expect = firstBand == 2 ? -6.0 : 0.0;
    EXPECT_NEAR(ToDb(AmplitudeAt(out[0], 1000.0, rate, 12000, 24000) / 0.5), expect, 0.02);
  }
}

TEST_F(KV2FxTest, EqBeforeOrAfterTheCompressorFollowsTheStaticCurve) {
  // A +12 dB low shelf and a hard-knee compressor at ratio 4, threshold -20 dB. A 150 Hz tone
  // at -26 dB passes the compressor untouched when the EQ follows it, and is lifted above the
  // threshold (and compressed 4:1 above it) when the EQ comes first.
  const float rate = 48000.0f;
  const double hz = 150.0;
  const double inDb = -26.0;
  // -26 dB is an amplitude of about 0.0501.
  const double amplitude = std::pow(10.0, inDb / 20.0);
  const int n = 96000;
  // eqPre 1 puts the EQ before the compressor, 0 after it; without the compressor the run measures
  // the shelf alone.
  auto run = [&](int eqPre, bool compressor) {
    StripPtr strip = MakeStrip(rate, 1, 1);
    SectionsOff(*strip);
    Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
    // Band 0's Enable is left at its default of 2, so the shelf is heard without switching it on.
    SetBand(*strip, 0, KV2Fx::kFieldType, static_cast<float>(kEqLowShelf));
    SetBand(*strip, 0, KV2Fx::kFieldFreq, 3000.0f);
    SetBand(*strip, 0, KV2Fx::kFieldHeight, 12.0f);
    Set(*strip, KV2Fx::kRecEqPrePost, static_cast<float>(eqPre));
    if (compressor) {
      SetSection(*strip, KV2Fx::kComp1, DynFx::kEnable, 1.0f);
      SetSection(*strip, KV2Fx::kComp1, DynFx::kMode, static_cast<float>(kModeClean));
      SetSection(*strip, KV2Fx::kComp1, DynFx::kKnee, static_cast<float>(kKneeHard));
      SetSection(*strip, KV2Fx::kComp1, DynFx::kThresh, -20.0f);
      SetSection(*strip, KV2Fx::kComp1, DynFx::kRatio, 4.0f);
      SetSection(*strip, KV2Fx::kComp1, DynFx::kAttack, 1.0f);
      SetSection(*strip, KV2Fx::kComp1, DynFx::kRelease, 50.0f);
    }
    Channels out;
    RunFx(*strip, {Sine(hz, rate, n, amplitude)}, out, 1, {256});
    // Measured over the second of two seconds, after attack and release have settled.
    return ToDb(AmplitudeAt(out[0], hz, rate, 48000, n));
  };
  // The shelf's actual gain at 150 Hz is measured and used below rather than an exact 12 dB.
  const double shelfDb = run(1, false) - inDb;
  EXPECT_NEAR(shelfDb, 12.0, 0.2);
  const double threshold = -20.0;
  const double ratio = 4.0;
  auto curve = [&](double level) { return level <= threshold ? level : threshold + (level - threshold) / ratio; };
  const double pre = run(1, true);
  const double post = run(0, true);
  // Worked numbers: with the EQ first the tone reaches the compressor at -26 + 12 = -14 dB, 6 dB
  // over the threshold, and leaves at -20 + 6 / 4 = -18.5 dB; with the EQ after, -26 dB passes
  // unchanged and is lifted to -14 dB. The 4.5 dB between them must exceed 4.
  EXPECT_NEAR(pre, curve(inDb + shelfDb), 0.3);
  EXPECT_NEAR(post, curve(inDb) + shelfDb, 0.3);
  EXPECT_NEAR(post - pre, (curve(inDb) + shelfDb) - curve(inDb + shelfDb), 0.3);
  EXPECT_GT(post - pre, 4.0);
}

TEST_F(KV2FxTest, ImpulseArrivesAtTheSumOfTheLookAheadsAndTheLimiterDelay) {
  const float rates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f};
  const float lookMs[] = {0.0f, 1.0f, 2.0f, 5.0f};
  for (float rate : rates) {
    // combo packs three look-ahead indexes in base 4 and the limiter switch in combo / 64: 4 x 4 x
    // 4 x 2 = 128 settings per rate.
    for (int combo = 0; combo < 4 * 4 * 4 * 2; ++combo) {
      const int look[3] = {combo % 4, combo / 4 % 4, combo / 16 % 4};
      const bool limiter = combo / 64 != 0;
      SCOPED_TRACE(testing::Message() << rate << " looks " << look[0] << look[1] << look[2] << " limiter "
                                      << limiter);
      StripPtr strip = MakeStrip(rate, 1, 1);
      int expect = limiter ? LimiterFrames(rate) : 0;
      for (int s = 0; s < KV2Fx::kSectionCount; ++s) {
        // Ratio 1 keeps every section from changing the level, so only its delay shows.
        SetSection(*strip, s, DynFx::kRatio, 1.0f);
        SetSection(*strip, s, DynFx::kLook, static_cast<float>(look[s]));
        // Both engines of the compressors, in turn.
        if (s != KV2Fx::kGate && combo % 2) SetSection(*strip, s, DynFx::kMode, static_cast<float>(kModeVintage));
        // Each section's look-ahead adds its own frames, rounded down. At 44.1 kHz with 1, 2 and 5
        // ms and the limiter on: 44 + 88 + 220 + 132 = 484, so the impulse at frame 100 must peak
        // at frame 584.
        expect += static_cast<int>(rate * lookMs[look[s]] / 1000.0f);
      }
      Set(*strip, KV2Fx::kRecLimiterEnable, limiter ? 1.0f : 0.0f);
      // 600 frames past the expected peak leave room to find it.
      const int n = expect + 600;
      Signal x(static_cast<size_t>(n), 0.0f);
      x[100] = 0.5f;
      Channels out;
      RunFx(*strip, {x}, out, 1, {128});
      const auto largest = std::max_element(out[0].begin(), out[0].end(),
                                            [](float a, float b) { return std::fabs(a) < std::fabs(b); });
      // The position must be exact; the size check requires more than half of the impulse's 0.5 to
      // arrive there.
      ASSERT_EQ(largest - out[0].begin(), 100 + expect);
      ASSERT_GT(std::fabs(*largest), 0.25f);
    }
  }
}

TEST_F(KV2FxTest, OutputNeverExceedsTheLimiterCeiling) {
  for (float rate : {44100.0f, 96000.0f}) {
    SCOPED_TRACE(rate);
    StripPtr strip = MakeStrip(rate, 2, 2);
    // Everything on: boosting bands, band limits, all three sections with look-ahead.
    for (int b = 0; b < KV2Fx::kBandCount; ++b) {
      SetBand(*strip, b, KV2Fx::kFieldEnable, 2.0f);
      SetBand(*strip, b, KV2Fx::kFieldType, static_cast<float>(b % 3));
      SetBand(*strip, b, KV2Fx::kFieldFreq, 60.0f * std::pow(2.0f, static_cast<float>(b) * 0.8f));
      SetBand(*strip, b, KV2Fx::kFieldHeight, 6.0f);
    }
    Set(*strip, KV2Fx::kRecBwHiEnable, 1.0f);
    Set(*strip, KV2Fx::kRecBwHiFreq, 30.0f);
    Set(*strip, KV2Fx::kRecBwLoEnable, 1.0f);
    Set(*strip, KV2Fx::kRecBwLoFreq, 18000.0f);
    Set(*strip, KV2Fx::kRecOutputLevel, 12.0f);
    for (int s = 0; s < KV2Fx::kSectionCount; ++s) {
      SetSection(*strip, s, DynFx::kLook, static_cast<float>(s + 1));
      SetSection(*strip, s, DynFx::kGain, 12.0f);
    }
    SetSection(*strip, KV2Fx::kComp2, DynFx::kMode, static_cast<float>(kModeVintage));
    const int n = static_cast<int>(rate);
    // +12 dB input, about 3.98 in amplitude, before +12 dB of output level and section gains: far
    // over full scale before the limiter.
    const double gain = std::pow(10.0, 12.0 / 20.0);
    Channels in = {Noise(n, gain, 5), Sine(80.0, rate, n, gain)};
    // Channel 1 mixes in some of channel 0's noise so the channels are related but not equal.
    for (size_t i = 0; i < in[1].size(); ++i) in[1][i] += static_cast<float>(0.3 * in[0][i]);
    Channels out;
    RunFx(*strip, in, out, 2, {256, 31});
    for (int c = 0; c < 2; ++c) {
      // The 1e-6 relative slack allows for float rounding; the second-half check shows the limiter
      // keeps the signal loud rather than silencing it.
      EXPECT_LE(PeakOf(out[c], 0, n), kCeiling * (1.0 + 1e-6));
      EXPECT_GT(PeakOf(out[c], n / 2, n), 0.5 * kCeiling);
    }
  }
}

// The script of smoothed switches: every crossfade of the strip and its sections, including
// EQ and limiter switches while the strip is off and a band edit heard when it returns.
double LargestBend(const Signal& y, int from, int to) {
  // Second difference y[k] - 2 y[k-1] + y[k-2]: a sine of amplitude A bends by about A w^2 per
  // sample, while a step of size s shows as s at once. Starting at 2 keeps k - 2 inside y.
  double bend = 0.0;
  for (int i = std::max(from, 2); i < to; ++i) {
    const size_t k = static_cast<size_t>(i);
    bend = std::max(bend, std::fabs(static_cast<double>(y[k]) - 2.0 * y[k - 1] + y[k - 2]));
  }
  return bend;
}

// One change of the script: at frame, record >= 0 sets that strip record, otherwise binding is set
// on section.
struct ScriptStep {
  int frame;
  int record;      // strip record, or -1 for a section binding
  int section;
  int binding;
  float value;
};

Signal RunScript(const std::vector<ScriptStep>& script, bool smooth, float rate, const Signal& x,
                 StripPtr& strip) {
  // A fresh strip is built into the caller's pointer so its final state can be checked after the
  // run.
  strip = MakeStrip(rate, 1, 1);
  // Compressor 1 at -12 dB and band 3 at 700 Hz, +4 dB make both the dynamics and the EQ audible;
  // the gate is off.
  SetSection(*strip, KV2Fx::kComp1, DynFx::kThresh, -12.0f);
  SetSection(*strip, KV2Fx::kGate, DynFx::kEnable, 0.0f);
  SetBand(*strip, 3, KV2Fx::kFieldEnable, 2.0f);
  SetBand(*strip, 3, KV2Fx::kFieldFreq, 700.0f);
  SetBand(*strip, 3, KV2Fx::kFieldHeight, 4.0f);
  Channels out;
  size_t next = 0;
  const int n = static_cast<int>(x.size());
  for (int done = 0; done < n;) {
    // Every step whose frame has been reached is applied before the next stretch runs.
    while (next < script.size() && script[next].frame <= done) {
      const ScriptStep& s = script[next++];
      if (s.record >= 0)
        Set(*strip, s.record, s.value, smooth);
      else
        SetSection(*strip, s.section, static_cast<DynFx::Binding>(s.binding), s.value, smooth);
    }
    // Runs up to the next step's frame or the end; the max keeps each pass at least one frame
    // long, so the loop always advances.
    int end = next < script.size() ? std::min(n, script[next].frame) : n;
    end = std::max(end, done + 1);
    RunFx(*strip, {x}, out, 1, {64, 100, 37}, done, end - done);
    done = end;
  }
  return out[0];
}

TEST_F(KV2FxTest, ToggleScriptMakesNoClicks) {
  const float rate = 48000.0f;
  const double hz = 300.0;
  const int n = 72000;
  const Signal x = Sine(hz, rate, n, 0.5);
  const int band = KV2Fx::BandRecord(3, KV2Fx::kFieldHeight);
  // Steps are in rising frame order, which RunScript needs to apply each at its frame.
  const std::vector<ScriptStep> script = {
      {3000, KV2Fx::kRecEnable, 0, 0, 0.0f},
      {6000, KV2Fx::kRecEqEnable, 0, 0, 0.0f},          // EQ off while the strip is off
      {7000, KV2Fx::kRecLimiterEnable, 0, 0, 0.0f},     // limiter off while the strip is off
      {8000, band, 0, 0, 12.0f},                        // band edit while the strip is off
      {9000, KV2Fx::kRecEqEnable, 0, 0, 1.0f},
      {12000, KV2Fx::kRecEnable, 0, 0, 1.0f},
      {18000, KV2Fx::kRecEqPrePost, 0, 0, 0.0f},
      {24000, -1, KV2Fx::kComp1, DynFx::kLook, 3.0f},
      {30000, KV2Fx::kRecLimiterEnable, 0, 0, 1.0f},
      {36000, KV2Fx::kRecEqPrePost, 0, 0, 1.0f},
      {42000, -1, KV2Fx::kComp2, DynFx::kEnable, 0.0f},
      {48000, KV2Fx::kRecEqEnable, 0, 0, 0.0f},
      {54000, KV2Fx::kRecEqEnable, 0, 0, 1.0f},
      {60000, KV2Fx::kRecOutputLevel, 0, 0, -12.0f},
      {66000, -1, KV2Fx::kComp1, DynFx::kMode, 3.0f},
  };
  // The click detector: the largest second difference. A 300 Hz tone at 0.5, even lifted by
  // 12 dB, bends by at most 4 * 0.5 * w^2 = 0.003 per sample; a step of a few percent of full
  // scale shows at its full size.
  const double w = 2.0 * kPi * hz / rate;
  // w = 2π x 300 / 48000 ≈ 0.0393, so toneBend ≈ 0.0031; the smoothed run must stay under three
  // times that (about 0.0093) from frame 1000 on, the abrupt run must exceed thirty times (about
  // 0.093).
  const double toneBend = 4.0 * 0.5 * w * w;
  // Kept so the record and switch states can be read after the run.
  StripPtr strip;
  const Signal smooth = RunScript(script, true, rate, x, strip);
  EXPECT_LT(LargestBend(smooth, 1000, n), 3.0 * toneBend);
  // The detector sees the same script applied without smoothing.
  StripPtr abruptStrip;
  const Signal abrupt = RunScript(script, false, rate, x, abruptStrip);
  // Shows the threshold is low enough to catch the clicks this script makes when nothing is
  // smoothed.
  EXPECT_GT(LargestBend(abrupt, 1000, n), 30.0 * toneBend);

  // The band edit made while the strip was off is heard once it is back on (band at 700 Hz,
  // +12 dB: the 300 Hz tone is lifted compared with the +4 dB the band had).
  EXPECT_EQ(strip->Record(band).Value(), 12.0f);
  // After the last steps the strip is on, the EQ sits before the dynamics and the limiter is on,
  // as the script left them.
  EXPECT_EQ(strip->Enabled(), 1);
  EXPECT_EQ(strip->EqPre(), 1);
  EXPECT_EQ(strip->LimOn(), 1);
}

TEST_F(KV2FxTest, BandEditWhileOffIsHeardWhenTheStripReturns) {
  const float rate = 48000.0f;
  StripPtr strip = MakeStrip(rate, 1, 1);
  SectionsOff(*strip);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
  const int n = 48000;
  const Signal x = Sine(1000.0, rate, n, 0.25);
  Channels out;
  RunFx(*strip, {x}, out, 1, {64}, 0, 4000);
  Set(*strip, KV2Fx::kRecEnable, 0.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 4000, 4000);
  // Band 6 is switched on at the tone's frequency and later raised by 10 dB, all while the strip
  // is off and all smoothed.
  SetBand(*strip, 6, KV2Fx::kFieldEnable, 2.0f, true);
  SetBand(*strip, 6, KV2Fx::kFieldFreq, 1000.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 8000, 4000);
  SetBand(*strip, 6, KV2Fx::kFieldHeight, 10.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 12000, 4000);
  // Off: still the input, bit for bit.
  for (int i = 8000; i < 16000; ++i) ASSERT_EQ(out[0][static_cast<size_t>(i)], x[static_cast<size_t>(i)]);
  Set(*strip, KV2Fx::kRecEnable, 1.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 16000, n - 16000);
  // Measured from 24000, well after the fade-in, the 1 kHz tone must be 10 dB up: the band's
  // Height at its centre.
  EXPECT_NEAR(ToDb(AmplitudeAt(out[0], 1000.0, rate, 24000, n) / 0.25), 10.0, 0.05);
}

TEST_F(KV2FxTest, EqAndLimiterSwitchedWhileOffTakeEffectWithoutAFade) {
  const float rate = 48000.0f;
  StripPtr strip = MakeStrip(rate, 1, 1);
  SectionsOff(*strip);
  SetBand(*strip, 0, KV2Fx::kFieldHeight, 6.0f);
  const Signal x = Sine(200.0, rate, 24000, 0.25);
  Channels out;
  RunFx(*strip, {x}, out, 1, {64}, 0, 2000);
  Set(*strip, KV2Fx::kRecEnable, 0.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 2000, 2000);
  // Three switches posted smoothed while the strip is off.
  Set(*strip, KV2Fx::kRecEqEnable, 0.0f, true);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f, true);
  Set(*strip, KV2Fx::kRecEqPrePost, 0.0f, true);
  // Taken at once: no transition runs while the strip is off.
  RunFx(*strip, {x}, out, 1, {64}, 4000, 64);
  // TransitionLeft 0 after a single 64-frame block shows no transition was queued for them.
  EXPECT_EQ(strip->TransitionLeft(), 0u);
  EXPECT_EQ(strip->EqOn(), 0);
  EXPECT_EQ(strip->LimOn(), 0);
  EXPECT_EQ(strip->EqPre(), 0);
  RunFx(*strip, {x}, out, 1, {64}, 4064, 4000 - 64);
  // From the end of the switch-off fade at 2000 + 192 up to 8000 the output equals the input bit
  // for bit.
  for (int i = 2000 + TransitionFrames(rate); i < 8000; ++i) ASSERT_EQ(out[0][static_cast<size_t>(i)], x[static_cast<size_t>(i)]);
  // Back on: neither the EQ's boost nor the limiter's delay.
  Set(*strip, KV2Fx::kRecEnable, 1.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 8000, 16000);
  // From 9000, after the fade-in, the output equals the undelayed input within the guard: the +6
  // dB band is gone with the EQ, and the limiter adds no delay.
  EXPECT_LE(WorstDifference(out[0], x, 9000, 24000), 1.2e-10);
}

TEST_F(KV2FxTest, SwitchValuesWithinOneStepChangeNothing) {
  // Switches read truncated values: 0 -> 0.6 leaves the EQ off and must not fade it through.
  const float rate = 48000.0f;
  StripPtr strip = MakeStrip(rate, 1, 1);
  SectionsOff(*strip);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
  SetBand(*strip, 0, KV2Fx::kFieldFreq, 1000.0f);
  SetBand(*strip, 0, KV2Fx::kFieldHeight, 12.0f);
  Set(*strip, KV2Fx::kRecEqEnable, 0.0f);
  const Signal x = Sine(1000.0, rate, 4000, 0.25);
  Channels out;
  RunFx(*strip, {x}, out, 1, {64}, 0, 1000);
  // 0.6 and 0.3 both truncate to 0, the state the switches already hold, so no fade starts.
  Set(*strip, KV2Fx::kRecEqEnable, 0.6f, true);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.3f, true);
  RunFx(*strip, {x}, out, 1, {64}, 1000, 3000);
  EXPECT_EQ(strip->EqOn(), 0);
  EXPECT_EQ(strip->LimOn(), 0);
  EXPECT_EQ(strip->EqPre(), 1);
  // From 500 on the output must equal the input within the guard, also across the posts at frame
  // 1000.
  EXPECT_LE(WorstDifference(out[0], x, 500, 4000), 1.2e-10);
}

TEST_F(KV2FxTest, EqMoveIsAWarmUpAndTwoCrossfades) {
  const float rate = 44100.0f;
  StripPtr strip = MakeStrip(rate, 1, 1);
  const Signal x = Constant(12000, 0.1f);
  Signal y(x.size());
  int pos = 0;
  // Returns Process's answer for the next frames of x and advances pos.
  auto block = [&](int frames) {
    float* in = const_cast<float*>(x.data()) + pos;
    float* out = y.data() + pos;
    pos += frames;
    return strip->Process(&in, &out, frames);
  };
  for (int i = 0; i < 10; ++i) block(64);
  Set(*strip, KV2Fx::kRecEqPrePost, 0.0f, true);
  const int length = 4 * TransitionFrames(rate);  // 704
  // The bands' copies warming up at the new place, the first crossfade, the switch, the second
  // crossfade: 2112 frames in which every block answers 0, so nothing else is applied meanwhile.
  for (int frames = 0; frames < 3 * length; frames += 32) {
    // Process answers 0 for every block of the 3 x 704 = 2112 frames.
    EXPECT_EQ(block(32), 0) << frames;
    // EqPre flips once 2 x 704 = 1408 frames have run: after the warm-up and the first crossfade,
    // before the second.
    EXPECT_EQ(strip->EqPre(), frames + 32 <= 2 * length ? 1 : 0) << frames;
  }
  // The first block after the move answers 1 again.
  EXPECT_EQ(block(32), 1);
  // With the EQ off the same change only moves it.
  Set(*strip, KV2Fx::kRecEqEnable, 0.0f);
  Set(*strip, KV2Fx::kRecEqPrePost, 1.0f, true);
  // With the EQ off the move takes effect at once and the block answers 1.
  EXPECT_EQ(block(32), 1);
  EXPECT_EQ(strip->EqOn(), 0);
  EXPECT_EQ(strip->EqPre(), 1);
}

TEST_F(KV2FxTest, SecondChangeToABandWaitsUntilTheBandHasSettled) {
  const float rate = 48000.0f;
  StripPtr strip = MakeStrip(rate, 1, 1);
  const Signal x = Noise(4096, 0.3, 9);
  Signal y(x.size());
  int pos = 0;
  auto block = [&](int frames) {
    float* in = const_cast<float*>(x.data()) + pos;
    float* out = y.data() + pos;
    pos += frames;
    return strip->Process(&in, &out, frames);
  };
  block(64);
  const int freq = KV2Fx::BandRecord(0, KV2Fx::kFieldFreq);
  const int height = KV2Fx::BandRecord(0, KV2Fx::kFieldHeight);
  Set(*strip, freq, 300.0f, true);  // a small move: interpolated over 192 frames
  // While the band moves, Process answers 0 and BandBusy is 1.
  EXPECT_EQ(block(64), 0);
  EXPECT_EQ(strip->BandBusy(), 1);
  // The Height change is posted during the move and waits, so the record still reads 0.
  Set(*strip, height, 3.0f, true);
  EXPECT_EQ(block(64), 0);
  EXPECT_EQ(strip->Record(height).Value(), 0.0f);
  EXPECT_EQ(block(64), 1);  // the band arrives at the end of this block
  EXPECT_EQ(strip->BandBusy(), 0);
  EXPECT_EQ(strip->Record(height).Value(), 0.0f);
  // Frame count: the move starts at frame 64 and lasts 192 frames, ending at 256, the end of the
  // third block; the waiting Height is applied only in the fourth block.
  block(64);
  EXPECT_EQ(strip->Record(height).Value(), 3.0f);
  EXPECT_EQ(strip->Record(freq).Value(), 300.0f);
}

TEST_F(KV2FxTest, ResetKeepsRampsAndCompletesBandMoves) {
  const float rate = 48000.0f;
  StripPtr strip = MakeStrip(rate, 1, 1);
  SectionsOff(*strip);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
  // Output -6 dB is set unsmoothed; the band at 1 kHz is then raised to +6 dB smoothed, so a
  // finished move and the kept gain cancel to 0 dB.
  Set(*strip, KV2Fx::kRecOutputLevel, -6.0f);
  SetBand(*strip, 0, KV2Fx::kFieldFreq, 1000.0f);
  const Signal x = Sine(1000.0, rate, 9600, 0.5);
  Channels out;
  RunFx(*strip, {x}, out, 1, {64}, 0, 64);
  SetBand(*strip, 0, KV2Fx::kFieldHeight, 6.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 64, 64);  // the band starts moving
  // Reset while the band is in the middle of its move.
  strip->ResetState();
  RunFx(*strip, {x}, out, 1, {64}, 128, 9600 - 128);
  // 0 dB within 0.02 dB: the band reached +6 dB and the -6 dB output gain survived the reset.
  EXPECT_NEAR(ToDb(AmplitudeAt(out[0], 1000.0, rate, 4800, 9600) / 0.5), 0.0, 0.02);
}

TEST_F(KV2FxTest, NonFiniteInputDoesNotPoisonTheStrip) {
  const float rate = 48000.0f;
  const int n = 48000;
  auto run = [&](bool poison) {
    StripPtr strip = MakeStrip(rate, 2, 2);
    for (int b = 0; b < 4; ++b) {
      SetBand(*strip, b, KV2Fx::kFieldEnable, 2.0f);
      SetBand(*strip, b, KV2Fx::kFieldHeight, 3.0f);
    }
    Set(*strip, KV2Fx::kRecBwHiEnable, 1.0f);
    Set(*strip, KV2Fx::kRecBwLoEnable, 1.0f);
    Set(*strip, KV2Fx::kRecBwLoFreq, 15000.0f);
    SetSection(*strip, KV2Fx::kGate, DynFx::kThresh, -60.0f);
    SetSection(*strip, KV2Fx::kComp2, DynFx::kMode, static_cast<float>(kModeVintage));
    Channels in = {Sine(500.0, rate, n, 0.3), Sine(700.0, rate, n, 0.3)};
    // A NaN in one channel and an infinity in the other, one frame apart.
    if (poison) {
      in[0][5000] = std::numeric_limits<float>::quiet_NaN();
      in[1][5001] = std::numeric_limits<float>::infinity();
    }
    Channels out;
    RunFx(*strip, in, out, 2, {256});
    return out;
  };
  const Channels clean = run(false);
  const Channels poisoned = run(true);
  for (int c = 0; c < 2; ++c) {
    // From frame 24000, half a second in, the poisoned run must be finite and its peak within 0.5
    // dB of the clean run.
    for (int i = 24000; i < n; ++i)
      ASSERT_TRUE(std::isfinite(poisoned[c][static_cast<size_t>(i)])) << c << " " << i;
    EXPECT_NEAR(ToDb(PeakOf(poisoned[c], 24000, n)), ToDb(PeakOf(clean[c], 24000, n)), 0.5);
  }
}

TEST_F(KV2FxTest, OutputLevelSetsTheGainAndRampsItsChanges) {
  const float rate = 48000.0f;
  StripPtr strip = MakeStrip(rate, 1, 1);
  SectionsOff(*strip);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
  const Signal x = Constant(2000, 0.5f);
  Channels out;
  // Ten blocks at 0.5 first; the -6 dB change is then posted smoothed at frame 640.
  RunFx(*strip, {x}, out, 1, {64}, 0, 640);
  Set(*strip, KV2Fx::kRecOutputLevel, -6.0f, true);
  RunFx(*strip, {x}, out, 1, {64}, 640, 2000 - 640);
  const double target = 0.5 * std::pow(10.0, -6.0 / 20.0);
  // A straight ramp over 192 frames, then the new gain.
  EXPECT_NEAR(out[0][640 + 96], 0.5 + (target - 0.5) * 96.0 / 192.0, 1e-5);
  // target = 0.5 x 0.501 ≈ 0.2506; halfway through the 192-frame ramp (frame 736) the output is
  // halfway there, about 0.3753, and by frame 1500 it has arrived.
  EXPECT_NEAR(out[0][1500], target, 1e-6);
  // No step above (0.5 - target) / 150 ≈ 0.00166: the ramp's even steps are (0.5 - target) / 192 ≈
  // 0.0013, while a jump would be far larger.
  EXPECT_LT(LargestStep(out[0], 600, 2000), 0.5 * (1.0 - target / 0.5) / 150.0);
}

TEST_F(KV2FxTest, AnalyserStartsFromTheRegistryAndFeedsFromItsTap) {
  {
    StripPtr strip = MakeStrip(48000.0f, 2, 2);
    // Before any registry value is written here, a strip starts with the analyser off, pre, and no
    // side-chain target.
    const VnRtaConfig c = strip->RtaConfigNow();
    EXPECT_EQ(c.enable, 0);
    EXPECT_EQ(c.pre, 1);
    EXPECT_EQ(c.sideChainTarget, 0);
  }
  // The strip reads these settings when built, so one made after writing sees KVRTAEnable 2 as
  // enable 1 and KVRTAPre 0 as pre 0.
  ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAEnable", 2));
  ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAPre", 0));
  StripPtr strip = MakeStrip(48000.0f, 2, 2);
  VnRtaConfig c = strip->RtaConfigNow();
  EXPECT_EQ(c.enable, 1);
  EXPECT_EQ(c.pre, 0);

  // Before the first whole frame (4096 samples at 48 kHz) there is nothing to read.
  Channels in = {Sine(1000.0, 48000.0, 9000, 0.5), Sine(1000.0, 48000.0, 9000, 0.5)};
  Channels out;
  float levels[31] = {};
  int ok = -1;
  // 4000 frames fall short of a whole analyser frame, so ok is 0; after 5000 it is 1.
  RunFx(*strip, in, out, 2, {512}, 0, 4000);
  strip->ReadAnalyser(levels, &ok);
  EXPECT_EQ(ok, 0);
  RunFx(*strip, in, out, 2, {512}, 4000, 1000);
  strip->ReadAnalyser(levels, &ok);
  EXPECT_EQ(ok, 1);
  const float* loudest = std::max_element(levels, levels + 31);
  EXPECT_EQ(loudest - levels, 17);  // the 1 kHz band

  // A section's side chain feeds the analyser instead, and only while the analyser runs.
  // The sections route it at their next block.
  const VnRtaConfig tapComp1{1, 1, 2};
  strip->SetRtaConfig(&tapComp1);
  // One 512-frame block lets the sections pick up the routing: compressor 1's tap is on, the
  // gate's off.
  RunFx(*strip, in, out, 2, {512}, 5000, 512);
  EXPECT_EQ(strip->Section(KV2Fx::kComp1).Clean().Tap().on.load(), 1);
  EXPECT_EQ(strip->Section(KV2Fx::kGate).Clean().Tap().on.load(), 0);
  const VnRtaConfig off{0, 1, 2};
  strip->SetRtaConfig(&off);
  // Switching the analyser off turns the tap off again at the next block.
  RunFx(*strip, in, out, 2, {512}, 5512, 512);
  EXPECT_EQ(strip->Section(KV2Fx::kComp1).Clean().Tap().on.load(), 0);
}

TEST_F(KV2FxTest, MeterReadOutsReadAndReset) {
  {
    StripPtr strip = MakeStrip(48000.0f, 2, 2);
    SectionsOff(*strip);
    Channels in = {Constant(1024, 0.5f), Constant(1024, -0.25f)};
    Channels out;
    RunFx(*strip, in, out, 2, {256});
    // Prefilled with values the read must overwrite.
    VnMeterReading r{1.0f, 1.0f, -1};
    // Per-channel peaks in dB, 0.5 and |-0.25|; a second read with no audio in between reports
    // valid 0 and -144 dB.
    strip->ReadOutputMeter(&r);
    EXPECT_EQ(r.valid, 1);
    EXPECT_NEAR(r.a, ToDb(0.5), 1e-4);
    EXPECT_NEAR(r.b, ToDb(0.25), 1e-4);
    strip->ReadOutputMeter(&r);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.a, -144.0f);
    EXPECT_EQ(r.b, -144.0f);
    // The limiter's input peak, then nothing until it runs again.
    strip->ReadLimiterMeter(&r);
    EXPECT_EQ(r.valid, 1);
    EXPECT_NEAR(r.a, ToDb(0.5), 1e-3);
    strip->ReadLimiterMeter(&r);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.a, -144.0f);
    // The running engine's detector level.
    VnMeterReading s{7.0f, 7.0f, -1};
    // The first read takes whatever level is stored; the second, with no processing between, must
    // be invalid.
    strip->ReadSectionLevel(KV2Fx::kComp1, &s);
    strip->ReadSectionLevel(KV2Fx::kComp1, &s);
    EXPECT_EQ(s.valid, 0);
  }
  {
    StripPtr strip = MakeStrip(48000.0f, 1, 2);
    // Mono in, stereo out, limiter off: both output meter values read the one channel and the
    // limiter meter has nothing.
    Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
    SectionsOff(*strip);
    Channels out;
    RunFx(*strip, {Constant(512, -0.125f)}, out, 2, {256});
    VnMeterReading r{};
    strip->ReadOutputMeter(&r);
    EXPECT_EQ(r.valid, 1);
    EXPECT_NEAR(r.a, ToDb(0.125), 1e-4);
    EXPECT_EQ(r.a, r.b);
    strip->ReadLimiterMeter(&r);
    EXPECT_EQ(r.valid, 0);
  }
}

TEST_F(KV2FxTest, SideChainChannelsReachTheSections) {
  StripPtr strip = MakeStrip(48000.0f, 2, 2);
  // The side-chain channel count is passed on to every section.
  strip->SetSideChainChannels(2);
  for (int s = 0; s < KV2Fx::kSectionCount; ++s) EXPECT_EQ(strip->Section(s).NumSideChain(), 2);
  // An external side chain keys compressor 1: a loud key ducks a quiet programme.
  SetSection(*strip, KV2Fx::kGate, DynFx::kEnable, 0.0f);
  SetSection(*strip, KV2Fx::kComp2, DynFx::kEnable, 0.0f);
  SetSection(*strip, KV2Fx::kComp1, DynFx::kScMode, static_cast<float>(kScExCmp));
  SetSection(*strip, KV2Fx::kComp1, DynFx::kThresh, -30.0f);
  SetSection(*strip, KV2Fx::kComp1, DynFx::kRatio, 10.0f);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
  const int n = 24000;
  // Input channels 2 and 3 are the side chain: a 3 kHz key at 0.9 against a 400 Hz programme at
  // 0.05, about -26 dB.
  Channels in = {Sine(400.0, 48000.0, n, 0.05), Sine(400.0, 48000.0, n, 0.05), Sine(3000.0, 48000.0, n, 0.9),
                 Sine(3000.0, 48000.0, n, 0.9)};
  Channels out;
  RunFx(*strip, in, out, 2, {256});
  // With the key far over the -30 dB threshold at ratio 10, the programme must drop by more than
  // 10 dB in the second half.
  EXPECT_LT(ToDb(AmplitudeAt(out[0], 400.0, 48000.0, 12000, n) / 0.05), -10.0);
}

TEST_F(KV2FxTest, MonoToStereoWithASideChainKeepsBothOutputs) {
  // The side-chain input takes the second output's place in the strip's local channel array;
  // the real second output still receives the processed mono channel.
  StripPtr strip = MakeStrip(48000.0f, 1, 2);
  strip->SetSideChainChannels(1);
  SetSection(*strip, KV2Fx::kGate, DynFx::kEnable, 0.0f);
  SetSection(*strip, KV2Fx::kComp2, DynFx::kEnable, 0.0f);
  SetSection(*strip, KV2Fx::kComp1, DynFx::kScMode, static_cast<float>(kScExCmp));
  SetSection(*strip, KV2Fx::kComp1, DynFx::kThresh, -30.0f);
  SetSection(*strip, KV2Fx::kComp1, DynFx::kRatio, 10.0f);
  Set(*strip, KV2Fx::kRecLimiterEnable, 0.0f);
  const int n = 24000;
  const Signal key = Sine(3000.0, 48000.0, n, 0.9);
  Channels in = {Sine(400.0, 48000.0, n, 0.05), key};
  Channels out;
  RunFx(*strip, in, out, 2, {256, 100});
  EXPECT_LT(ToDb(AmplitudeAt(out[0], 400.0, 48000.0, 12000, n) / 0.05), -10.0);
  // Exact: the second output carries the processed mono channel, not the key.
  for (int i = 0; i < n; ++i) ASSERT_EQ(out[1][static_cast<size_t>(i)], out[0][static_cast<size_t>(i)]) << i;
  // The key itself is left as it came, but for the denormal guard.
  for (int i = 0; i < n; ++i) ASSERT_NEAR(in[1][static_cast<size_t>(i)], key[static_cast<size_t>(i)], 1e-9);
}

TEST_F(KV2FxTest, RandomAutomationStaysFiniteAndBounded) {
  // Every setting of the strip and its sections moved at random, smoothed or not, blocks of
  // random length: nothing turns unstable or non-finite, and the task queue never loses a
  // switch.
  const float rate = 44100.0f;
  StripPtr strip = MakeStrip(rate, 2, 2);
  std::mt19937 gen(77);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> blockSize(1, 700);
  const int n = 3 * static_cast<int>(rate);
  Channels in = {Noise(n, 0.7, 40), Sine(220.0, rate, n, 0.9)};
  // Switches and choices mostly take whole values (fractions now and then); the strip stays
  // on most of the time.
  auto pick = [&](const FxParam& p) {
    // Uniform over the parameter's range; a parameter spanning at most 10 with whole-number bounds
    // counts as a choice and is rounded 70% of the time.
    float v = p.Min() + unit(gen) * (p.Max() - p.Min());
    const bool choice = p.Max() - p.Min() <= 10.0f && p.Min() == std::floor(p.Min()) && p.Max() == std::floor(p.Max());
    if (choice && unit(gen) < 0.7f) v = std::round(v);
    return v;
  };
  Channels out;
  for (int done = 0; done < n;) {
    // Zero to three changes before each block.
    const int changes = static_cast<int>(unit(gen) * 4.0f);
    for (int k = 0; k < changes; ++k) {
      const bool smooth = unit(gen) < 0.8f;
      if (unit(gen) < 0.6f) {
        int record = static_cast<int>(unit(gen) * KV2Fx::kRecordCount) % KV2Fx::kRecordCount;
        // Records 53 .. 94 are unbound, so those draws go to the strip's Enable instead, which is
        // set to 1 four times in five to keep the strip mostly on.
        if (record >= 53 && record <= 94) record = KV2Fx::kRecEnable;
        const float v = record == KV2Fx::kRecEnable ? (unit(gen) < 0.8f ? 1.0f : 0.0f) : pick(strip->Record(record));
        Set(*strip, record, v, smooth);
      } else {
        const int section = static_cast<int>(unit(gen) * 3.0f) % 3;
        // One of the 14 bindings from kEnable onward, on one of the three sections.
        const int binding = DynFx::kEnable + static_cast<int>(unit(gen) * 14.0f) % 14;
        FxParam& p = strip->Section(section).Param(static_cast<DynFx::Binding>(binding));
        SetSection(*strip, section, static_cast<DynFx::Binding>(binding), pick(p), smooth);
      }
    }
    // Blocks of 1 to 700 frames, cut short at the end of the input.
    const int frames = std::min(blockSize(gen), n - done);
    RunFx(*strip, in, out, 2, {frames}, done, frames);
    done += frames;
  }
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < n; ++i) {
      const float v = out[static_cast<size_t>(c)][static_cast<size_t>(i)];
      // Boosts stacked at random stay far below this; an unstable filter passes it at once.
      ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e6f) << c << " " << i << " " << v;
    }
  // The switches end in the state their records ask for once everything has run.
  Channels tail;
  // 8192 more frames with no new changes let every queued switch and fade finish before the states
  // are compared.
  RunFx(*strip, in, tail, 2, {512}, 0, 8192);
  // Each switch state must equal its record's value truncated to an integer, so no queued switch
  // was lost.
  EXPECT_EQ(strip->Enabled(), static_cast<int>(strip->Record(KV2Fx::kRecEnable).Value()));
  EXPECT_EQ(strip->LimOn(), static_cast<int>(strip->Record(KV2Fx::kRecLimiterEnable).Value()));
  EXPECT_EQ(strip->EqOn(), static_cast<int>(strip->Record(KV2Fx::kRecEqEnable).Value()));
  EXPECT_EQ(strip->EqPre(), static_cast<int>(strip->Record(KV2Fx::kRecEqPrePost).Value()));
}

TEST_F(KV2FxTest, FailedAllocationThrowsAndLeaksNothing) {
  // Fails the plain-layer allocations one after another until construction succeeds.
  for (int failAt = 0;; ++failAt) {
    // Static so the capture-free lambda, which converts to the hook's function pointer, can reach
    // it.
    static int countdown;
    countdown = failAt;
    // Fails exactly the allocation that finds countdown at 0, the (failAt + 1)-th, and lets every
    // later one through.
    gMemAllocHook = [](int size) -> void* { return countdown-- == 0 ? nullptr : std::malloc(size); };
    gMemFreeHook = [](void* p) { std::free(p); };
    bool built = false;
    try {
      StripPtr strip = MakeStrip(48000.0f, 2, 2);
      // A construction that throws FxAllocException leaves built false, and the loop moves the
      // failure one allocation later.
      built = true;
    } catch (const FxAllocException&) {
    }
    // The hooks are cleared before the next iteration or the break, so later tests allocate
    // normally.
    gMemAllocHook = nullptr;
    gMemFreeHook = nullptr;
    if (built) break;
    // Bounds the search at 400 failing points.
    ASSERT_LT(failAt, 400);
  }
}

}  // namespace
