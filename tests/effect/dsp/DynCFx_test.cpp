#include "effect/dsp/DynCFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "effect/dsp/FxAlloc.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/FxRunner.h"

namespace {

constexpr double kRate = 48000.0;

std::unique_ptr<DynCFx> MakeEngine(double rate = kRate, int channels = 2, int gate = 0) {
  return std::make_unique<DynCFx>(static_cast<float>(rate), channels, gate);
}

// The static curve with a hard knee, in double precision.
double HardCurve(double in, double threshold, double slope) {
  return in < threshold ? (slope > 1.0 ? in : threshold + (in - threshold) / slope)
                        : (slope > 1.0 ? threshold + (in - threshold) / slope : in);
}

struct SteadyCase {
  const char* what;
  int gate;
  float peak;  // 1 peak ("Clean"), 0 mean square ("Cln RMS")
  float threshold, ratio, kneeDb, gainDb;
  double amplitude;   // of a 1 kHz sine
  double expectedDb;  // NaN: compute from the hard-knee curve
};

// Once settled, a steady tone comes out with the gain the static curve gives at the level the
// detector reads: the sine's peak, or its mean square.
TEST(DynCFxTest, SteadyStateGainFollowsTheStaticCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SteadyCase cases[] = {
      {"compressor, peak, 0 dB", 0, 1, -30, 2.5f, 0, 0, 1.0, -18.0},
      {"compressor, peak, make-up", 0, 1, -20, 4, 0, 6, 0.5, nan},
      {"compressor, peak, below the threshold", 0, 1, -20, 4, 0, 0, 0.05, 0.0},
      {"compressor, peak, soft knee at the threshold", 0, 1, -30, 4, 12, 0,
       std::pow(10.0, -30.0 / 20.0), -1.886},
      {"compressor, mean square", 0, 0, -30, 2.5f, 0, 0, 1.0, nan},
      {"compressor, mean square, medium knee far above", 0, 0, -40, 3, 6, 0, 0.7, nan},
      {"gate, peak, below", 1, 1, -30, 4, 0, 0, 0.01, -30.0},
      {"gate, peak, above", 1, 1, -30, 4, 0, 0, 0.5, 0.0},
      {"gate, mean square, below", 1, 0, -20, 2, 0, 0, 0.05, nan},
  };
  for (const SteadyCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto fx = MakeEngine(kRate, 2, c.gate);
    PostValue(*fx, fx->Param(DynCFx::kPeak), c.peak, false);
    PostValue(*fx, fx->Param(DynCFx::kThreshold), c.threshold, false);
    PostValue(*fx, fx->Param(DynCFx::kRatio), c.ratio, false);
    PostValue(*fx, fx->Param(DynCFx::kKnee), c.kneeDb, false);
    PostValue(*fx, fx->Param(DynCFx::kGain), c.gainDb, false);
    PostValue(*fx, fx->Param(DynCFx::kAttack), 1.0f, false);
    PostValue(*fx, fx->Param(DynCFx::kRelease), 5.0f, false);

    const int frames = 48000;
    const Channels in = {Sine(1000.0, kRate, frames, c.amplitude),
                         Sine(1000.0, kRate, frames, c.amplitude)};
    Channels out;
    RunFx(*fx, in, out, 2, {256});

    double expected = c.expectedDb;
    if (std::isnan(expected)) {
      const double level = c.peak != 0 ? ToDb(c.amplitude) : ToDb(c.amplitude / std::sqrt(2.0));
      const double slope = c.gate ? 1.0 / c.ratio : c.ratio;
      expected = HardCurve(level, c.threshold, slope) - level + c.gainDb;
    }
    for (int ch = 0; ch < 2; ++ch) {
      const double gain = PeakOf(out[ch], frames - 4800, frames) / c.amplitude;
      EXPECT_NEAR(ToDb(gain), expected, c.peak != 0 ? 0.01 : 0.05) << "channel " << ch;
    }
  }
}

// A DC side chain stepping up at a hop boundary: the gain, read sample by sample, has covered
// 85 % of its (linear) step once the attack time has passed, counted from the next hop's start,
// the first step that sees the loud side chain; for the gate the opening takes the attack time
// too.
TEST(DynCFxTest, EightyFivePercentOfAStepAfterTheAttackTime) {
  struct Case {
    int gate;
    float threshold, ratio;
    float quiet, loud;
    float attackMs;
  } cases[] = {{0, -30, 4, 0.01f, 1.0f, 15.0f}, {0, -30, 4, 0.01f, 1.0f, 4.5f},
               {1, -30, 4, 0.01f, 1.0f, 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "gate " << c.gate << ", attack " << c.attackMs);
    auto fx = MakeEngine(kRate, 1, c.gate);
    PostValue(*fx, fx->Param(DynCFx::kThreshold), c.threshold, false);
    PostValue(*fx, fx->Param(DynCFx::kRatio), c.ratio, false);
    PostValue(*fx, fx->Param(DynCFx::kKnee), 0.0f, false);
    PostValue(*fx, fx->Param(DynCFx::kAttack), c.attackMs, false);
    PostValue(*fx, fx->Param(DynCFx::kRelease), 10.0f, false);
    const int hop = fx->Hop();
    const int step = 200 * hop;
    Signal x = Constant(step + 4000, c.quiet);
    std::fill(x.begin() + step, x.end(), c.loud);
    Channels out;
    RunFx(*fx, {x}, out, 1, {144});

    const double slope = c.gate ? 1.0 / c.ratio : c.ratio;
    const double before = std::pow(10.0, (HardCurve(ToDb(c.quiet), c.threshold, slope) - ToDb(c.quiet)) / 20.0);
    const double after = std::pow(10.0, (HardCurve(ToDb(c.loud), c.threshold, slope) - ToDb(c.loud)) / 20.0);
    EXPECT_NEAR(out[0][step - 1] / c.quiet, before, 1e-5);
    const int attackFrames = static_cast<int>(std::lround(c.attackMs * kRate / 1000.0));
    const double gain = out[0][step + hop + attackFrames] / c.loud;
    EXPECT_NEAR((gain - before) / (after - before), 0.85, 2e-3);
  }
}

// At 44.1 kHz the hop is 66 frames: blocks of 100 frames are cut into chunks that end on hop
// boundaries (and at the block ends), as the side-chain tap sees them.
TEST(DynCFxTest, ChunksEndOnHopBoundaries) {
  auto fx = MakeEngine(44100.0, 1);
  EXPECT_EQ(fx->Hop(), 66);
  static std::vector<int> chunks;
  chunks.clear();
  fx->SetSideChainTap(1, 1, [](void*, float**, int frames, int) { chunks.push_back(frames); return 0; },
                      nullptr);
  Channels out;
  RunFx(*fx, {Sine(440.0, 44100.0, 1000, 0.5)}, out, 1, {100});
  std::vector<int> expected;
  int position = 0;
  while (position < 1000) {
    const int blockEnd = (position / 100 + 1) * 100;
    const int hopEnd = (position / 66 + 1) * 66;
    const int end = std::min(blockEnd, hopEnd);
    expected.push_back(end - position);
    position = end;
  }
  EXPECT_EQ(chunks, expected);
  EXPECT_EQ((std::vector<int>(chunks.begin(), chunks.begin() + 4)), (std::vector<int>{66, 34, 32, 66}));
}

// The host's blocks never change the sound: a hop's gain step sees the side chain up to the
// hop's first frame and its ramp starts there, however the blocks cut the hops. Every run
// starts from a new engine at its first frame with the cutting under test, on a tone whose
// level moves so the gain keeps working.
TEST(DynCFxTest, BlockSizesGiveTheSameOutput) {
  const int frames = 8000;
  Signal x = Sine(300.0, 44100.0, frames, 0.9);
  for (int i = 0; i < frames; ++i) x[static_cast<size_t>(i)] *= (i / 1500) % 2 ? 0.05f : 1.0f;
  for (float peak : {1.0f, 0.0f}) {
    Signal reference;
    for (const std::vector<int>& blocks : {std::vector<int>{66}, {100}, {1}, {7}, {13, 700}, {1000}, {4096}}) {
      auto fx = MakeEngine(44100.0, 1);
      PostValue(*fx, fx->Param(DynCFx::kPeak), peak, false);
      PostValue(*fx, fx->Param(DynCFx::kThreshold), -40.0f, false);
      PostValue(*fx, fx->Param(DynCFx::kAttack), 3.0f, false);
      PostValue(*fx, fx->Param(DynCFx::kLookAhead), 2.0f, false);
      Channels out;
      RunFx(*fx, {x}, out, 1, blocks);
      if (reference.empty()) {
        reference = out[0];
        continue;
      }
      double worst = 0.0;
      for (int i = 0; i < frames; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(out[0][static_cast<size_t>(i)]) -
                                          reference[static_cast<size_t>(i)]));
      EXPECT_LT(worst, 1e-6) << "peak " << peak << ", blocks of " << blocks[0];
    }
  }
}

struct RoutingCase {
  const char* what;
  int sideChainChannels;
  float mode;
  bool expectReduction;  // the loud external signal drives the detector
};

// The external modes read the side-chain inputs (input 0 for every channel when the counts
// differ); without side-chain channels, and in the internal modes, the own input drives the
// detector.
TEST(DynCFxTest, SideChainRouting) {
  const RoutingCase cases[] = {
      {"internal, side chain connected", 2, 0, false},
      {"external, two side-chain channels", 2, 4, true},
      {"external, one side-chain channel", 1, 4, true},
      {"external, nothing connected", 0, 4, false},
      {"external filtered, nothing connected", 0, 5, false},
      {"external compare behaves as external", 2, 5, true},
      {"external invert behaves as external", 2, 6, true},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto fx = MakeEngine(kRate, 2);
    fx->SetSideChainChannels(c.sideChainChannels);
    PostValue(*fx, fx->Param(DynCFx::kSideChainMode), c.mode, false);
    PostValue(*fx, fx->Param(DynCFx::kThreshold), -30.0f, false);
    const int frames = 9600;
    Channels in = {Sine(1000.0, kRate, frames, 0.01), Sine(1000.0, kRate, frames, 0.01)};
    for (int s = 0; s < c.sideChainChannels; ++s) in.push_back(Sine(1000.0, kRate, frames, 1.0));
    Channels out;
    RunFx(*fx, in, out, 2, {256});
    for (int ch = 0; ch < 2; ++ch) {
      const double gainDb = ToDb(PeakOf(out[ch], frames - 960, frames) / 0.01);
      if (c.expectReduction)
        EXPECT_NEAR(gainDb, -18.0, 0.05) << ch;  // 0 dB over -30 dB at 2.5:1
      else
        EXPECT_NEAR(gainDb, 0.0, 1e-3) << ch;
    }
  }
}

// The compare and invert modes are the filtered modes in this engine, sample for sample.
TEST(DynCFxTest, CompareAndInvertModesMatchTheFilteredModes) {
  const int frames = 6000;
  Signal noise(frames);
  unsigned seed = 12345;
  for (float& v : noise) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(static_cast<int>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
  }
  const Channels in = {noise, Sine(700.0, kRate, frames, 0.9)};
  const float groups[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (const auto& group : groups) {
    Signal reference;
    for (float mode : group) {
      auto fx = MakeEngine(kRate, 1);
      fx->SetSideChainChannels(1);
      PostValue(*fx, fx->Param(DynCFx::kSideChainMode), mode, false);
      PostValue(*fx, fx->Param(DynCFx::kThreshold), -40.0f, false);
      PostValue(*fx, fx->Param(DynCFx::kFilterFreq), 1000.0f, false);
      Channels out;
      RunFx(*fx, in, out, 1, {256});
      if (reference.empty())
        reference = out[0];
      else
        EXPECT_EQ(out[0], reference) << mode;
    }
  }
}

// A look-ahead of 1, 2 or 5 ms delays the audio by trunc(rate x ms / 1000) frames.
TEST(DynCFxTest, LookAheadDelaysTheAudio) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    for (float ms : {0.0f, 1.0f, 2.0f, 5.0f}) {
      auto fx = MakeEngine(rate, 1);
      PostValue(*fx, fx->Param(DynCFx::kThreshold), 0.0f, false);
      PostValue(*fx, fx->Param(DynCFx::kLookAhead), ms, false);
      Signal x = Constant(2000, 0.0f);
      x[300] = 0.5f;
      Channels out;
      RunFx(*fx, {x}, out, 1, {64});
      const int expected = static_cast<int>(rate * ms / 1000.0);
      int found = -1;
      for (int i = 0; i < 2000 && found < 0; ++i)
        if (out[0][static_cast<size_t>(i)] != 0.0f) found = i;
      EXPECT_EQ(found - 300, expected) << rate << " Hz, " << ms << " ms";
      EXPECT_FLOAT_EQ(out[0][static_cast<size_t>(300 + expected)], 0.5f);
    }
  }
}

// The monitor plays the side chain; switching it off with a look-ahead crossfades back to the
// processed signal without a dip (a DC input passes both paths at the same level).
TEST(DynCFxTest, MonitorSwitchesWithoutAGap) {
  for (float ms : {0.0f, 5.0f}) {
    auto fx = MakeEngine(kRate, 1);
    PostValue(*fx, fx->Param(DynCFx::kThreshold), 0.0f, false);
    PostValue(*fx, fx->Param(DynCFx::kLookAhead), ms, false);
    const Channels in = {Constant(20000, 0.5f)};
    Channels out;
    RunFx(*fx, in, out, 1, {128}, 0, 4096);
    PostValue(*fx, fx->Param(DynCFx::kSideChainMonitor), 1.0f, true);
    RunFx(*fx, in, out, 1, {128}, 4096, 8192);
    EXPECT_EQ(fx->Monitor(), 1);
    PostValue(*fx, fx->Param(DynCFx::kSideChainMonitor), 0.0f, true);
    RunFx(*fx, in, out, 1, {128}, 12288, 20000 - 12288);
    EXPECT_EQ(fx->Monitor(), 0);
    for (int i = 2000; i < 20000; ++i)
      ASSERT_NEAR(out[0][static_cast<size_t>(i)], 0.5f, 1e-5) << ms << " ms, frame " << i;
  }
}

// A switch value that truncates to the state the engine is already in changes nothing: no
// crossfade from a mix the engine is not playing, no reset. The output is sample for sample
// that of an engine that never saw the value.
TEST(DynCFxTest, SwitchValueWithTheSameTruncationChangesNothing) {
  struct Case {
    DynCFx::Binding binding;
    float from, to;
  } cases[] = {{DynCFx::kSideChainMonitor, 0.0f, 0.5f}, {DynCFx::kEnable, 0.0f, 0.5f}};
  const Channels in = {Sine(1000.0, kRate, 12288, 0.5)};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "binding " << c.binding << ", " << c.from << " to " << c.to);
    Channels out[2];
    for (int run = 0; run < 2; ++run) {
      auto fx = MakeEngine(kRate, 1);
      PostValue(*fx, fx->Param(DynCFx::kThreshold), -40.0f, false);
      PostValue(*fx, fx->Param(DynCFx::kLookAhead), 2.0f, false);
      PostValue(*fx, fx->Param(DynCFx::kSideChainMode), 1.0f, false);
      PostValue(*fx, fx->Param(DynCFx::kFilterFreq), 100.0f, false);
      RunFx(*fx, in, out[run], 1, {256}, 0, 4096);
      PostValue(*fx, fx->Param(c.binding), c.from, true);
      RunFx(*fx, in, out[run], 1, {256}, 4096, 4096);
      if (run == 1) PostValue(*fx, fx->Param(c.binding), c.to, true);
      RunFx(*fx, in, out[run], 1, {256}, 8192, 4096);
    }
    for (int i = 8192; i < 12288; ++i) ASSERT_EQ(out[1][0][i], out[0][0][i]) << "frame " << i;
  }
}

TEST(DynCFxTest, MonitorPlaysTheFilteredSideChain) {
  auto fx = MakeEngine(kRate, 1);
  PostValue(*fx, fx->Param(DynCFx::kSideChainMode), 1.0f, false);
  PostValue(*fx, fx->Param(DynCFx::kSideChainMonitor), 1.0f, false);
  PostValue(*fx, fx->Param(DynCFx::kFilterFreq), 1000.0f, false);
  PostValue(*fx, fx->Param(DynCFx::kFilterWidth), 1.0f, false);
  const int frames = 9600;
  Channels out, offBand, onBand;
  RunFx(*fx, {Sine(1000.0, kRate, frames, 0.5)}, onBand, 1, {256});
  auto other = MakeEngine(kRate, 1);
  PostValue(*other, other->Param(DynCFx::kSideChainMode), 1.0f, false);
  PostValue(*other, other->Param(DynCFx::kSideChainMonitor), 1.0f, false);
  RunFx(*other, {Sine(8000.0, kRate, frames, 0.5)}, offBand, 1, {256});
  EXPECT_NEAR(PeakOf(onBand[0], frames - 960, frames), 0.5, 0.01);
  EXPECT_LT(PeakOf(offBand[0], frames - 960, frames), 0.25);
}

TEST(DynCFxTest, MetersReadTheLevelAndTheGainOnce) {
  auto fx = MakeEngine(kRate, 2);
  float lo = 7, hi = 7;
  EXPECT_EQ(fx->ReadLevelMeter(&lo, &hi), 0);
  EXPECT_EQ(fx->ReadGainMeter(&lo, &hi), 0);
  EXPECT_EQ(lo, 7.0f);
  const Channels in = {Sine(1000.0, kRate, 9600, 1.0), Sine(1000.0, kRate, 9600, 0.25)};
  Channels out;
  RunFx(*fx, in, out, 2, {256}, 0, 4800);
  fx->ReadLevelMeter(&lo, &hi);
  fx->ReadGainMeter(&lo, &hi);
  RunFx(*fx, in, out, 2, {256}, 4800, 4800);
  ASSERT_EQ(fx->ReadLevelMeter(&lo, &hi), 1);
  EXPECT_NEAR(hi, 0.0, 0.01);
  EXPECT_NEAR(lo, 0.0, 0.01);
  ASSERT_EQ(fx->ReadGainMeter(&lo, &hi), 1);
  EXPECT_NEAR(lo, -18.0, 0.01);
  EXPECT_NEAR(hi, -18.0, 0.01);
  EXPECT_EQ(fx->ReadLevelMeter(&lo, &hi), 0);
  EXPECT_EQ(fx->ReadGainMeter(&lo, &hi), 0);
}

// A burst of non-finite samples in the side-chain filter's path does not leave the engine
// silent or non-finite.
TEST(DynCFxTest, NonFiniteInputDoesNotStick) {
  auto fx = MakeEngine(kRate, 1);
  PostValue(*fx, fx->Param(DynCFx::kSideChainMode), 1.0f, false);
  PostValue(*fx, fx->Param(DynCFx::kThreshold), -40.0f, false);
  Signal x = Sine(1000.0, kRate, 24000, 0.5);
  x[5000] = std::numeric_limits<float>::quiet_NaN();
  x[5001] = std::numeric_limits<float>::infinity();
  Channels out;
  RunFx(*fx, {x}, out, 1, {256});
  for (int i = 8000; i < 24000; ++i) ASSERT_TRUE(std::isfinite(out[0][static_cast<size_t>(i)])) << i;
  EXPECT_GT(PeakOf(out[0], 20000, 24000), 0.04);  // -26.4 dB once recovered
}

// The engine on its own switched off and on, and its monitor on and off, on a compressed sine:
// no step beyond the sine's own.
TEST(DynCFxTest, EnableAndMonitorSwitchesDoNotClick) {
  const int frames = 30000;
  const Signal x = Sine(150.0, kRate, frames, 0.6);
  const double ownStep = LargestStep(x, 1, frames);
  auto fx = MakeEngine(kRate, 1);
  PostValue(*fx, fx->Param(DynCFx::kThreshold), -20.0f, false);
  Channels out;
  struct Change {
    int at;
    DynCFx::Binding binding;
    float value;
  } script[] = {{3000, DynCFx::kEnable, 0},           {6000, DynCFx::kEnable, 1},
                {9000, DynCFx::kSideChainMonitor, 1}, {12000, DynCFx::kEnable, 0},
                {15000, DynCFx::kEnable, 1},          {18000, DynCFx::kSideChainMonitor, 0},
                {21000, DynCFx::kSideChainMonitor, 1}, {21100, DynCFx::kSideChainMonitor, 0}};
  int at = 0;
  for (const Change& c : script) {
    RunFx(*fx, {x}, out, 1, {64}, at, c.at - at);
    at = c.at;
    PostValue(*fx, fx->Param(c.binding), c.value, true);
  }
  RunFx(*fx, {x}, out, 1, {64}, at, frames - at);
  EXPECT_LT(LargestStep(out[0], 1000, frames), ownStep * 1.05 + 0.003);
  EXPECT_EQ(fx->Enabled(), 1);
  EXPECT_EQ(fx->Monitor(), 0);
}

TEST(DynCFxTest, ProcessingAndSwitchingAllocateNothing) {
  auto fx = MakeEngine(kRate, 2);
  fx->SetSideChainChannels(2);
  const Channels in = {Sine(100.0, kRate, 20000, 0.7), Sine(200.0, kRate, 20000, 0.7),
                       Sine(300.0, kRate, 20000, 0.7), Sine(400.0, kRate, 20000, 0.7)};
  Channels out;
  const std::vector<int> blocks = {256}, mixed = {1000, 3};
  RunFx(*fx, in, out, 2, blocks, 0, 256);
  AllocationCounter counter;
  PostValue(*fx, fx->Param(DynCFx::kLookAhead), 5.0f, true);
  PostValue(*fx, fx->Param(DynCFx::kSideChainMode), 4.0f, true);
  PostValue(*fx, fx->Param(DynCFx::kFilterFreq), 3000.0f, true);
  RunFx(*fx, in, out, 2, blocks, 256, 4000);
  PostValue(*fx, fx->Param(DynCFx::kSideChainMonitor), 1.0f, true);
  PostValue(*fx, fx->Param(DynCFx::kEnable), 0.0f, true);
  RunFx(*fx, in, out, 2, mixed, 4256, 10000);
  EXPECT_EQ(counter.Allocations(), 0);
}

TEST(DynCFxTest, FailedAllocationThrowsAndLeaksNothing) {
  for (int failAt = 0; failAt < 40; ++failAt) {
    bool threw = false;
    {
      FailingAllocations failing(failAt);
      try {
        DynCFx fx(48000.0f, 2, 0);
      } catch (const FxAllocException&) {
        threw = true;
      }
    }
    if (!threw) break;
    ASSERT_LT(failAt, 39);
  }
}

}  // namespace

namespace {

// Largest output over [from, to) of both channels.
double PeakBoth(const Channels& out, int from, int to) { return std::max(PeakOf(out[0], from, to), PeakOf(out[1], from, to)); }

}  // namespace

// Changing the detection between peak and mean square starts the detector afresh; the gain
// holds meanwhile instead of opening up as if the signal had stopped: the output stays within
// 1.5 times the steady levels around the change.
TEST(DynCFxTest, DetectionChangeHoldsTheGain) {
  for (float to : {0.0f, 1.0f}) {
    SCOPED_TRACE(to);
    auto fx = MakeEngine(kRate, 2);
    PostValue(*fx, fx->Param(DynCFx::kPeak), 1.0f - to, false);
    PostValue(*fx, fx->Param(DynCFx::kThreshold), -40.0f, false);
    PostValue(*fx, fx->Param(DynCFx::kRatio), 8.0f, false);
    PostValue(*fx, fx->Param(DynCFx::kAttack), 20.0f, false);
    PostValue(*fx, fx->Param(DynCFx::kRelease), 2.0f, false);
    const int frames = 48000;
    const Channels in = {Sine(1000.0, kRate, frames, 0.5), Sine(1000.0, kRate, frames, 0.5)};
    Channels out;
    RunFx(*fx, in, out, 2, {256}, 0, frames / 2);
    PostValue(*fx, fx->Param(DynCFx::kPeak), to, true);
    RunFx(*fx, in, out, 2, {256}, frames / 2, frames / 2);
    const double before = PeakBoth(out, frames / 2 - 4800, frames / 2);
    const double after = PeakBoth(out, frames - 4800, frames);
    EXPECT_LE(PeakBoth(out, frames / 2, frames - 4800), 1.5 * std::max(before, after));
  }
}
