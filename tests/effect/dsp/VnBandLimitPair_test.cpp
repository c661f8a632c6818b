#include "effect/dsp/VnBandLimitPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <vector>

#include "effect/dsp/BandLimitDesigns.h"
#include "effect/dsp/BandLimitIndex.h"
#include "effect/dsp/VnBandLimitFilter.h"
#include "tests/support/CascadeMath.h"

namespace {

constexpr double kPi = std::numbers::pi;

VnBandLimitPairPtr MakePair(int channels, float rate) { return VnBandLimitPairPtr(NewBandLimitPair(channels, rate)); }

void ProcessMono(VnBandLimitPair* p, std::vector<float>& buf, size_t from, size_t to) {
  float* ch = buf.data() + from;
  BandLimitPairProcess(p, &ch, &ch, static_cast<int>(to - from));
}

TEST(VnBandLimitPairTest, StartsWithBothFiltersOffAndIdle) {
  VnBandLimitPairPtr p = MakePair(2, 48000.0f);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->lowPassIndex, 0);
  EXPECT_EQ(p->highPassIndex, 0);
  EXPECT_EQ(p->lowPassEnabled, 0);
  EXPECT_EQ(p->highPassEnabled, 0);
  EXPECT_TRUE(BandLimitPairIsIdle(p.get()));
}

TEST(VnBandLimitPairTest, FadeLastsTenMilliseconds) {
  struct Case {
    float rate;
    int frames;
  };
  for (Case c : {Case{44100.0f, 441}, Case{48000.0f, 480}, Case{22050.0f, 220}, Case{88200.0f, 882},
                 Case{96000.0f, 960}, Case{192000.0f, 1920}}) {
    VnBandLimitPairPtr p = MakePair(1, c.rate);
    EXPECT_EQ(p->lowPass->fadeLength, c.frames) << c.rate;
    EXPECT_EQ(p->highPass->fadeLength, c.frames) << c.rate;
  }
}

// Idle, and again after a filter has been switched on and off and its fade has ended: the
// signal passes bit for bit, in place and out of place.
TEST(VnBandLimitPairTest, IdlePairPassesAudioBitExact) {
  VnBandLimitPairPtr p = MakePair(2, 48000.0f);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(BandLimitPairIsIdle(p.get()));
    const std::vector<float> a = Noise(300, 1), b = Noise(300, 2);
    std::vector<float> outA(300), outB(300), inPlaceA = a, inPlaceB = b;
    const float* in[2] = {a.data(), b.data()};
    float* out[2] = {outA.data(), outB.data()};
    BandLimitPairProcess(p.get(), in, out, 300);
    EXPECT_EQ(outA, a);
    EXPECT_EQ(outB, b);
    float* both[2] = {inPlaceA.data(), inPlaceB.data()};
    BandLimitPairProcess(p.get(), both, both, 300);
    EXPECT_EQ(inPlaceA, a);
    EXPECT_EQ(inPlaceB, b);

    BandLimitPairSetHighPassFreq(p.get(), 200.0f, 1);
    BandLimitPairSetHighPassEnable(p.get(), 1, 1);
    EXPECT_FALSE(BandLimitPairIsIdle(p.get()));
    std::vector<float> x = Noise(1000, 3), y = x;
    float* ch[2] = {x.data(), y.data()};
    BandLimitPairProcess(p.get(), ch, ch, 1000);
    BandLimitPairSetHighPassEnable(p.get(), 0, 1);
    BandLimitPairProcess(p.get(), ch, ch, 479);
    EXPECT_FALSE(BandLimitPairIsIdle(p.get()));
    BandLimitPairProcess(p.get(), ch, ch, 1);
  }
}

// Mid-grid designs at 48 kHz settle within a second: a tone in a filter's passband comes
// through within its 0.1 dB ripple (0.2 dB with both filters on, whose ripples add), a tone in
// its stopband at least 90 dB down.
TEST(VnBandLimitPairTest, PassbandAndStopbandTones) {
  constexpr float kRate = 48000.0f;
  struct Case {
    float highPassHz, lowPassHz;  // 0: that filter off
    double toneHz;
    bool pass;
  };
  const Case cases[] = {
      {200, 0, 300, true},   {200, 0, 1000, true},   {200, 0, 15000, true}, {200, 0, 50, false},
      {200, 0, 120, false},  {0, 5000, 40, true},    {0, 5000, 4000, true}, {0, 5000, 9000, false},
      {0, 5000, 20000, false}, {200, 5000, 300, true}, {200, 5000, 2000, true}, {200, 5000, 100, false},
      {200, 5000, 12000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.highPassHz << " / " << c.lowPassHz << " Hz, tone " << c.toneHz);
    VnBandLimitPairPtr p = MakePair(1, kRate);
    BandLimitPairSetHighPassFreq(p.get(), c.highPassHz, 0);
    BandLimitPairSetLowPassFreq(p.get(), c.lowPassHz, 0);
    BandLimitPairSetHighPassEnable(p.get(), c.highPassHz > 0, 0);
    BandLimitPairSetLowPassEnable(p.get(), c.lowPassHz > 0, 0);
    const double w = 2.0 * kPi * c.toneHz / kRate;
    std::vector<float> y = Sine(w, 96000);
    for (size_t pos = 0; pos < y.size(); pos += 256) ProcessMono(p.get(), y, pos, pos + 256);
    const double db = ToneDb(y, 48000, y.size(), w);
    const double ripple = c.highPassHz > 0 && c.lowPassHz > 0 ? 0.2 : 0.1;
    if (c.pass) {
      EXPECT_LE(db, 0.001);
      EXPECT_GE(db, -ripple - 0.001);
    } else {
      EXPECT_LE(db, -90.0);
    }
  }
}

TEST(VnBandLimitPairTest, FrequencyWithinOneEntryChangesNothing) {
  VnBandLimitPairPtr p = MakePair(1, 48000.0f);
  BandLimitPairSetLowPassEnable(p.get(), 1, 0);
  BandLimitPairSetLowPassFreq(p.get(), 1000.0f, 0);
  const int index = p->lowPassIndex;
  EXPECT_EQ(index, BandLimitIndex(1000.0f, 48000.0f));
  BandLimitPairSetLowPassFreq(p.get(), 1010.0f, 1);
  EXPECT_EQ(p->lowPassIndex, index);
  EXPECT_EQ(p->lowPass->fadeRemaining, 0);
  EXPECT_EQ(p->lowPass->pending, 0);
  BandLimitPairSetLowPassFreq(p.get(), 1100.0f, 1);
  EXPECT_EQ(p->lowPassIndex, index + 1);
  EXPECT_EQ(p->lowPass->fadeRemaining, 480);
}

// Switching BW Hi on: with smooth set, 10 ms from the unfiltered signal into the design; with
// smooth clear, the design at once from a cleared state.
TEST(VnBandLimitPairTest, EnablingCrossfadesOrSwitchesAtOnce) {
  const std::vector<float> x = Noise(2000, 4);
  const VnCascadeDesign& hp = kBandLimitHighPass[BandLimitIndex(150.0f, 48000.0f)];
  for (int smooth : {1, 0}) {
    VnBandLimitPairPtr p = MakePair(1, 48000.0f);
    BandLimitPairSetHighPassFreq(p.get(), 150.0f, smooth);
    EXPECT_TRUE(BandLimitPairIsIdle(p.get())) << "a disabled filter only stores its entry";
    std::vector<float> y = x;
    ProcessMono(p.get(), y, 0, 100);
    BandLimitPairSetHighPassEnable(p.get(), 1, smooth);
    EXPECT_EQ(p->highPass->fadeRemaining, smooth ? 480 : 0);
    ProcessMono(p.get(), y, 100, 2000);
    std::vector<float> h = ReferenceCascade(hp, x, 100);
    for (size_t i = 100; i < 2000; ++i) {
      const double t = smooth && i < 580 ? (i - 100) / 480.0 : 1.0;
      ASSERT_NEAR(y[i], (1.0 - t) * x[i] + t * h[i - 100], 3e-5) << smooth << " " << i;
    }
    EXPECT_TRUE(std::equal(y.begin(), y.begin() + 100, x.begin()));
  }
}

// Asking again for the state a filter is in leaves its running design alone.
TEST(VnBandLimitPairTest, RepeatedEnableDoesNotRestartTheFilter) {
  VnBandLimitPairPtr p = MakePair(1, 48000.0f);
  BandLimitPairSetLowPassFreq(p.get(), 3000.0f, 0);
  BandLimitPairSetLowPassEnable(p.get(), 1, 0);
  std::vector<float> x = Noise(1000, 5), y = x;
  ProcessMono(p.get(), y, 0, 500);
  BandLimitPairSetLowPassEnable(p.get(), 1, 1);
  BandLimitPairSetLowPassEnable(p.get(), 7, 0);
  EXPECT_EQ(p->lowPass->fadeRemaining, 0);
  ProcessMono(p.get(), y, 500, 1000);
  EXPECT_EQ(y, ReferenceCascade(kBandLimitLowPass[BandLimitIndex(3000.0f, 48000.0f)], x));
}

// High-pass then low-pass: with both on, the pair is the product of the two designs.
TEST(VnBandLimitPairTest, BothFiltersShapeTheSignal) {
  constexpr float kRate = 44100.0f;
  VnBandLimitPairPtr p = MakePair(1, kRate);
  BandLimitPairSetHighPassEnable(p.get(), 1, 0);
  BandLimitPairSetLowPassEnable(p.get(), 1, 0);
  BandLimitPairSetHighPassFreq(p.get(), 400.0f, 0);
  BandLimitPairSetLowPassFreq(p.get(), 2000.0f, 0);
  const VnCascadeDesign& hp = kBandLimitHighPass[p->highPassIndex];
  const VnCascadeDesign& lp = kBandLimitLowPass[p->lowPassIndex];
  const std::vector<float> x = Noise(4000, 6);
  std::vector<float> y = x;
  ProcessMono(p.get(), y, 0, 4000);
  EXPECT_EQ(y, ReferenceCascade(lp, ReferenceCascade(hp, x)));
}

// A sine through a script of switches and frequency moves of both filters; returns the largest
// step between neighbouring output samples.
double LargestStep(int smooth) {
  constexpr float kRate = 48000.0f;
  VnBandLimitPairPtr p = MakePair(1, kRate);
  const std::vector<float> x = Sine(2.0 * kPi * 440.0 / kRate, 48000);
  std::vector<float> y(x.size());
  struct Move {
    int at;
    int what;  // 0: HP on/off, 1: LP on/off, 2: HP freq, 3: LP freq
    float value;
  };
  const Move script[] = {{1000, 0, 1},     {3000, 1, 1},    {5000, 2, 300},  {5200, 2, 60},
                         {7000, 3, 2000},  {9000, 3, 8000}, {11000, 0, 0},   {11100, 0, 1},
                         {13000, 1, 0},    {15000, 2, 20},  {17000, 1, 1},   {17050, 3, 600},
                         {20000, 0, 0},    {22000, 1, 0}};
  size_t next = 0;
  for (int pos = 0; pos < static_cast<int>(x.size()); pos += 50) {
    while (next < std::size(script) && script[next].at <= pos) {
      const Move& m = script[next++];
      switch (m.what) {
        case 0: BandLimitPairSetHighPassEnable(p.get(), static_cast<int>(m.value), smooth); break;
        case 1: BandLimitPairSetLowPassEnable(p.get(), static_cast<int>(m.value), smooth); break;
        case 2: BandLimitPairSetHighPassFreq(p.get(), m.value, smooth); break;
        default: BandLimitPairSetLowPassFreq(p.get(), m.value, smooth); break;
      }
    }
    const float* in = x.data() + pos;
    float* out = y.data() + pos;
    BandLimitPairProcess(p.get(), &in, &out, 50);
  }
  double largest = 0.0;
  for (size_t i = 1; i < y.size(); ++i) largest = std::max(largest, std::abs(static_cast<double>(y[i]) - y[i - 1]));
  return largest;
}

// Crossfaded switching keeps the output as smooth as the sine itself (its largest step between
// samples); the same script switched at once clicks, which shows the detector can see it.
TEST(VnBandLimitPairTest, SmoothedSwitchingDoesNotClick) {
  const double sineStep = 2.0 * kPi * 440.0 / 48000.0;
  EXPECT_LE(LargestStep(1), 1.25 * sineStep);
  EXPECT_GE(LargestStep(0), 5.0 * sineStep);
}

}  // namespace
