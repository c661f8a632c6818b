/*
 * Checks the envelope that turns timed parameter segments into values: curve shapes between two
 * values, lookups before, inside and between segments, removal of overlapped segments, flushing,
 * conversion of reference times to sample positions at a given rate, and the times at which the
 * value changes within a range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dxplugin/CParamEnvelope.h"

namespace {

// The final true marks start and end as sample positions; the reference-time test passes false
// with times counted in kUnitsPerSecond.
CParamEnvelope::Segment Samples(LONGLONG start, LONGLONG end, float a, float b, MP_CURVE_TYPE curve) {
  return {start, end, a, b, curve, true};
}

TEST(CParamEnvelope, CurveValues) {
  const struct {
    MP_CURVE_TYPE curve;
    double x;
    float expected;
  } cases[] = {
      {MP_CURVE_JUMP, 0.0, 0.2f},     {MP_CURVE_JUMP, 0.75, 0.2f},      {MP_CURVE_JUMP, 1.0, 1.0f},
      {MP_CURVE_LINEAR, 0.25, 0.4f},  {MP_CURVE_SQUARE, 0.5, 0.4f},     {MP_CURVE_INVSQUARE, 0.5, 0.8f},
      {MP_CURVE_SINE, 0.5, 0.6f},     {MP_CURVE_LINEAR, 1.0, 1.0f},
  };
  // Every case runs from 0.2 to 1.0. Linear at 0.25 gives 0.2 + 0.8 * 0.25 = 0.4, and square at
  // 0.5 gives the same 0.4. Inverse square at 0.5 gives 0.2 + 0.8 * 0.75 = 0.8, and a jump holds
  // 0.2 until x reaches 1.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(EvaluateCurve(c.curve, 0.2f, 1.0f, c.x), c.expected) << c.curve << " " << c.x;
}

TEST(CParamEnvelope, ValuesAlongSegmentsAndBetweenThem) {
  CParamEnvelope envelope;
  envelope.Add(Samples(100, 200, 0.0f, 1.0f, MP_CURVE_LINEAR), 48000.0);
  envelope.Add(Samples(300, 300, 0.25f, 0.25f, MP_CURVE_JUMP), 48000.0);
  float v = -1.0f;
  EXPECT_FALSE(envelope.ValueAt(99, 48000.0, &v));  // before the first segment: nothing
  const struct {
    LONGLONG at;
    float value;
  } cases[] = {{100, 0.0f}, {150, 0.5f}, {199, 0.99f}, {200, 1.0f}, {299, 1.0f}, {300, 0.25f}, {100000, 0.25f}};
  // After a segment ends, its end value holds (1.0 from 200 to 299) until the next one begins, and
  // the last segment's value holds with no end.
  for (const auto& c : cases) {
    ASSERT_TRUE(envelope.ValueAt(c.at, 48000.0, &v)) << c.at;
    EXPECT_FLOAT_EQ(v, c.value) << c.at;
  }
  // A new segment replaces the ones it overlaps.
  envelope.Add(Samples(150, 310, 0.5f, 0.5f, MP_CURVE_JUMP), 48000.0);
  // The segment 150..310 overlaps both earlier segments, so both are removed whole rather than
  // trimmed.
  EXPECT_EQ(envelope.Size(), 1u);
  envelope.Flush(0, 1000, 48000.0);
  EXPECT_TRUE(envelope.Empty());
}

TEST(CParamEnvelope, ReferenceTimesFollowTheSampleRate) {
  CParamEnvelope envelope;
  envelope.Add({kUnitsPerSecond, 2 * kUnitsPerSecond, 0.0f, 1.0f, MP_CURVE_LINEAR, false}, 48000.0);
  float v = 0.0f;
  // One to two seconds is samples 48000..96000 at 48 kHz, so 72000 is halfway; at 44.1 kHz it is
  // 44100..88200, with 66150 halfway.
  ASSERT_TRUE(envelope.ValueAt(72000, 48000.0, &v));
  EXPECT_FLOAT_EQ(v, 0.5f);
  ASSERT_TRUE(envelope.ValueAt(66150, 44100.0, &v));
  EXPECT_FLOAT_EQ(v, 0.5f);
  // Far positions do not overflow.
  EXPECT_EQ(CParamEnvelope::ToSamples(400LL * 24 * 3600 * kUnitsPerSecond, false, 192000.0), 400LL * 24 * 3600 * 192000);
}

TEST(CParamEnvelope, ChangeTimesInARange) {
  CParamEnvelope envelope;
  envelope.Add(Samples(10, 100, 0.0f, 1.0f, MP_CURVE_LINEAR), 44100.0);
  envelope.Add(Samples(150, 150, 1.0f, 0.0f, MP_CURVE_JUMP), 44100.0);
  envelope.Add(Samples(200, 260, 0.0f, 1.0f, MP_CURVE_JUMP), 44100.0);
  std::vector<LONGLONG> times;
  envelope.ForEachChangeTime(0, 512, 44100.0, [&](LONGLONG t) { times.push_back(t); });
  // The linear segment reports its start, inner times 32 samples apart (42, 74) and its end; the
  // jump segment from 200 to 260 reports both of its ends.
  EXPECT_EQ(times, (std::vector<LONGLONG>{10, 42, 74, 100, 150, 200, 260}));
  times.clear();
  // Only times from 50 up to 201 are kept: 10 and 42 fall before the range and 260 after it.
  envelope.ForEachChangeTime(50, 201, 44100.0, [&](LONGLONG t) { times.push_back(t); });
  EXPECT_EQ(times, (std::vector<LONGLONG>{74, 100, 150, 200}));
}

}  // namespace
