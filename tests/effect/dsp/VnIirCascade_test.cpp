#include "effect/dsp/VnIirCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "effect/dsp/BandLimitDesigns.h"
#include "tests/support/CascadeMath.h"

namespace {

constexpr double kPi = std::numbers::pi;

VnIirCascadePtr MakeCascade(int channels, int maxSections) {
  return VnIirCascadePtr(NewIirCascade(channels, maxSections));
}

// Runs one channel buffer through the cascade in pieces of the given sizes (cycled).
void RunMono(VnIirCascade* c, const std::vector<float>& in, std::vector<float>& out, std::vector<int> pieces) {
  out.assign(in.size(), 0.0f);
  size_t pos = 0;
  for (size_t p = 0; pos < in.size(); ++p) {
    const int n = std::min<int>(pieces[p % pieces.size()], static_cast<int>(in.size() - pos));
    const float* i = in.data() + pos;
    float* o = out.data() + pos;
    IirCascadeProcess(c, &i, &o, n);
    pos += static_cast<size_t>(n);
  }
}

TEST(VnIirCascadeTest, NewCascadeIsSilentUntilDesigned) {
  VnIirCascadePtr c = MakeCascade(1, 5);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->gain, 0.0);
  std::vector<float> x = Noise(64, 1), y;
  RunMono(c.get(), x, y, {64});
  for (float v : y) EXPECT_EQ(v, 0.0f);
}

// Each table design, run block by block in odd sizes, equals the textbook cascade sample for
// sample (same operations in the same order, so bit-exact).
TEST(VnIirCascadeTest, MatchesTextbookCascadeInAnyBlocking) {
  const std::vector<float> x = Noise(3001, 2);
  for (const VnCascadeDesign* d : {&kBandLimitLowPass[0], &kBandLimitLowPass[20], &kBandLimitHighPass[84],
                                   &kBandLimitLowPass[146], &kIdentityCascadeDesign}) {
    const std::vector<float> expected = ReferenceCascade(*d, x);
    for (std::vector<int> pieces : std::vector<std::vector<int>>{{3001}, {1}, {13, 64, 1000}}) {
      VnIirCascadePtr c = MakeCascade(1, 5);
      IirCascadeDesign(c.get(), *d);
      std::vector<float> y;
      RunMono(c.get(), x, y, pieces);
      ASSERT_EQ(y, expected) << "sections " << d->sections << ", first piece " << pieces[0];
    }
  }
}

// Stereo pairs run side by side, a third channel alone: every channel gives what one channel
// alone gives, also in place, for every section count.
TEST(VnIirCascadeTest, ChannelsAreIndependentAndInPlaceWorks) {
  constexpr int kFrames = 777;
  for (const VnCascadeDesign* d : {&kIdentityCascadeDesign, &kBandLimitHighPass[3], &kBandLimitLowPass[20],
                                   &kBandLimitHighPass[60]}) {
    std::vector<std::vector<float>> inputs;
    for (unsigned ch = 0; ch < 3; ++ch) inputs.push_back(Noise(kFrames, 10 + ch));
    VnIirCascadePtr c = MakeCascade(3, 5);
    IirCascadeDesign(c.get(), *d);
    std::vector<std::vector<float>> buffers = inputs;
    float* ptrs[3] = {buffers[0].data(), buffers[1].data(), buffers[2].data()};
    IirCascadeProcess(c.get(), ptrs, ptrs, 400);
    for (float*& p : ptrs) p += 400;
    IirCascadeProcess(c.get(), ptrs, ptrs, kFrames - 400);
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(buffers[ch], ReferenceCascade(*d, inputs[ch])) << d->sections << " " << ch;
  }
}

TEST(VnIirCascadeTest, SectionCountIsLimitedToTheMaximum) {
  VnIirCascadePtr c = MakeCascade(1, 3);
  IirCascadeDesign(c.get(), kBandLimitLowPass[100]);
  EXPECT_EQ(c->sections, 3);
  IirCascadeSetSections(c.get(), 7);
  EXPECT_EQ(c->sections, 3);
  IirCascadeSetSections(c.get(), 2);
  EXPECT_EQ(c->sections, 2);
  // The first three sections of the five run exactly as a three-section design.
  VnCascadeDesign firstThree = kBandLimitLowPass[100];
  firstThree.sections = 3;
  IirCascadeDesign(c.get(), kBandLimitLowPass[100]);
  const std::vector<float> x = Noise(500, 3);
  std::vector<float> y;
  RunMono(c.get(), x, y, {500});
  EXPECT_EQ(y, ReferenceCascade(firstThree, x));
}

// A designed cascade at 48 kHz: a passband tone and a stopband tone come out at the level the
// design's transfer function gives.
TEST(VnIirCascadeTest, TonesFollowTheDesignResponse) {
  constexpr double kRate = 48000.0;
  const VnCascadeDesign& d = kBandLimitLowPass[84];  // passband edge 640 Hz at 48 kHz
  for (double hz : {200.0, 600.0, 1500.0, 5000.0}) {
    VnIirCascadePtr c = MakeCascade(1, 5);
    IirCascadeDesign(c.get(), d);
    const double w = 2.0 * kPi * hz / kRate;
    const std::vector<float> x = Sine(w, 96000);
    std::vector<float> y;
    RunMono(c.get(), x, y, {256});
    const double expected = CascadeResponseDb(d, w);
    // The second second: the filter has settled, and it holds whole periods of the tone.
    const double measured = ToneDb(y, 48000, y.size(), w);
    if (expected > -50.0)
      EXPECT_NEAR(measured, expected, 0.01) << hz;
    else
      EXPECT_LE(measured, -90.0) << hz;  // float rounding of the output dominates down there
  }
}

TEST(VnIirCascadeTest, NonFiniteInputDoesNotPoisonTheState) {
  VnIirCascadePtr c = MakeCascade(1, 5);
  IirCascadeDesign(c.get(), kBandLimitLowPass[90]);
  std::vector<float> bad = Noise(64, 4), good = Noise(256, 5), y;
  bad[10] = std::numeric_limits<float>::quiet_NaN();
  bad[20] = std::numeric_limits<float>::infinity();
  RunMono(c.get(), bad, y, {64});
  RunMono(c.get(), good, y, {256});
  VnIirCascadePtr fresh = MakeCascade(1, 5);
  IirCascadeDesign(fresh.get(), kBandLimitLowPass[90]);
  std::vector<float> expected;
  RunMono(fresh.get(), good, expected, {256});
  EXPECT_EQ(y, expected);
}

TEST(VnIirCascadeTest, ResetClearsTheState) {
  VnIirCascadePtr c = MakeCascade(1, 5);
  IirCascadeDesign(c.get(), kBandLimitHighPass[40]);
  std::vector<float> x = Noise(300, 6), y, expected;
  RunMono(c.get(), x, y, {300});
  IirCascadeReset(c.get());
  RunMono(c.get(), x, y, {300});
  EXPECT_EQ(y, ReferenceCascade(kBandLimitHighPass[40], x));
}

}  // namespace
