#include "effect/dsp/HalfWaveDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "effect/dsp/HalfWaveDetectorGroup.h"

namespace {

constexpr int kRate = 48000;
constexpr int kHop = kRate * 3 / 2000;  // 1.5 ms: 72 frames
constexpr int kBins = 4;

std::vector<float> Sine(double hz, int frames, double amplitude = 1.0, double phase = 0.3) {
  std::vector<float> x(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    x[i] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate + phase));
  return x;
}

// Feeds one channel hop by hop (each hop in pieces of `piece` frames) and returns the level
// read at the end of every hop.
std::vector<float> HopLevels(HalfWaveDetectorGroup* g, const std::vector<float>& x,
                             int piece = kHop) {
  std::vector<float> levels;
  for (size_t hop = 0; hop + kHop <= x.size(); hop += kHop) {
    for (int done = 0; done < kHop;) {
      const int n = std::min(piece, kHop - done);
      const float* channel = x.data() + hop + static_cast<size_t>(done);
      HalfWaveDetectorGroupFeed(g, &channel, n);
      done += n;
    }
    levels.push_back(HalfWaveDetectorGroupLevel(g));
  }
  return levels;
}

// A full-scale sine reads 0 dB on every hop once the window holds a whole half-wave, from the
// lowest audible frequency to high ones where the samples straddle the crest.
TEST(HalfWaveDetectorTest, FullScaleSinesReadZeroDbEveryHop) {
  for (double hz : {20.0, 1000.0, 10000.0}) {
    HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
    ASSERT_TRUE(g);
    const std::vector<float> levels = HopLevels(g.get(), Sine(hz, kRate));
    const size_t settled = static_cast<size_t>(std::ceil((kRate / hz + 4 * kHop) / kHop)) + 1;
    for (size_t i = settled; i < levels.size(); ++i)
      ASSERT_NEAR(levels[i], 0.0, 0.1) << hz << " Hz, hop " << i;
  }
}

// The level a hop reads does not depend on how the hop was cut into calls.
TEST(HalfWaveDetectorTest, BlockSizeDoesNotChangeTheLevel) {
  std::vector<float> x = Sine(437.0, 9000, 0.7);
  const std::vector<float> y = Sine(61.0, 9000, 0.3);
  for (size_t i = 0; i < x.size(); ++i) x[i] += y[i];
  for (int meanSquare : {0, 1}) {
    HalfWaveDetectorGroupPtr whole(NewHalfWaveDetectorGroup(1, kHop, kBins));
    HalfWaveDetectorGroupSetMode(whole.get(), meanSquare);
    const std::vector<float> reference = HopLevels(whole.get(), x);
    for (int piece : {1, 13}) {
      HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
      HalfWaveDetectorGroupSetMode(g.get(), meanSquare);
      EXPECT_EQ(HopLevels(g.get(), x, piece), reference) << piece << " mode " << meanSquare;
    }
  }
}

TEST(HalfWaveDetectorTest, SilenceReadsTheFloor) {
  for (int meanSquare : {0, 1}) {
    HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(2, kHop, kBins));
    HalfWaveDetectorGroupSetMode(g.get(), meanSquare);
    EXPECT_EQ(HalfWaveDetectorGroupLevel(g.get()), -144.0f);
    std::vector<float> silence(5000, 0.0f);
    const float* channels[] = {silence.data(), silence.data()};
    HalfWaveDetectorGroupFeed(g.get(), channels, 5000);
    EXPECT_EQ(HalfWaveDetectorGroupLevel(g.get()), -144.0f) << meanSquare;
  }
}

// A constant 0.5 is 20 log10(0.5) as a peak and 10 log10(0.25) as a mean square, also across
// the cuts of overlong half-waves (every 33 hops).
TEST(HalfWaveDetectorTest, ConstantHalfReadsMinusSixDbInBothModes) {
  const double expected = 20.0 * std::log10(0.5);
  for (int meanSquare : {0, 1}) {
    HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
    HalfWaveDetectorGroupSetMode(g.get(), meanSquare);
    const std::vector<float> levels = HopLevels(g.get(), std::vector<float>(20000, 0.5f));
    for (size_t i = 0; i < levels.size(); ++i)
      ASSERT_NEAR(levels[i], expected, 1e-3) << "mode " << meanSquare << ", hop " << i;
  }
}

TEST(HalfWaveDetectorTest, MeanSquareOfASineIsHalfItsPeakSquared) {
  for (double hz : {1000.0, 10000.0}) {
    HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
    HalfWaveDetectorGroupSetMode(g.get(), 1);
    const std::vector<float> levels = HopLevels(g.get(), Sine(hz, 9600, 0.5));
    for (size_t i = 8; i < levels.size(); ++i)
      ASSERT_NEAR(levels[i], 10.0 * std::log10(0.125), 0.3) << hz << " Hz, hop " << i;
  }
}

TEST(HalfWaveDetectorTest, ChannelsCombine) {
  std::vector<float> quiet(400, 0.25f), loud(400, -0.5f);
  const float* channels[] = {quiet.data(), loud.data()};
  HalfWaveDetectorGroupPtr peak(NewHalfWaveDetectorGroup(2, kHop, kBins));
  HalfWaveDetectorGroupFeed(peak.get(), channels, 400);
  EXPECT_NEAR(HalfWaveDetectorGroupLevel(peak.get()), 20.0 * std::log10(0.5), 1e-4);

  HalfWaveDetectorGroupPtr rms(NewHalfWaveDetectorGroup(2, kHop, kBins));
  HalfWaveDetectorGroupSetMode(rms.get(), 1);
  HalfWaveDetectorGroupFeed(rms.get(), channels, 400);
  EXPECT_NEAR(HalfWaveDetectorGroupLevel(rms.get()), 10.0 * std::log10((0.0625 + 0.25) / 2), 1e-4);
}

// The window forgets: a burst is read while it is inside the window and gone once the window
// and the longest half-wave have passed.
TEST(HalfWaveDetectorTest, LevelFallsBackAfterTheWindow) {
  HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
  std::vector<float> x = Sine(1000.0, 2400, 0.1);
  const std::vector<float> burst = Sine(1000.0, 240, 1.0);
  std::copy(burst.begin(), burst.end(), x.begin() + 720);
  const std::vector<float> levels = HopLevels(g.get(), x);
  EXPECT_NEAR(levels[12], 0.0, 0.1);  // frames 792..863, just after the burst
  EXPECT_NEAR(levels.back(), -20.0, 0.1);
}

TEST(HalfWaveDetectorTest, NonFiniteInputDoesNotStick) {
  for (int meanSquare : {0, 1}) {
    HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
    HalfWaveDetectorGroupSetMode(g.get(), meanSquare);
    std::vector<float> x = Sine(1000.0, 9600);
    x[100] = std::nanf("");
    x[101] = INFINITY;
    const std::vector<float> levels = HopLevels(g.get(), x);
    for (float level : levels) ASSERT_FALSE(std::isnan(level));
    EXPECT_NEAR(levels.back(), meanSquare ? -3.01 : 0.0, 0.3) << meanSquare;
  }
}

TEST(HalfWaveDetectorGroupTest, MeterTracksHighestAndLowestAboveTheFloor) {
  HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
  std::vector<float> x(3000, 0.0f);
  std::vector<float> loud = Sine(1000.0, 1000, 0.5), soft = Sine(1000.0, 1000, 0.05);
  std::copy(loud.begin(), loud.end(), x.begin() + 500);
  std::copy(soft.begin(), soft.end(), x.begin() + 2000);
  HopLevels(g.get(), x);
  EXPECT_EQ(HalfWaveDetectorGroupTakeFedFlag(g.get()), 1);
  EXPECT_NEAR(HalfWaveDetectorGroupTakeHighest(g.get()), 20.0 * std::log10(0.5), 0.1);
  EXPECT_NEAR(HalfWaveDetectorGroupTakeLowest(g.get()), 20.0 * std::log10(0.05), 0.1);

  // A second read with nothing fed: the flag is 0 and the values start over.
  EXPECT_EQ(HalfWaveDetectorGroupTakeFedFlag(g.get()), 0);
  EXPECT_EQ(HalfWaveDetectorGroupTakeHighest(g.get()), -144.0f);
  EXPECT_EQ(HalfWaveDetectorGroupTakeLowest(g.get()), 0.0f);

  // Silence alone leaves the lowest at 0 dB. Zero samples continue the tone's last half-wave
  // until it is cut for length (33 hops), and that long bin stays in the window until the next
  // cut, so the tone's peak is held for up to two cuts first.
  HopLevels(g.get(), std::vector<float>(2 * 34 * kHop, 0.0f));
  HalfWaveDetectorGroupTakeHighest(g.get());
  HalfWaveDetectorGroupTakeLowest(g.get());
  HopLevels(g.get(), std::vector<float>(5000, 0.0f));
  EXPECT_EQ(HalfWaveDetectorGroupTakeLowest(g.get()), 0.0f);
  EXPECT_EQ(HalfWaveDetectorGroupTakeHighest(g.get()), -144.0f);
}

TEST(HalfWaveDetectorGroupTest, ResetAndModeChangeForgetHistoryAndMeter) {
  HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
  HopLevels(g.get(), Sine(1000.0, 1000));
  HalfWaveDetectorGroupReset(g.get());
  EXPECT_EQ(HalfWaveDetectorGroupLevel(g.get()), -144.0f);
  EXPECT_EQ(HalfWaveDetectorGroupTakeHighest(g.get()), -144.0f);

  HopLevels(g.get(), Sine(1000.0, 1000));
  HalfWaveDetectorGroupSetMode(g.get(), 1);
  EXPECT_EQ(g->channels[0]->meanSquare, 1);
  EXPECT_EQ(HalfWaveDetectorGroupLevel(g.get()), -144.0f);
  EXPECT_EQ(HalfWaveDetectorGroupTakeLowest(g.get()), 0.0f);
}

TEST(HalfWaveDetectorGroupTest, LevelIsComputedOnceBetweenFeeds) {
  HalfWaveDetectorGroupPtr g(NewHalfWaveDetectorGroup(1, kHop, kBins));
  std::vector<float> x(100, 0.5f);
  const float* channel = x.data();
  HalfWaveDetectorGroupFeed(g.get(), &channel, 100);
  const float first = HalfWaveDetectorGroupLevel(g.get());
  g->channels[0]->openValue = 1.0f;  // a changed history is not looked at until the next feed
  EXPECT_EQ(HalfWaveDetectorGroupLevel(g.get()), first);
  HalfWaveDetectorGroupFeed(g.get(), &channel, 0);
  EXPECT_NEAR(HalfWaveDetectorGroupLevel(g.get()), 0.0, 1e-6);
}

TEST(HalfWaveDetectorGroupTest, RefusesUnusableSizes) {
  EXPECT_EQ(NewHalfWaveDetectorGroup(9, kHop, kBins), nullptr);
  EXPECT_EQ(NewHalfWaveDetectorGroup(1, 0, kBins), nullptr);
  EXPECT_EQ(NewHalfWaveDetector(kHop, 0), nullptr);
  HalfWaveDetectorGroupPtr none(NewHalfWaveDetectorGroup(0, kHop, kBins));
  ASSERT_TRUE(none);
  EXPECT_EQ(HalfWaveDetectorGroupLevel(none.get()), -144.0f);
}

}  // namespace
