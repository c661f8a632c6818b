/*
 * Checks the float-vector helpers by exact comparison with hand-worked buffers. Each helper is run
 * into separate buffers and, where it allows, in place or with source and destination overlapping.
 * Channel helpers take arrays of per-channel pointers plus a channel count and a frame count.
 */
#include "effect/dsp/VnVectorOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// Returns start, start + 1, and so on; Ramp(5, 10) is 10 to 14.
std::vector<float> Ramp(int n, float start = 1.0f) {
  std::vector<float> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), start);
  return v;
}

TEST(VnVectorOps, DenormalGuardLiftsEveryEighthSample) {
  const std::vector<float> src(20, 0.0f);
  std::vector<float> dst(20, 5.0f);
  CopyWithDenormalGuard(dst.data(), src.data(), 20);
  // Twenty zeros over a buffer of 5s get 1e-10 at indices 0, 8 and 16, and plain 0 everywhere
  // else.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(dst[i], (i % 8 == 0) ? static_cast<float>(1e-10) : 0.0f) << i;
  // In place: no copy, only the lift.
  std::vector<float> buf = Ramp(9);
  CopyWithDenormalGuard(buf.data(), buf.data(), 9);
  // In float, 1 + 1e-10 rounds back to 1, so on ordinary samples the lift leaves the value as it
  // was.
  EXPECT_EQ(buf[0], static_cast<float>(1.0 + 1e-10));
  EXPECT_EQ(buf[8], static_cast<float>(9.0 + 1e-10));
  EXPECT_EQ(buf[1], 2.0f);
}

TEST(VnVectorOps, NoiseFloorTableIsFixedTinyAndSpread) {
  const float* t = NoiseFloorTable();
  double sum = 0;
  int distinct = 0;
  // Every entry lies in [0, 1e-10), the mean is near 0.5e-10, and almost all neighbouring entries
  // differ.
  for (int i = 0; i < kNoiseFloorTableSize; ++i) {
    EXPECT_GE(t[i], 0.0f);
    EXPECT_LT(static_cast<double>(t[i]), 1e-10);
    sum += t[i];
    if (i > 0 && t[i] != t[i - 1]) ++distinct;
  }
  EXPECT_NEAR(sum / kNoiseFloorTableSize, 0.5e-10, 0.03e-10);
  EXPECT_GT(distinct, kNoiseFloorTableSize - 10);
}

TEST(VnVectorOps, NoiseFloorRestartsEvery4096Samples) {
  std::vector<float> buf(5000, 0.0f);
  AddNoiseFloor(buf.data(), 5000);
  const float* t = NoiseFloorTable();
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(buf[i], t[i]) << i;
  // AddNoiseFloor starts again at entry 0 at sample 4096.
  for (int i = 4096; i < 5000; ++i) ASSERT_EQ(buf[i], t[i - 4096]) << i;
}

TEST(VnVectorOps, CopyHandlesOverlapAndSameBuffers) {
  std::vector<float> buf = Ramp(10);
  // A naive forward copy would re-read values it had already written. The result 1, 2, 1 to 6
  // shows the overlap is handled like memmove.
  CopyFloats(buf.data() + 2, buf.data(), 6);  // destination above source
  EXPECT_EQ(buf, (std::vector<float>{1, 2, 1, 2, 3, 4, 5, 6, 9, 10}));
  buf = Ramp(10);
  CopyFloats(buf.data(), buf.data() + 2, 6);  // destination below source
  EXPECT_EQ(buf, (std::vector<float>{3, 4, 5, 6, 7, 8, 7, 8, 9, 10}));

  std::vector<float> a = Ramp(4), b(4, 0.0f);
  const float* src[2] = {a.data(), b.data()};
  float* dst[2] = {a.data(), b.data()};
  // When source and destination are the same for each channel, the data must stay as it is. The
  // second call mixes a new channel 0 buffer with an aliased channel 1.
  CopyChannels(src, dst, 2, 4);
  EXPECT_EQ(a, Ramp(4));
  std::vector<float> c(4, 0.0f);
  float* dst2[2] = {c.data(), b.data()};
  CopyChannels(src, dst2, 2, 4);
  EXPECT_EQ(c, Ramp(4));
}

// What enters the running strip: beyond +-1000 limited, NaN and infinities taken as silence,
// everything else untouched; in place too.
TEST(VnVectorOps, CopyBoundedLimitsAndSilencesBrokenSamples) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> in = {0.5f, -0.25f, 1000.0f, -1000.0f, 1000.5f, -3.4e38f, nan, inf, -inf, 1e-42f, 0.0f};
  const std::vector<float> expected = {0.5f, -0.25f, 1000.0f, -1000.0f, 1000.0f, -1000.0f, 0.0f, 0.0f, 0.0f, 1e-42f, 0.0f};
  std::vector<float> out(in.size(), 7.0f);
  CopyBounded(out.data(), in.data(), static_cast<int>(in.size()), 1000.0f);
  EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(float)), 0);
  std::vector<float> same = in;
  CopyBounded(same.data(), same.data(), static_cast<int>(same.size()), 1000.0f);
  EXPECT_EQ(std::memcmp(same.data(), expected.data(), same.size() * sizeof(float)), 0);
}

TEST(VnVectorOps, ChannelArithmetic) {
  std::vector<float> a = Ramp(5), b = Ramp(5, 10.0f);
  float* dst[2] = {a.data(), b.data()};
  const std::vector<float> add0 = Ramp(5, 100.0f), add1 = Ramp(5, 200.0f);
  const float* src[2] = {add0.data(), add1.data()};
  // AddChannels takes the destinations first and adds in place: 1 + 100 = 101 and 10 + 200 = 210.
  AddChannels(dst, src, 2, 5);
  EXPECT_EQ(a, (std::vector<float>{101, 103, 105, 107, 109}));
  EXPECT_EQ(b, (std::vector<float>{210, 212, 214, 216, 218}));

  const std::vector<float> vec = {0, 0.5f, 1, 2, -1};
  std::vector<float> p(5), q(5);
  float* outs[2] = {p.data(), q.data()};
  const float* ins[2] = {a.data(), b.data()};
  // Here the sources come first. Every channel is multiplied by the same per-sample vector, for
  // example 103 × 0.5 = 51.5.
  MultiplyChannelsByVector(ins, outs, vec.data(), 5, 2);
  EXPECT_EQ(p, (std::vector<float>{0, 51.5f, 105, 214, -109}));
  EXPECT_EQ(q, (std::vector<float>{0, 106, 214, 432, -218}));

  // Only the first 4 of the 5 samples are cleared.
  ZeroChannels(outs, 2, 4);
  EXPECT_EQ(p, (std::vector<float>{0, 0, 0, 0, -109}));
  EXPECT_EQ(q, (std::vector<float>{0, 0, 0, 0, -218}));
}

}  // namespace
