/*
 * Checks that feeding a block flushes any sample whose magnitude is under 1e-10 to zero in the
 * caller's own buffers, while the meter keeps one peak per channel. Each read returns a peak and
 * clears it. A separate validity flag is set by any feed and cleared only when it is taken.
 */
#include "effect/dsp/VnPeakMeter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/util/VnAlloc.h"

namespace {

TEST(VnPeakMeter, TinySamplesAreFlushedAndPeaksKeptPerChannel) {
  VnPeakMeterPtr m(PeakMeterCreate(2));
  std::vector<float> left = {5e-11f, -9.9e-11f, 0.25f, -1e-12f, -0.5f, 2e-10f};
  std::vector<float> right = {-3e-11f, 8e-11f, 1e-20f, -7e-11f, 0.0f, 6e-11f};  // all tiny
  float* ch[2] = {left.data(), right.data()};
  PeakMeterFeed(m.get(), ch, 6);
  EXPECT_EQ(left, (std::vector<float>{0, 0, 0.25f, 0, -0.5f, 2e-10f}));
  EXPECT_EQ(right, std::vector<float>(6, 0.0f));
  // The right channel's peak is the 8e-11 seen before flushing, so a peak can sit below the flush
  // threshold even though every stored sample became zero.
  EXPECT_LT(m->peak[1], 1e-10f);
  EXPECT_GT(m->peak[1], 0.0f);

  EXPECT_EQ(PeakMeterReadChannel(m.get(), 0), 0.5f);
  EXPECT_EQ(PeakMeterReadChannel(m.get(), 0), 0.0f);  // read and reset
  EXPECT_EQ(PeakMeterReadChannel(m.get(), 1), 8e-11f);
}

TEST(VnPeakMeter, ReadMaxResetsEveryChannel) {
  VnPeakMeterPtr m(PeakMeterCreate(2));
  std::vector<float> left = {0.1f, -0.3f}, right = {0.7f, 0.2f};
  float* ch[2] = {left.data(), right.data()};
  PeakMeterFeed(m.get(), ch, 2);
  // The maximum over channels is the right channel's 0.7, and reading it clears every channel's
  // peak, as the channel reads that follow show.
  EXPECT_EQ(PeakMeterReadMax(m.get()), 0.7f);
  EXPECT_EQ(PeakMeterReadChannel(m.get(), 0), 0.0f);
  EXPECT_EQ(PeakMeterReadChannel(m.get(), 1), 0.0f);
  EXPECT_EQ(PeakMeterReadMax(m.get()), 0.0f);
  PeakMeterFeed(m.get(), ch, 2);
  PeakMeterReset(m.get());
  EXPECT_EQ(PeakMeterReadMax(m.get()), 0.0f);
  EXPECT_EQ(PeakMeterTakeValid(m.get()), 1);  // the reset keeps the frame count
}

TEST(VnPeakMeter, ValidityCountsFramesEvenWithoutChannels) {
  VnPeakMeterPtr none(PeakMeterCreate(0));
  EXPECT_EQ(PeakMeterTakeValid(none.get()), 0);
  // With no channels a null channel array is accepted, and the feed still marks the meter valid.
  // Taking the flag clears it.
  PeakMeterFeed(none.get(), nullptr, 10);
  EXPECT_EQ(PeakMeterTakeValid(none.get()), 1);
  EXPECT_EQ(PeakMeterTakeValid(none.get()), 0);

  VnPeakMeterPtr many(PeakMeterCreate(12));
  // A request for 12 channels is clamped to 8.
  EXPECT_EQ(many->channels, 8);
}

TEST(VnPeakMeter, OnlyMeteredChannelsAreTouched) {
  VnPeakMeterPtr m(PeakMeterCreate(1));
  std::vector<float> a = {1e-12f, 0.5f}, b = {1e-12f, 0.9f};
  float* ch[2] = {a.data(), b.data()};
  // Two buffers are passed, but the meter has one channel. The second buffer's tiny sample stays,
  // and its 0.9 never reaches the maximum.
  PeakMeterFeed(m.get(), ch, 2);
  EXPECT_EQ(a[0], 0.0f);
  EXPECT_EQ(b[0], 1e-12f);
  EXPECT_EQ(PeakMeterReadMax(m.get()), 0.5f);
}

}  // namespace
