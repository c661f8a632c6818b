#include "effect/dsp/VnMinMaxTracker.h"

#include <gtest/gtest.h>

namespace {

TEST(VnMinMaxTracker, ReadsWhatArrivedSinceTheLastRead) {
  VnMinMaxTracker t;
  MinMaxReset(&t);
  EXPECT_EQ(t.minValue, 1e10f);
  EXPECT_EQ(t.maxValue, 0.0f);
  float lo = -1, hi = -1;
  EXPECT_EQ(MinMaxRead(&t, &lo, &hi), 0);
  const float a[] = {0.5f, 0.2f, 0.9f};
  const float b[] = {0.1f, 0.4f};
  MinMaxUpdate(&t, a, 3);
  MinMaxUpdate(&t, b, 2);
  EXPECT_EQ(t.count, 5u);
  EXPECT_EQ(MinMaxRead(&t, &lo, &hi), 1);
  EXPECT_EQ(lo, 0.1f);
  EXPECT_EQ(hi, 0.9f);
  // A second read right away reports nothing and writes nothing.
  lo = hi = -7;
  EXPECT_EQ(MinMaxRead(&t, &lo, &hi), 0);
  EXPECT_EQ(lo, -7.0f);
  EXPECT_EQ(hi, -7.0f);
  // The next period starts fresh: the old extremes are gone.
  const float c[] = {0.3f};
  MinMaxUpdate(&t, c, 1);
  EXPECT_EQ(MinMaxRead(&t, &lo, &hi), 1);
  EXPECT_EQ(lo, 0.3f);
  EXPECT_EQ(hi, 0.3f);
}

}  // namespace
