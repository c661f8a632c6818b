/*
 * Tests a linear gain ramp shared by all channels. A length in samples and a target start the
 * ramp, and GainRampProcess multiplies each sample by the current gain, stepping it once per
 * sample. The gain and remaining count carry across blocks, and a new request always starts from
 * the gain reached.
 */
#include "effect/dsp/VnGainRamp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Gains applied to a stream of ones, channel by channel.
std::vector<std::vector<float>> Gains(VnGainRamp* ramp, int channels, int n) {
  // Inputs of ones make each output equal the gain applied to that sample. The pointer arrays hold
  // up to 8 channels.
  std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n), 1.0f));
  auto out = in;
  const float* src[8];
  float* dst[8];
  for (int c = 0; c < channels; ++c) {
    src[c] = in[c].data();
    dst[c] = out[c].data();
  }
  GainRampProcess(ramp, src, dst, n);
  return out;
}

TEST(VnGainRamp, RampsLinearlyAndEndsExactlyOnTarget) {
  VnGainRampPtr r(NewGainRamp(2));
  EXPECT_EQ(r->gain, 1.0f);
  GainRampSetLength(r.get(), 4);
  GainRampSetTarget(r.get(), 0.0f);
  const auto out = Gains(r.get(), 2, 6);
  // Length 4 from 1 to 0 steps by 0.25. The first sample still gets the old gain, and the target
  // is reached on the fifth.
  const std::vector<float> expected = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
  EXPECT_EQ(out[0], expected);
  EXPECT_EQ(out[1], expected);
  EXPECT_EQ(r->gain, 0.0f);
  EXPECT_EQ(r->remaining, 0);
}

TEST(VnGainRamp, RampContinuesAcrossBlocks) {
  VnGainRampPtr r(NewGainRamp(1));
  GainRampSetLength(r.get(), 10);
  GainRampSetTarget(r.get(), 0.3f);
  std::vector<float> joined;
  for (int n : {3, 1, 5, 4}) {
    const auto out = Gains(r.get(), 1, n);
    joined.insert(joined.end(), out[0].begin(), out[0].end());
  }
  VnGainRampPtr whole(NewGainRamp(1));
  GainRampSetLength(whole.get(), 10);
  GainRampSetTarget(whole.get(), 0.3f);
  // Blocks of 3, 1, 5 and 4 match one 13-sample block. The step (0.3 - 1)/10 = -0.07 puts sample 9
  // at 0.37.
  EXPECT_EQ(Gains(whole.get(), 1, 13)[0], joined);
  EXPECT_EQ(joined.back(), 0.3f);
  EXPECT_FLOAT_EQ(joined[9], 0.37f);
}

TEST(VnGainRamp, RequestsThatCannotRampSetTheGainAndStopARunningRamp) {
  VnGainRampPtr r(NewGainRamp(1));
  GainRampSetTarget(r.get(), 0.5f);  // length 0
  EXPECT_EQ(r->gain, 0.5f);
  EXPECT_EQ(r->remaining, 0);

  GainRampSetLength(r.get(), 8);
  GainRampSetTarget(r.get(), 0.5f);  // already there
  EXPECT_EQ(r->remaining, 0);

  GainRampSetTarget(r.get(), 1.0f);
  Gains(r.get(), 1, 2);
  const float midway = r->gain;
  GainRampSetTarget(r.get(), midway);  // the latest request wins over the running ramp
  EXPECT_EQ(r->remaining, 0);
  // Retargeting to the gain already reached cancels the ramp and holds that gain.
  EXPECT_EQ(Gains(r.get(), 1, 8)[0], std::vector<float>(8, midway));

  GainRampSetTarget(r.get(), 0.0f);
  // The last argument picks a jump (0) or a ramp (1), and a ramp uses the stored length of 8.
  GainRampSet(r.get(), 0.25f, 0);
  EXPECT_EQ(r->remaining, 0);
  EXPECT_EQ(Gains(r.get(), 1, 3)[0], std::vector<float>(3, 0.25f));
  GainRampSet(r.get(), 0.75f, 1);
  EXPECT_EQ(r->remaining, 8);
}

TEST(VnGainRamp, NewTargetRestartsFromTheGainReached) {
  VnGainRampPtr r(NewGainRamp(1));
  GainRampSetLength(r.get(), 4);
  GainRampSetTarget(r.get(), 0.0f);
  Gains(r.get(), 1, 2);  // gain now 0.5
  GainRampSetTarget(r.get(), 1.0f);
  // From 0.5 to 1 over 4 samples steps by 0.125.
  EXPECT_EQ(Gains(r.get(), 1, 5)[0], (std::vector<float>{0.5f, 0.625f, 0.75f, 0.875f, 1.0f}));
}

}  // namespace
