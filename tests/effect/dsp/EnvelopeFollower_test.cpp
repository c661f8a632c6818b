/*
 * Tests the envelope follower's C-style API end to end. Each test creates a follower with
 * NewEnvelopeFollower, keeps it in an EnvelopeFollowerPtr and sets its mode, rise and fall times
 * or state. It then runs one block through Follow and checks the output frames together with the
 * public riseCoef, fallCoef and state fields. Rise and fall times in milliseconds become per-frame
 * coefficients, where 1 means the output jumps straight to the input level.
 */
#include "effect/dsp/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds the per-channel pointer array that EnvelopeFollowerProcess reads and an output sized from
// the first channel, so every channel must be at least that long. The output is prefilled with -7
// so a test can see frames the process call never wrote.
std::vector<float> Follow(EnvelopeFollower* f, std::vector<std::vector<float>> channels) {
  std::vector<const float*> pointers;
  for (auto& c : channels) pointers.push_back(c.data());
  std::vector<float> out(channels[0].size(), -7.0f);
  EnvelopeFollowerProcess(f, pointers.data(), out.data(), static_cast<int>(out.size()));
  return out;
}

TEST(EnvelopeFollowerTest, StartsInstantInBothDirections) {
  EnvelopeFollowerPtr f(NewEnvelopeFollower(1, 44100.0f));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->riseCoef, 1.0f);
  EXPECT_EQ(f->fallCoef, 1.0f);
  // With both coefficients at 1 and the default mode, each output frame is the input's magnitude,
  // so -0.25 becomes 0.25.
  EXPECT_EQ(Follow(f.get(), {{0.5f, -0.25f, 0.0f, 1.0f}}), (std::vector<float>{0.5f, 0.25f, 0, 1}));
}

// Rise 0 and fall 1 ms at 48 kHz: a step up is followed at once, the fall covers 1000/48000
// of the remaining distance per frame.
TEST(EnvelopeFollowerTest, InstantRiseAndOneMillisecondFall) {
  EnvelopeFollowerPtr f(NewEnvelopeFollower(1, 48000.0f));
  ASSERT_TRUE(f);
  EnvelopeFollowerSetRiseTime(f.get(), 0.0f);
  EnvelopeFollowerSetFallTime(f.get(), 1.0f);
  EXPECT_EQ(f->riseCoef, 1.0f);
  // A 1 ms fall at 48 kHz is 48 frames, giving a coefficient of 1/48 = 0.02083, the fraction of
  // the gap closed per frame.
  EXPECT_NEAR(f->fallCoef, 0.02083, 1e-5);

  std::vector<float> in(200, 0.0f);
  in[0] = 1.0f;
  const std::vector<float> out = Follow(f.get(), {in});
  EXPECT_EQ(out[0], 1.0f);
  for (int n : {1, 48, 96, 199}) {
    // After the impulse the input is 0, so each frame keeps 47/48 of the last one: frame 48 holds
    // (47/48)^48, about 0.364.
    EXPECT_NEAR(out[n], std::pow(1.0 - 1000.0 / 48000.0, n), 1e-5) << n;
  }
}

TEST(EnvelopeFollowerTest, CombinesChannelsByMode) {
  struct Case {
    int mode;
    float expected;
  } cases[] = {
      {kFollowMaxAbs, 0.7f}, {kFollowMeanSquare, (0.04f + 0.49f) / 2}, {kFollowMaxPositive, 0.2f}};
  for (const Case& c : cases) {
    EnvelopeFollowerPtr f(NewEnvelopeFollower(2, 48000.0f));
    EnvelopeFollowerSetMode(f.get(), c.mode);
    EXPECT_FLOAT_EQ(Follow(f.get(), {{0.2f}, {-0.7f}})[0], c.expected) << c.mode;
  }
}

TEST(EnvelopeFollowerTest, PositiveHalfIgnoresANegativeSignal) {
  // Every sample is at most -0.01, so no frame is ever positive.
  std::vector<float> negative(480);
  for (size_t i = 0; i < negative.size(); ++i)
    negative[i] = -std::fabs(std::sin(0.05f * static_cast<float>(i))) - 0.01f;

  EnvelopeFollowerPtr f(NewEnvelopeFollower(1, 48000.0f));
  EnvelopeFollowerSetMode(f.get(), kFollowMaxPositive);
  for (float v : Follow(f.get(), {negative})) ASSERT_EQ(v, 0.0f);

  // A held state falls to 0 under it, like under silence.
  EnvelopeFollowerSetFallTime(f.get(), 1.0f);
  EnvelopeFollowerSetState(f.get(), 0.5f);
  // The negative input acts like zero, so the held 0.5 decays by (47/48)^480 over the block, to
  // about 2e-5.
  EXPECT_NEAR(Follow(f.get(), {negative}).back(), 0.5 * std::pow(1.0 - 1000.0 / 48000.0, 480),
              1e-6);

  EnvelopeFollowerPtr magnitude(NewEnvelopeFollower(1, 48000.0f));
  // The default mode follows magnitude with an instant rise, so frame 10 is |sin(0.5)| + 0.01,
  // about 0.49.
  EXPECT_GT(Follow(magnitude.get(), {negative})[10], 0.01f);
}

TEST(EnvelopeFollowerTest, TinyStatesFlushToZero) {
  EnvelopeFollowerPtr f(NewEnvelopeFollower(1, 48000.0f));
  EnvelopeFollowerSetFallTime(f.get(), 1.0f);
  EnvelopeFollowerSetState(f.get(), 1e-6f);
  // Pure decay by 47/48 would still leave about 3.5e-34 after 3000 frames. The exact-zero checks
  // below therefore require the follower to snap small states to zero before they can become
  // subnormal.
  const std::vector<float> out = Follow(f.get(), {std::vector<float>(3000, 0.0f)});
  for (float v : out) ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(f->state, 0.0f);
}

TEST(EnvelopeFollowerTest, NonFiniteInputDoesNotStick) {
  for (float bad : {std::nanf(""), INFINITY}) {
    EnvelopeFollowerPtr f(NewEnvelopeFollower(1, 48000.0f));
    EnvelopeFollowerSetMode(f.get(), kFollowMeanSquare);
    EnvelopeFollowerSetFallTime(f.get(), 5.0f);
    // A single NaN or infinity in mean-square mode must not stay in the recursive state: four
    // finite frames later, both output and state are finite again.
    const std::vector<float> out = Follow(f.get(), {{0.5f, bad, 0.5f, 0.5f, 0.5f}});
    EXPECT_TRUE(std::isfinite(out.back())) << bad;
    EXPECT_TRUE(std::isfinite(f->state)) << bad;
  }
}

TEST(EnvelopeFollowerTest, UnknownModeLeavesOutputAndState) {
  EnvelopeFollowerPtr f(NewEnvelopeFollower(1, 48000.0f));
  EnvelopeFollowerSetState(f.get(), 0.3f);
  EnvelopeFollowerSetMode(f.get(), 7);
  // Mode 7 matches none of the modes, so the -7 prefill from Follow survives untouched and the
  // state stays at 0.3.
  EXPECT_EQ(Follow(f.get(), {{1.0f, 1.0f}}), (std::vector<float>{-7.0f, -7.0f}));
  EXPECT_EQ(f->state, 0.3f);
}

TEST(EnvelopeFollowerTest, WritesOverItsFirstChannel) {
  EnvelopeFollowerPtr f(NewEnvelopeFollower(2, 48000.0f));
  std::vector<float> a{0.1f, -0.9f}, b{-0.5f, 0.2f};
  const float* in[] = {a.data(), b.data()};
  // The output aliases channel a. The result max(0.1, 0.5) = 0.5 and max(0.9, 0.2) = 0.9 shows
  // each frame reads every channel before its output is written.
  EnvelopeFollowerProcess(f.get(), in, a.data(), 2);
  EXPECT_EQ(a, (std::vector<float>{0.5f, 0.9f}));
}

TEST(EnvelopeFollowerTest, RefusesUnusableArguments) {
  // A negative channel count, a zero sample rate or a NaN sample rate each make creation return
  // nullptr; FreeEnvelopeFollower accepts nullptr.
  EXPECT_EQ(NewEnvelopeFollower(-1, 48000.0f), nullptr);
  EXPECT_EQ(NewEnvelopeFollower(1, 0.0f), nullptr);
  EXPECT_EQ(NewEnvelopeFollower(1, NAN), nullptr);
  FreeEnvelopeFollower(nullptr);
}

}  // namespace
