#include "effect/dsp/DynGainComputer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "effect/dsp/HalfWaveDetectorGroup.h"
#include "tests/support/FailingAllocations.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kHop = 72;  // 1.5 ms at 48 kHz

// A computer with its own detector group, as the Clean engine builds them.
struct Stage {
  HalfWaveDetectorGroup* group = nullptr;
  DynGainComputer* gc = nullptr;

  Stage(float rate = kRate, int channels = 1) {
    const int hop = static_cast<int>(rate * 1.5 / 1000.0);
    group = NewHalfWaveDetectorGroup(channels, hop, 4);
    gc = NewDynGainComputer(rate, channels, 1.5f, group);
  }
  ~Stage() {
    FreeDynGainComputer(gc);
    FreeHalfWaveDetectorGroup(group);
  }

  // Feeds one hop of side chain (a constant, or a 1 kHz sine of that amplitude whose samples
  // reach its peak), applies the gain to a signal of ones and returns the gain applied to the
  // hop's first frame: where the previous hop's ramp ended.
  float Hop(float level, bool sine = false) {
    std::vector<float> sc(kHop, level), audio(kHop, 1.0f);
    if (sine) {
      for (int i = 0; i < kHop; ++i, ++phase)
        sc[i] = level * static_cast<float>(std::sin(2.0 * std::numbers::pi * (phase % 48) / 48.0));
    }
    const float* scp = sc.data();
    HalfWaveDetectorGroupFeed(group, &scp, kHop);
    float* ap = audio.data();
    DynGainComputerApply(gc, &ap, kHop);
    return audio.front();
  }
  float Hops(float level, int count, bool sine = false) {
    float g = 0.0f;
    for (int i = 0; i < count; ++i) g = Hop(level, sine);
    return g;
  }
  long phase = 0;
};

// Compressor: threshold -30 dB, ratio 4, hard knee. 0 dB in gives -22.5 dB out.
void MakeCompressor(DynGainComputer* gc) {
  DynGainComputerSetThreshold(gc, -30.0f);
  DynGainComputerSetRatio(gc, 4.0f);
  DynGainComputerSetKnee(gc, 0.0f);
  DynGainComputerSetGainOffset(gc, 0.0f);
  DynGainComputerSetDetectorMode(gc, 0);
}

TEST(DynGainComputerTest, TimeCoefficients) {
  EXPECT_NEAR(DynGainTimeCoefficient(10.0f, 72, 48000.0f), 0.7523, 1e-4);
  EXPECT_NEAR(DynGainTimeCoefficient(20.0f, 66, 44100.0f), std::pow(0.15, 66000.0 / 882000.0),
              1e-6);
  // One hop long: 85 % of a step is covered in that hop.
  EXPECT_NEAR(DynGainTimeCoefficient(1.5f, 72, 48000.0f), 0.15, 1e-6);
  EXPECT_EQ(DynGainTimeCoefficient(0.0f, 72, 48000.0f), 0.0f);
}

TEST(DynGainComputerTest, CreationDefaults) {
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    Stage s(rate);
    ASSERT_NE(s.gc, nullptr);
    EXPECT_EQ(s.gc->hop, static_cast<int>(rate * 1.5 / 1000.0)) << rate;
    EXPECT_EQ(DynGainComputerFramesLeftInHop(s.gc), 0);
    EXPECT_EQ(s.gc->currentGain, 1.0f);
    EXPECT_EQ(s.gc->attackMs, 20.0f);
    EXPECT_EQ(s.gc->releaseMs, 80.0f);
    EXPECT_EQ(s.group->meanSquare, 1);
  }
  EXPECT_EQ(Stage(48000.0f, 0).gc, nullptr);
  EXPECT_EQ(NewDynGainComputer(0.0f, 1, 1.5f, Stage().group), nullptr);
  EXPECT_EQ(NewDynGainComputer(48000.0f, 1, 1.5f, nullptr), nullptr);
}

TEST(DynGainComputerTest, AllocationFailureGivesNull) {
  HalfWaveDetectorGroup* group = NewHalfWaveDetectorGroup(1, kHop, 4);
  DynGainComputer* gc = nullptr;
  int failAt = 0;
  for (; !gc && failAt < 8; ++failAt) {
    FailingAllocations failing(failAt);
    gc = NewDynGainComputer(kRate, 1, 1.5f, group);
  }
  EXPECT_GT(failAt, 1);  // the first allocation's failure gave null
  ASSERT_NE(gc, nullptr);
  FreeDynGainComputer(gc);
  FreeHalfWaveDetectorGroup(group);
}

// The first Apply takes a gain step before it multiplies anything, even for 0 frames.
TEST(DynGainComputerTest, FirstApplyStepsAtOnce) {
  Stage s;
  MakeCompressor(s.gc);
  DynGainComputerSetAttackTime(s.gc, 0.0f);
  const float one = 1.0f;
  const float* scp = &one;
  HalfWaveDetectorGroupFeed(s.group, &scp, 1);
  DynGainComputerApply(s.gc, nullptr, 0);
  EXPECT_EQ(DynGainComputerFramesLeftInHop(s.gc), kHop);
  EXPECT_NEAR(s.gc->currentGain, std::pow(10.0, -22.5 / 20.0), 1e-5);
}

// A step of the side chain from below the threshold to 0 dB: after the attack time (a whole
// number of hops) 85 % of the linear gain step is done. Back down, once the detector window
// has let go of the loud hops, each release time covers 85 % of the distance left.
TEST(DynGainComputerTest, EightyFivePercentOfAStepAfterTheTime) {
  struct Case {
    float attackMs, releaseMs;
  } cases[] = {{15.0f, 30.0f}, {1.5f, 6.0f}, {30.0f, 150.0f}};
  const double low = 1.0, high = std::pow(10.0, -22.5 / 20.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "attack " << c.attackMs << " release " << c.releaseMs);
    Stage s;
    MakeCompressor(s.gc);
    DynGainComputerSetAttackTime(s.gc, c.attackMs);
    DynGainComputerSetReleaseTime(s.gc, c.releaseMs);
    EXPECT_NEAR(s.Hops(0.01f, 400, true), low, 1e-6);  // -40 dB: below the threshold

    const int attackHops = static_cast<int>(std::lround(c.attackMs * kRate / 1000.0 / kHop));
    // The hop that holds the step starts ramping at its first frame.
    const double attacked = s.Hops(1.0f, attackHops + 1, true);
    EXPECT_NEAR((low - attacked) / (low - high), 0.85, 1e-3);
    EXPECT_NEAR(s.Hops(1.0f, 2000, true), high, 1e-5);

    const int releaseHops = static_cast<int>(std::lround(c.releaseMs * kRate / 1000.0 / kHop));
    const double start = s.Hops(0.01f, 6, true);  // the window (4 hops) has moved on
    const double released = s.Hops(0.01f, releaseHops, true);
    ASSERT_LT(start, released);
    EXPECT_NEAR((low - released) / (low - start), 0.15, 1e-3);
  }
}

// The gate (slope below 1) uses the attack time while it opens and the release time while it
// closes.
TEST(DynGainComputerTest, GateOpensWithTheAttackTime) {
  Stage s;
  DynGainComputerSetThreshold(s.gc, -30.0f);
  DynGainComputerSetRatio(s.gc, 0.25f);
  DynGainComputerSetDetectorMode(s.gc, 0);
  DynGainComputerSetAttackTime(s.gc, 1.5f);    // one hop
  DynGainComputerSetReleaseTime(s.gc, 150.0f);  // 100 hops
  const double closed = std::pow(10.0, -30.0 / 20.0);  // -40 dB in: 3 x 10 dB below
  EXPECT_NEAR(s.Hops(0.01f, 3000, true), closed, 1e-6);
  s.Hop(1.0f, true);
  const double opened = s.Hop(1.0f, true);
  EXPECT_NEAR((opened - closed) / (1.0 - closed), 0.85, 1e-3);
}

struct SettleCase {
  const char* what;
  float ratio, thresholdDb, kneeDb, offsetDb;
  float sideChain;  // constant, peak mode
  double expectedDb;
};

// Settled gains against the static curve, including the floor of the gain change and the
// curve's gain at the detector's -144 dB floor.
TEST(DynGainComputerTest, SettlesOnTheStaticCurve) {
  const SettleCase cases[] = {
      {"compressor above", 4, -30, 0, 0, 1.0f, -22.5},
      {"compressor below", 4, -30, 0, 0, 0.01f, 0.0},
      {"compressor with make-up", 2, -20, 0, 6, 0.5f, -20.0 + (-6.0206 + 20.0) / 2.0 + 6.0 + 6.0206},
      {"soft knee at the threshold", 4, -30, 12, 0, 0.0316227766f, -1.886},
      {"silence through a compressor", 4, -30, 0, 0, 0.0f, 0.0},
      {"silence with make-up", 4, -30, 0, 5, 0.0f, 5.0},
      {"gate below", 0.25f, -30, 0, 0, 0.01f, -30.0},
      {"gate far below hits the floor", 0.02f, -30, 0, 0, 0.001f, -144.0},
      {"silence through a hard gate", 0.02f, -30, 0, 0, 0.0f, -144.0},
  };
  for (const SettleCase& c : cases) {
    Stage s;
    DynGainComputerSetThreshold(s.gc, c.thresholdDb);
    DynGainComputerSetRatio(s.gc, c.ratio);
    DynGainComputerSetKnee(s.gc, c.kneeDb);
    DynGainComputerSetGainOffset(s.gc, c.offsetDb);
    DynGainComputerSetDetectorMode(s.gc, 0);
    DynGainComputerSetAttackTime(s.gc, 0.0f);
    DynGainComputerSetReleaseTime(s.gc, 0.0f);
    const double gain = s.Hops(c.sideChain, 100);
    EXPECT_NEAR(20.0 * std::log10(gain), c.expectedDb, 2e-3) << c.what;
  }
}

// The gain step is taken where a hop starts, from the level the detector holds then, and the
// applied gain moves linearly across the whole hop: cutting the hop into pieces changes no
// sample. The step sees only what was fed before the hop's first piece.
TEST(DynGainComputerTest, EveryHopRampsFromItsFirstFrameWhateverThePieces) {
  const std::vector<int> splits[] = {{kHop}, {1, 2, 5, 13, 51}, {40, 32}};
  std::vector<float> reference;
  for (const std::vector<int>& pieces : splits) {
    Stage s;
    MakeCompressor(s.gc);
    DynGainComputerSetAttackTime(s.gc, 3.0f);
    s.Hops(0.01f, 10);
    const float before = s.gc->currentGain;
    // A loud hop of side chain, then the next hop cut into pieces, each piece fed and applied
    // in turn as the Clean engine does.
    std::vector<float> loud(kHop, 1.0f), audio(kHop, 1.0f);
    const float* scp = loud.data();
    HalfWaveDetectorGroupFeed(s.group, &scp, kHop);
    int done = 0;
    for (int piece : pieces) {
      DynGainComputerBeginHop(s.gc);
      const float* sc = loud.data() + done;
      HalfWaveDetectorGroupFeed(s.group, &sc, piece);
      float* ap = audio.data() + done;
      DynGainComputerApply(s.gc, &ap, piece);
      done += piece;
    }
    ASSERT_EQ(done, kHop);
    const float after = s.gc->currentGain;
    EXPECT_LT(after, before);
    for (int i = 0; i < kHop; ++i)
      ASSERT_NEAR(audio[i], before + (after - before) * static_cast<double>(i) / kHop, 3e-6)
          << pieces.size() << " pieces, frame " << i;
    if (reference.empty())
      reference = audio;
    else
      EXPECT_EQ(audio, reference) << pieces.size() << " pieces";
  }
}

TEST(DynGainComputerTest, MeterReportsGainRelativeToTheMakeUp) {
  Stage s;
  MakeCompressor(s.gc);
  DynGainComputerSetGainOffset(s.gc, 6.0f);
  DynGainComputerSetAttackTime(s.gc, 0.0f);
  DynGainComputerSetReleaseTime(s.gc, 0.0f);
  EXPECT_EQ(DynGainComputerTakeMeterFlag(s.gc), 0);
  s.Hops(0.01f, 10);
  s.Hops(1.0f, 10);
  EXPECT_EQ(DynGainComputerTakeMeterFlag(s.gc), 1);
  EXPECT_EQ(DynGainComputerTakeMeterFlag(s.gc), 0);
  float lowest = 0, highest = 0;
  DynGainComputerReadMeter(s.gc, &lowest, &highest);
  EXPECT_NEAR(lowest, -22.5, 1e-3);
  EXPECT_NEAR(highest, 0.0, 1e-3);
  // Reset to their starting values by the read.
  DynGainComputerReadMeter(s.gc, &lowest, &highest);
  EXPECT_EQ(lowest, 0.0f);
  EXPECT_NEAR(highest, -200.0, 1e-3);
}

// Reset forgets the detector history and the meter, and returns the gain and the hop position
// to those of a new computer: the same side chain then gives the same gains.
TEST(DynGainComputerTest, ResetReturnsToANewComputer) {
  Stage fresh;
  MakeCompressor(fresh.gc);
  DynGainComputerSetAttackTime(fresh.gc, 3.0f);
  Stage used;
  MakeCompressor(used.gc);
  DynGainComputerSetAttackTime(used.gc, 3.0f);
  used.Hops(1.0f, 5);
  std::vector<float> audio(10, 1.0f);
  float* ap = audio.data();
  DynGainComputerApply(used.gc, &ap, 10);
  DynGainComputerReset(used.gc);
  EXPECT_EQ(used.gc->currentGain, 1.0f);
  EXPECT_EQ(DynGainComputerFramesLeftInHop(used.gc), 0);
  EXPECT_EQ(HalfWaveDetectorGroupLevel(used.group), -144.0f);
  EXPECT_EQ(DynGainComputerTakeMeterFlag(used.gc), 1);
  float lowest = 0, highest = 0;
  DynGainComputerReadMeter(used.gc, &lowest, &highest);
  EXPECT_EQ(lowest, 0.0f);
  for (int hop = 0; hop < 20; ++hop) EXPECT_EQ(used.Hop(hop < 10 ? 1.0f : 0.01f), fresh.Hop(hop < 10 ? 1.0f : 0.01f)) << hop;
}

}  // namespace
