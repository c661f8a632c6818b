/*
 * Exercises VnParam, which maps a normalized 0..1 control position to a value held in an FxParam
 * record and back. The tests cover linear, stepped and logarithmic mapping in both directions,
 * clamping and refusal of non-finite input, the change callback and pending flag, and hand-over to
 * an effect through PushIfPending and ApplyPendingChanges. They also cover soft pickup, text
 * conversion and ownership of names. Most tests bind a parameter to a record of its own through
 * Bound; the hand-over tests bind to records of a TestFx so that posted changes, with their
 * smoothing and force marks, can be seen. An unbound parameter behaves as one with an empty 0..0
 * range.
 */
#include "common/VnParam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "common/VnValueType.h"
#include "common/util/VnAlloc.h"
#include "effect/dsp/FxParam.h"
#include "tests/common/TestEffect.h"

namespace {

// A parameter over a record of its own (no DSP object behind it).
struct Bound {
  // The record is initialized with range, default and name before the bind, so the parameter reads
  // its range and starting value from it; GetValue right after construction returns the value
  // passed here.
  Bound(float min, float max, int flags, float value = 0.0f) {
    record.Init(nullptr, nullptr, "x", min, max, value, nullptr, 0);
    param.Bind("x", &gVtPlain3, flags, &record);
  }
  // Declared before param, so it is constructed first and destroyed last, outliving the parameter
  // that holds its address.
  FxParam record;
  VnParam param;
};

// Short aliases keep the case tables below readable.
constexpr int L = VnParamLog;
constexpr int S = VnParamStepped;

TEST(ParamMapping, NormalizedToValue) {
  const struct {
    float min, max;
    int flags;
    float x;
    float expected;
    float tolerance;
  } cases[] = {
      {0, 100, 0, 0.25f, 25.0f, 0},
      {0, 100, 0, 0.0f, 0.0f, 0},
      {0, 100, 0, 1.0f, 100.0f, 0},
      {-24, 24, 0, 0.5f, 0.0f, 0},
      {-24, 24, 0, 0.75f, 12.0f, 0},
      // Stepped: every step an equal share; an exact share boundary stays in the lower step.
      {0, 3, S, 0.0f, 0.0f, 0},
      {0, 3, S, 0.25f, 0.0f, 0},
      {0, 3, S, 0.2500001f, 1.0f, 0},
      {0, 3, S, 0.5f, 1.0f, 0},
      {0, 3, S, 0.75f, 2.0f, 0},
      {0, 3, S, 0.9999f, 3.0f, 0},
      {0, 3, S, 1.0f, 3.0f, 0},
      {0, 4, S, 0.1875f, 0.0f, 0},
      {0, 4, S, 0.3f, 1.0f, 0},
      {0, 4, S, 0.999f, 4.0f, 0},
      {0, 4, S, 1.0f, 4.0f, 0},
      {5, 8, S, 0.0f, 5.0f, 0},
      {5, 8, S, 1.0f, 8.0f, 0},
      {0, 1024, S, 1.0f, 1024.0f, 0},
      // Logarithmic: 0.5 is the geometric mean 20 * sqrt(1000); log wins over stepped.
      {20, 20000, L, 0.5f, 632.455532f, 1e-3f},
      {20, 20000, L, 0.0f, 20.0f, 0},
      {20, 20000, L, 1.0f, 20000.0f, 0},
      {20, 20000, L | S, 0.5f, 632.455532f, 1e-3f},
      {0.1f, 1000, L, 0.25f, 1.0f, 1e-6f},
      {0, 20000, L, 0.5f, 0.0f, 0},
      {0, 20000, L, 1.0f, 0.0f, 0},
      {-1, 1, L, 0.5f, 0.0f, 0},
  };
  // Each case gets a fresh parameter, so the range and flags of one cannot carry into the next;
  // the streamed text names the failing case.
  for (const auto& c : cases) {
    Bound b(c.min, c.max, c.flags);
    EXPECT_NEAR(b.param.NormalizedToValue(c.x), c.expected, c.tolerance)
        << c.min << ".." << c.max << " flags " << c.flags << " x " << c.x;
  }
}

// The inverse mapping is clamped to 0..1: values past either end give that end, NaN and a
// collapsed range with min equal to max give 0, and on 0..4 stepped the value 2 gives 0.5. The log
// case works out as ln(50) / ln(1000), about 3.912 / 6.908 = 0.5663, and any value at or below 20,
// including 0 and negatives, gives 0.
TEST(ParamMapping, ValueToNormalized) {
  const struct {
    float min, max;
    int flags;
    float v;
    float expected;
    float tolerance;
  } cases[] = {
      {0, 100, 0, 25.0f, 0.25f, 0},
      {0, 100, 0, 150.0f, 1.0f, 0},
      {0, 100, 0, -5.0f, 0.0f, 0},
      {5, 5, 0, 5.0f, 0.0f, 0},
      {0, 4, S, 2.0f, 0.5f, 0},
      {0, 4, S, 4.0f, 1.0f, 0},
      // ln(1000 / 20) / ln(20000 / 20)
      {20, 20000, L, 1000.0f, 0.566323f, 1e-6f},
      {20, 20000, L, 20000.0f, 1.0f, 1e-7f},
      {20, 20000, L, 20.0f, 0.0f, 0},
      {20, 20000, L, 10.0f, 0.0f, 0},
      {20, 20000, L, 0.0f, 0.0f, 0},
      {20, 20000, L, -5.0f, 0.0f, 0},
      {20, 20000, L, 1e30f, 1.0f, 0},
      {20, 20000, L, NAN, 0.0f, 0},
      {0, 100, 0, NAN, 0.0f, 0},
      {0, 20000, L, 1000.0f, 0.0f, 0},
  };
  for (const auto& c : cases) {
    Bound b(c.min, c.max, c.flags);
    EXPECT_NEAR(b.param.ValueToNormalized(c.v), c.expected, c.tolerance)
        << c.min << ".." << c.max << " flags " << c.flags << " v " << c.v;
  }
}

// For every integer step k of each stepped range, value to position and back must return k
// exactly, so the position of each step must fall inside that step's share and never on a boundary
// that the forward mapping hands to the step below.
TEST(ParamMapping, EveryStepRoundTrips) {
  const float ranges[][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 6}, {0, 10}, {5, 8}, {0, 1024}};
  for (const auto& r : ranges) {
    Bound b(r[0], r[1], S);
    for (int k = static_cast<int>(r[0]); k <= static_cast<int>(r[1]); ++k) {
      float x = b.param.ValueToNormalized(static_cast<float>(k));
      EXPECT_EQ(b.param.NormalizedToValue(x), static_cast<float>(k)) << r[0] << ".." << r[1] << " step " << k;
    }
  }
}

// Float rounding costs a little on a log round trip, so the tolerance is relative: v * 2e-5, which
// lets 19999 come back within about 0.4.
TEST(ParamMapping, LogRoundTripsWithinFloatPrecision) {
  Bound b(20, 20000, L);
  for (float v : {20.0f, 31.5f, 80.0f, 440.0f, 1000.0f, 6271.63f, 19999.0f}) {
    float back = b.param.NormalizedToValue(b.param.ValueToNormalized(v));
    EXPECT_NEAR(back, v, v * 2e-5f) << v;
  }
}

// A default-constructed parameter has an empty 0..0 range: mapping gives 0 both ways, and SetValue
// accepts with 1 but stores the clamped 0. Post has nothing to post and returns 0, and pickup
// reports state 3, as when no pickup is pending.
TEST(ParamMapping, UnboundParameterMapsToZero) {
  VnParam p;
  EXPECT_EQ(p.GetMin(), 0.0f);
  EXPECT_EQ(p.GetMax(), 0.0f);
  EXPECT_EQ(p.GetDefault(), 0.0f);
  EXPECT_EQ(p.NormalizedToValue(0.7f), 0.0f);
  EXPECT_EQ(p.ValueToNormalized(3.0f), 0.0f);
  EXPECT_EQ(p.SetValue(5.0f, 0), 1);
  EXPECT_EQ(p.GetValue(), 0.0f);  // clamped into the empty range
  EXPECT_EQ(p.Post(), 0);
  EXPECT_EQ(p.PickupState(), 3);
  EXPECT_STREQ(p.Name(), "");
}

// Finite input is clamped to -24..24 and accepted with 1; NaN and both infinities are refused with
// 0 and the default 7 stays. With VnParamDeferred the pending flag follows the result, so a
// refused value schedules no hand-over.
TEST(ParamValue, SetValueClampsAndIgnoresNonFiniteValues) {
  const struct {
    float in;
    float stored;
    int result;
  } cases[] = {
      {3.0f, 3.0f, 1}, {30.0f, 24.0f, 1}, {-30.0f, -24.0f, 1}, {NAN, 7.0f, 0}, {INFINITY, 7.0f, 0}, {-INFINITY, 7.0f, 0},
  };
  for (const auto& c : cases) {
    Bound b(-24, 24, VnParamDeferred, 7.0f);
    EXPECT_EQ(b.param.SetValue(c.in, 0), c.result) << c.in;
    EXPECT_EQ(b.param.GetValue(), c.stored) << c.in;
    EXPECT_EQ(b.param.IsPending(), c.result) << c.in;
  }
}

// Collects the value and smooth argument of each change callback, reached through the userData
// pointer given to Init.
struct ChangeLog {
  std::vector<std::pair<float, int>> calls;
  static void Record(VnParam*, void* userData, float value, int smooth) {
    static_cast<ChangeLog*>(userData)->calls.emplace_back(value, smooth);
  }
};

// Setting the default 2 again fires no callback, yet it still marks the parameter pending and
// copies its smooth argument into VnParamSmooth. SetPending(0) clears the flag so that the second
// set's pending state is its own; that set changes the value, so it fires once with smooth 0 and
// clears VnParamSmooth.
TEST(ParamValue, CallbackOnlyForChangesButEverySetIsPending) {
  FxParam record;
  record.Init(nullptr, nullptr, "x", 0, 10, 2, nullptr, 0);
  VnParam p;
  ChangeLog log;
  p.Init("x", &gVtPlain3, VnParamDeferred, &record, &log, ChangeLog::Record);
  EXPECT_EQ(p.GetValue(), 2.0f);
  p.SetValue(2.0f, 1);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(p.IsPending(), 1);
  EXPECT_TRUE(p.Flags() & VnParamSmooth);
  p.SetPending(0);
  p.SetValue(5.0f, 0);
  EXPECT_EQ(log.calls, (std::vector<std::pair<float, int>>{{5.0f, 0}}));
  EXPECT_FALSE(p.Flags() & VnParamSmooth);
  EXPECT_EQ(p.IsPending(), 1);
}

// A deferred SetValue only marks the parameter pending; the record stays 0 and the effect has
// nothing queued. PushIfPending posts once, clears the flag and returns 1; a second call returns
// 0. ApplyPendingChanges then writes 6 into the record and logs one event that carries the
// smoothing the set asked for.
TEST(ParamHandOver, DeferredValueWaitsForTheAudioThread) {
  TestFx fx(48000, 1, 1);
  VnParam p;
  p.Bind("Gain", &gVtDecibel, VnParamDeferred, &fx.records[0]);
  p.SetValue(6.0f, 1);
  EXPECT_EQ(fx.PendingCount(), 0);
  EXPECT_EQ(fx.records[0].Value(), 0.0f);
  EXPECT_EQ(p.PushIfPending(), 1);
  EXPECT_EQ(p.IsPending(), 0);
  EXPECT_EQ(p.PushIfPending(), 0);
  fx.ApplyPendingChanges();
  EXPECT_EQ(fx.records[0].Value(), 6.0f);
  ASSERT_EQ(fx.eventCount, 1);
  EXPECT_EQ(fx.events[0].record, 0);
  EXPECT_TRUE(fx.events[0].smoothing);
  EXPECT_FALSE(fx.events[0].force);
}

// Without VnParamDeferred, SetValue posts at once: the effect holds one pending change and the
// parameter none.
TEST(ParamHandOver, ImmediateValuePostsAtOnce) {
  TestFx fx(48000, 1, 1);
  VnParam p;
  p.Bind("Mode", &gVtDynMode, VnParamStepped, &fx.records[2]);
  p.SetValue(3.0f, 0);
  EXPECT_EQ(p.IsPending(), 0);
  EXPECT_EQ(fx.PendingCount(), 1);
  fx.ApplyPendingChanges();
  EXPECT_EQ(fx.records[2].Value(), 3.0f);
}

// SetForce with SetPending pushes the record's current value, 1, although it did not change, and
// the event carries force. The push clears VnParamForce, so a later equal value posts nothing new.
TEST(ParamHandOver, ForceAppliesAnUnchangedValueOnce) {
  TestFx fx(48000, 1, 1);
  VnParam p;
  p.Bind("Enable", &gVtOnOff, VnParamStepped | VnParamDeferred, &fx.records[3]);
  p.SetForce(1);
  p.SetPending(1);
  p.PushIfPending();
  fx.ApplyPendingChanges();
  ASSERT_EQ(fx.eventCount, 1);
  EXPECT_EQ(fx.events[0].value, 1.0f);
  EXPECT_TRUE(fx.events[0].force);
  EXPECT_FALSE(p.Flags() & VnParamForce);
  // The force was used up: the host re-sending the same value changes nothing.
  p.SetValue(1.0f, 0);
  p.PushIfPending();
  fx.ApplyPendingChanges();
  EXPECT_EQ(fx.eventCount, 1);
}

// A writer thread sets 20000 rising values while this thread keeps pushing and applying, as an
// audio callback would. The record must never move backwards. After join, one more block must
// deliver the last value, 1000 + 20000 * 0.5 = 11000, and leave nothing pending.
TEST(ParamHandOver, ValuesSetOnAnotherThreadArriveInOrderAndTheLastWins) {
  TestFx fx(48000, 1, 1);
  VnParam p;
  p.Bind("Freq", &gVtFrequency, VnParamLog | VnParamDeferred, &fx.records[1]);
  constexpr int kValues = 20000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 1; i <= kValues; ++i) p.SetValue(1000.0f + static_cast<float>(i) * 0.5f, 0);
    done.store(true);
  });
  float last = 0.0f;
  bool ordered = true;
  // One audio block: hand over what is pending, apply it, and check that the applied value has not
  // fallen below the previous block's.
  auto block = [&] {
    p.PushIfPending();
    fx.ApplyPendingChanges();
    float v = fx.records[1].Value();
    ordered = ordered && v >= last;
    last = v;
  };
  while (!done.load()) block();
  writer.join();
  // The writer's final set may land after the loop's last block; this block picks it up.
  block();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(fx.records[1].Value(), 1000.0f + kValues * 0.5f);
  EXPECT_EQ(p.IsPending(), 0);
}

TEST(ParamPickup, WaitsUntilTheControlReachesTheValue) {
  // From below: a set of 0.2 is ignored until the control comes within 1/256 of 0.6.
  Bound below(0, 1, VnParamPickup | VnParamDeferred, 0.6f);
  EXPECT_EQ(below.param.PickupState(), 0);
  EXPECT_EQ(below.param.SetNormalized(0.2f, 0), 0);
  EXPECT_EQ(below.param.PickupState(), 1);
  EXPECT_EQ(below.param.SetNormalized(0.5f, 0), 0);
  EXPECT_EQ(below.param.GetValue(), 0.6f);
  EXPECT_EQ(below.param.IsPending(), 0);
  EXPECT_EQ(below.param.SetNormalized(0.599f, 0), 1);
  EXPECT_EQ(below.param.PickupState(), 3);
  EXPECT_FLOAT_EQ(below.param.GetValue(), 0.599f);
  EXPECT_EQ(below.param.SetNormalized(0.1f, 0), 1);
  EXPECT_FLOAT_EQ(below.param.GetValue(), 0.1f);

  // From above.
  Bound above(0, 1, VnParamPickup, 0.6f);
  EXPECT_EQ(above.param.SetNormalized(0.9f, 0), 0);
  EXPECT_EQ(above.param.PickupState(), 2);
  EXPECT_EQ(above.param.SetNormalized(0.61f, 0), 0);
  EXPECT_EQ(above.param.SetNormalized(0.603f, 0), 1);
  EXPECT_FLOAT_EQ(above.param.GetValue(), 0.603f);

  // Binding again starts over; without the flag every set takes effect.
  above.param.Bind("x", &gVtPlain3, VnParamPickup, &above.record);
  EXPECT_EQ(above.param.PickupState(), 0);
  Bound plain(0, 1, 0, 0.6f);
  EXPECT_EQ(plain.param.PickupState(), 3);
  EXPECT_EQ(plain.param.SetNormalized(0.2f, 0), 1);
  EXPECT_FLOAT_EQ(plain.param.GetValue(), 0.2f);
}

// With a value type, the text comes from that type: 1000 shows as "1.00 kHz", and "15k" parses to
// 15000. With VnParamNormText the text is the normalized position instead (1000 on a 20..20000 log
// range is 0.566), and typed text is read as a position, so 0.5 maps to the geometric mean 632.46.
// A parameter that was never bound shows empty text, yet it still parses the number out of "x =
// -2.5".
TEST(ParamText, TextsUseTheValueTypeOrTheNormalisedValue) {
  FxParam record;
  record.Init(nullptr, nullptr, "f", 20, 20000, 1000, nullptr, 0);
  VnParam p;
  p.Bind("f", &gVtFrequency, VnParamLog, &record);
  char text[32];
  p.GetValueText(text, sizeof text);
  EXPECT_STREQ(text, "1.00 kHz");
  p.ValueToText(440.0f, text, sizeof text);
  EXPECT_STREQ(text, "440 Hz");
  EXPECT_EQ(p.TextToValue("15k"), 15000.0f);

  p.Bind("f", &gVtPlain3, VnParamLog | VnParamNormText, &record);
  p.GetValueText(text, sizeof text);
  EXPECT_STREQ(text, "0.566");
  EXPECT_NEAR(p.TextToValue("0.5"), 632.4555f, 1e-3f);

  VnParam untyped;
  untyped.GetValueText(text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(untyped.TextToValue("x = -2.5"), -2.5f);
}

// With VnParamOwnsName the parameter takes the DupString copy and must release it when bound again
// or destroyed. Binding a literal without the flag must then leave that name alone.
TEST(ParamName, OwnedNamesAreFreedOnRebindAndDestruction) {
  // Leak and double-free checks come from the sanitizer build.
  FxParam record;
  record.Init(nullptr, nullptr, "r", 0, 1, 0, nullptr, 0);
  VnParam p;
  p.Bind(DupString("EQ1 Enable"), &gVtBandEnable, VnParamOwnsName, &record);
  EXPECT_STREQ(p.Name(), "EQ1 Enable");
  p.Bind(DupString("EQ1 Enable again"), &gVtBandEnable, VnParamOwnsName, &record);
  EXPECT_STREQ(p.Name(), "EQ1 Enable again");
  p.Bind("literal", &gVtBandEnable, 0, &record);
  EXPECT_STREQ(p.Name(), "literal");
}

}  // namespace
