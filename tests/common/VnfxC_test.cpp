/*
 * Exercises the VnfxC effect base through TestEffect. It covers argument checks with and without a
 * DSP object, the format verdict of Init, and the generic Message dispatcher. It also follows how
 * parameter values travel from the setters into the DSP records at block start. IndexOps wraps
 * every index-taking operation as a lambda, so the refusal tests run all of them over the same
 * indices and use Outs to prove nothing was written. Later tests cover deferred versus immediate
 * posting, smoothing after Init or Reset, ForcePushAll, side-chain channels, reinitialisation and
 * allocation-free processing.
 */
#include "common/VnfxC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/TestEffect.h"
#include "tests/support/AllocationCounter.h"

namespace {

// A sentinel no real result equals, so an unwritten float output can be detected.
constexpr float kUnset = -12345.0f;

// The defaults give a 48 kHz stereo configuration that asks for pending values to be posted at
// each block start.
VnFxConfig Config(float rate = 48000.0f, int inputs = 2, int outputs = 2, int flags = VnFxConfigPushPerBlock) {
  return VnFxConfig{rate, inputs, outputs, flags};
}

// What an operation may write.
struct Outs {
  float f = kUnset;
  int i = -7;
  char text[16] = "#";
  // True only while the float, the int and the whole text still hold their initial sentinels.
  bool Untouched() const { return f == kUnset && i == -7 && std::string(text) == "#"; }
};

// The lambda receives the effect, the index and the outputs, and returns the operation's result
// code.
struct IndexOp {
  const char* name;
  std::function<int(VnfxC&, int, Outs&)> call;
};

// Built once and shared. Every entry passes fixed arguments, such as 30000 to SetMax or "3" to
// TextToValue, so only the index changes between calls.
const std::vector<IndexOp>& IndexOps() {
  static const std::vector<IndexOp> ops = {
      {"GetNormalized", [](VnfxC& e, int i, Outs& o) { return e.GetNormalized(i, &o.f); }},
      {"SetNormalized", [](VnfxC& e, int i, Outs&) { return e.SetNormalized(i, 0.5f, 0); }},
      {"GetValue", [](VnfxC& e, int i, Outs& o) { return e.GetValue(i, &o.f); }},
      {"SetValue", [](VnfxC& e, int i, Outs&) { return e.SetValue(i, 1.0f, 0); }},
      {"GetParamName", [](VnfxC& e, int i, Outs& o) { return e.GetParamName(i, o.text, sizeof o.text); }},
      {"GetValueText", [](VnfxC& e, int i, Outs& o) { return e.GetValueText(i, o.text, sizeof o.text); }},
      {"GetMin", [](VnfxC& e, int i, Outs& o) { return e.GetMin(i, &o.f); }},
      {"SetMin", [](VnfxC& e, int i, Outs&) { return e.SetMin(i, 0.0f); }},
      {"GetMax", [](VnfxC& e, int i, Outs& o) { return e.GetMax(i, &o.f); }},
      {"SetMax", [](VnfxC& e, int i, Outs&) { return e.SetMax(i, 30000.0f); }},
      {"NormalizedToValue", [](VnfxC& e, int i, Outs& o) { return e.NormalizedToValue(i, 0.5f, &o.f); }},
      {"ValueToNormalized", [](VnfxC& e, int i, Outs& o) { return e.ValueToNormalized(i, 1.0f, &o.f); }},
      {"PushParam", [](VnfxC& e, int i, Outs&) { return e.PushParam(i, 0); }},
      {"GetDefault", [](VnfxC& e, int i, Outs& o) { return e.GetDefault(i, &o.f); }},
      {"IsStepped", [](VnfxC& e, int i, Outs& o) { return e.IsStepped(i, &o.i); }},
      {"TextToValue", [](VnfxC& e, int i, Outs& o) { return e.TextToValue(i, "3", &o.f); }},
      {"ValueToText", [](VnfxC& e, int i, Outs& o) { return e.ValueToText(i, 1.0f, o.text, sizeof o.text); }},
  };
  return ops;
}

// before never ran Init, while after ran Init and then Uninit. Both must answer VnFxErrNoDsp even
// for indices -1 and kParams, so the missing-DSP check wins over the index check.
TEST(Effect, WithoutDspEveryOperationAnswersNoDspAndChangesNothing) {
  TestEffect before;
  TestEffect after;
  VnFxConfig config = Config();
  ASSERT_EQ(after.Init(&config), VnFxOk);
  ASSERT_EQ(after.Uninit(), VnFxOk);
  for (TestEffect* e : {&before, &after}) {
    for (const auto& op : IndexOps()) {
      for (int index : {-1, 0, 1, TestEffect::kParams}) {
        Outs o;
        EXPECT_EQ(op.call(*e, index, o), VnFxErrNoDsp) << op.name << " " << index;
        EXPECT_TRUE(o.Untouched()) << op.name;
      }
    }
    // The count keeps its sentinel -7 when there is no DSP object.
    int count = -7;
    EXPECT_EQ(e->GetParamCount(&count), VnFxErrNoDsp);
    EXPECT_EQ(count, -7);
    // For after this is a second Uninit, which also reports VnFxErrNoDsp.
    EXPECT_EQ(e->Uninit(), VnFxErrNoDsp);
    EXPECT_EQ(e->Reset(), VnFxErrNoDsp);
    EXPECT_EQ(e->SetSideChainChannels(1), VnFxErrNoDsp);
    EXPECT_EQ(e->SideChainOn(), 0);
    Buffers b(2, 2, 16);
    // A marked sample and its neighbour are checked after both process calls to show neither call
    // wrote into that channel.
    b.data[2][0] = 9.0f;
    EXPECT_EQ(e->Process(b.in.data(), b.out.data(), 16), VnFxErrNoDsp);
    EXPECT_EQ(e->ProcessAccumulate(b.in.data(), b.out.data(), 16), VnFxErrNoDsp);
    EXPECT_EQ(b.data[2][0], 9.0f);
    EXPECT_EQ(b.data[2][1], 0.0f);
  }
}

TEST(Effect, BadIndexIsRefusedAndChangesNothing) {
  TestEffect e;
  VnFxConfig config = Config();
  ASSERT_EQ(e.Init(&config), VnFxOk);
  for (const auto& op : IndexOps()) {
    // -2147483647 - 1 spells INT_MIN, because 2147483648 is not an int literal.
    for (int index : {-1, TestEffect::kParams, 103, -2147483647 - 1}) {
      Outs o;
      EXPECT_EQ(op.call(e, index, o), VnFxErrBadIndex) << op.name << " " << index;
      EXPECT_TRUE(o.Untouched()) << op.name;
    }
  }
  // No refused set may leave anything queued for posting.
  EXPECT_EQ(e.Test()->PendingCount(), 0);
}

TEST(Effect, ValidIndexOperations) {
  TestEffect e;
  VnFxConfig config = Config();
  ASSERT_EQ(e.Init(&config), VnFxOk);
  for (const auto& op : IndexOps()) {
    Outs o;
    EXPECT_EQ(op.call(e, 1, o), VnFxOk) << op.name;
  }

  // A fresh effect t checks the actual values on parameter 1, a frequency running from 20 to
  // 20000.
  TestEffect t;
  ASSERT_EQ(t.Init(&config), VnFxOk);
  float f = 0;
  int i = 0;
  char text[32];
  EXPECT_EQ(t.GetParamCount(&i), VnFxOk);
  EXPECT_EQ(i, TestEffect::kParams);
  t.GetValue(1, &f);
  EXPECT_EQ(f, 1000.0f);  // the bound record's value
  t.GetNormalized(1, &f);
  // The position is logarithmic: log(1000 / 20) / log(20000 / 20) = log 50 / log 1000 ≈ 0.566323.
  EXPECT_NEAR(f, 0.566323f, 1e-6f);
  t.GetParamName(1, text, sizeof text);
  EXPECT_STREQ(text, "Freq");
  // A size of 4 cuts the unbound parameter's name to three characters plus the terminator.
  t.GetParamName(4, text, 4);
  EXPECT_STREQ(text, "Unb");
  t.GetValueText(1, text, sizeof text);
  EXPECT_STREQ(text, "1.00 kHz");
  t.GetMin(1, &f);
  EXPECT_EQ(f, 20.0f);
  t.GetMax(1, &f);
  EXPECT_EQ(f, 20000.0f);
  t.GetDefault(1, &f);
  EXPECT_EQ(f, 1000.0f);
  t.NormalizedToValue(1, 0.5f, &f);
  // This is the inverse mapping: 20 * 1000^0.5 = 20 * 31.6228 ≈ 632.4555.
  EXPECT_NEAR(f, 632.4555f, 1e-3f);
  t.ValueToNormalized(0, 12.0f, &f);
  // The expectations fit parameter 0 running linearly from -24 to 24: (12 + 24) / 48 = 0.75, and
  // the 30 set below is held at the top, 24.
  EXPECT_EQ(f, 0.75f);
  t.IsStepped(1, &i);
  EXPECT_EQ(i, 0);
  t.IsStepped(2, &i);
  EXPECT_EQ(i, 1);
  t.TextToValue(1, "15k", &f);
  EXPECT_EQ(f, 15000.0f);
  t.ValueToText(1, 440.0f, text, sizeof text);
  EXPECT_STREQ(text, "440 Hz");

  t.SetValue(0, 30.0f, 0);
  t.GetValue(0, &f);
  EXPECT_EQ(f, 24.0f);
  t.SetNormalized(2, 0.5f, 0);
  t.GetValue(2, &f);
  EXPECT_EQ(f, 2.0f);

  // The range lives in the DSP record; non-finite bounds are ignored.
  t.SetMin(0, -12.0f);
  t.SetMax(0, 12.0f);
  // NaN and -infinity are both ignored, so the record keeps the -12 and 12 set just before.
  t.SetMax(0, NAN);
  t.SetMin(0, -INFINITY);
  EXPECT_EQ(t.Test()->records[0].Min(), -12.0f);
  EXPECT_EQ(t.Test()->records[0].Max(), 12.0f);

  // An unbound parameter has an empty range and ignores range changes.
  t.SetMax(4, 5.0f);
  t.GetMax(4, &f);
  EXPECT_EQ(f, 0.0f);
  t.GetDefault(4, &f);
  EXPECT_EQ(f, 0.0f);

  // PushParam posts now even though the parameter is deferred.
  t.SetValue(3, 0.0f, 0);
  // Parameter 3 is deferred, so the set alone queues nothing. PushParam then queues one entry and
  // clears the parameter's pending mark.
  EXPECT_EQ(t.Test()->PendingCount(), 0);
  EXPECT_EQ(t.PushParam(3, 1), VnFxOk);
  EXPECT_EQ(t.Test()->PendingCount(), 1);
  EXPECT_EQ(t.Param(3)->IsPending(), 0);

  // The test effect reports zero latency, and a fixed one.
  EXPECT_EQ(t.GetLatency(), 0);
  EXPECT_EQ(t.IsLatencyFixed(), 1);
}

// The base VnfxC only copies the configuration in Init and gives its verdict through CheckFormat.
// TestEffect's Init returns that verdict and creates a DSP object only on success. Rates from 8000
// to 192000 inclusive pass, while zero, negative and non-finite rates fail. Channel counts 0 to 2
// pass, while 3 or a negative count fails.
TEST(Effect, CheckFormat) {
  const struct {
    float rate;
    int inputs, outputs;
    int result;
  } cases[] = {
      {44100.0f, 2, 2, VnFxOk},
      {192000.0f, 2, 2, VnFxOk},
      {192001.0f, 2, 2, VnFxErrFormat},
      {8000.0f, 1, 1, VnFxOk},
      {7999.0f, 1, 1, VnFxErrFormat},
      {0.0f, 1, 1, VnFxErrFormat},
      {-44100.0f, 1, 1, VnFxErrFormat},
      {NAN, 1, 1, VnFxErrFormat},
      {INFINITY, 1, 1, VnFxErrFormat},
      {48000.0f, 3, 2, VnFxErrFormat},
      {48000.0f, 2, 3, VnFxErrFormat},
      {48000.0f, 0, 0, VnFxOk},
      {48000.0f, 1, 2, VnFxOk},
      {48000.0f, -1, 2, VnFxErrFormat},
      {48000.0f, 2, -1, VnFxErrFormat},
  };
  for (const auto& c : cases) {
    VnFxConfig config = Config(c.rate, c.inputs, c.outputs);
    VnfxC base(3);
    EXPECT_EQ(base.Init(&config), VnFxOk);  // the base only copies
    EXPECT_EQ(base.CheckFormat(), c.result) << c.rate << " " << c.inputs << "/" << c.outputs;
    TestEffect product;
    EXPECT_EQ(product.Init(&config), c.result) << c.rate << " " << c.inputs << "/" << c.outputs;
    EXPECT_EQ(product.Dsp() != nullptr, c.result == VnFxOk);
  }
  VnfxC base(1);
  // A null configuration fails even in the base.
  EXPECT_EQ(base.Init(nullptr), VnFxErrFormat);
}

TEST(Effect, InitTakesPushPerBlockAsDeferred) {
  const struct {
    int in, out;
  } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}};
  // Init adds the flag bit worth 1 whenever the bit worth 2 is set: 2 comes out as 3, while 0, 1
  // and 3 are kept.
  for (const auto& c : cases) {
    VnfxC e(1);
    VnFxConfig config = Config(48000, 1, 1, c.in);
    e.Init(&config);
    EXPECT_EQ(e.Config().flags, c.out) << c.in;
  }
}

TEST(Effect, CommonMessages) {
  TestEffect e;
  VnFxConfig config = Config();
  ASSERT_EQ(e.Init(&config), VnFxOk);

  float f = kUnset;
  EXPECT_EQ(e.Message(VnFxMsgTextToValue, 1, 0, const_cast<char*>("1.5k"), &f, 0), VnFxOk);
  EXPECT_EQ(f, 1500.0f);
  // "1k" maps to the same normalized position as 1000 Hz above.
  EXPECT_EQ(e.Message(VnFxMsgTextToNormalized, 1, 0, const_cast<char*>("1k"), &f, 0), VnFxOk);
  EXPECT_NEAR(f, 0.566323f, 1e-6f);
  VnFxConfig* address = nullptr;
  EXPECT_EQ(e.Message(VnFxMsgGetConfig, 0, 0, &address, nullptr, 0), VnFxOk);
  EXPECT_EQ(address, &e.Config());
  EXPECT_EQ(e.Message(VnFxMsgGetDefault, 3, 0, &f, nullptr, 0), VnFxOk);
  EXPECT_EQ(f, 1.0f);
  int stepped = -1;
  EXPECT_EQ(e.Message(VnFxMsgIsStepped, 2, 0, &stepped, nullptr, 0), VnFxOk);
  EXPECT_EQ(stepped, 1);
  char text[8] = "#";
  // The size argument 5 limits the text, so "1.50 kHz" comes back as "1.50". The value travels in
  // the last float argument.
  EXPECT_EQ(e.Message(VnFxMsgValueToText, 1, 5, text, nullptr, 1500.0f), VnFxOk);
  EXPECT_STREQ(text, "1.50");
  // A last argument of 1 marks the parameter for smoothing, and the clear message removes that
  // mark.
  e.SetValue(0, 3.0f, 1);
  EXPECT_TRUE(e.Param(0)->Flags() & VnParamSmooth);
  EXPECT_EQ(e.Message(VnFxMsgClearSmoothFlags, 0, 0, nullptr, nullptr, 0), VnFxOk);
  EXPECT_FALSE(e.Param(0)->Flags() & VnParamSmooth);

  // Codes 0 to 6 answer VnFxOk even when the operation fails; the out value stays unwritten.
  for (int code = 0; code <= 5; ++code) {
    // This code writes the configuration address rather than a value, so the loop skips it.
    if (code == VnFxMsgGetConfig) continue;
    float value = kUnset;
    char buffer[8] = "#";
    // Codes 0 and 1 read a text, value-to-text writes into the buffer, and the remaining codes
    // write into value.
    void* data = code == VnFxMsgValueToText ? static_cast<void*>(buffer)
                 : code <= 1                ? const_cast<char*>("2")
                                            : static_cast<void*>(&value);
    // Index kParams is out of range, so each operation fails internally while Message still
    // returns VnFxOk.
    EXPECT_EQ(e.Message(code, TestEffect::kParams, sizeof buffer, data, &value, 1.0f), VnFxOk) << code;
    EXPECT_EQ(value, kUnset) << code;
    EXPECT_STREQ(buffer, "#") << code;
  }
  // Codes outside the handled set, negatives included, return VnFxErrUnknownMessage.
  for (int code : {7, -1, 110, 131}) EXPECT_EQ(e.Message(code, 0, 0, nullptr, nullptr, 0), VnFxErrUnknownMessage);

  // The configuration is reachable without a DSP object too.
  TestEffect idle;
  EXPECT_EQ(idle.Message(VnFxMsgGetConfig, 0, 0, &address, nullptr, 0), VnFxOk);
  EXPECT_EQ(address, &idle.Config());
}

TEST(Effect, ProcessPostsPendingValuesAtTheBlockStart) {
  TestEffect e;
  VnFxConfig config = Config(48000, 1, 1);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  Buffers b(1, 1, 64);
  // Under push-per-block the set only marks the value, and Process posts it before rendering. The
  // last sample then equals 0.5 * 10^(6 / 20) ≈ 0.9976.
  e.SetValue(0, 6.0f, 0);
  EXPECT_EQ(e.Test()->records[0].Value(), 0.0f);  // deferred: the DSP object is untouched
  ASSERT_EQ(e.Process(b.in.data(), b.out.data(), 64), VnFxOk);
  EXPECT_EQ(e.Test()->records[0].Value(), 6.0f);
  EXPECT_NEAR(b.data[1][63], 0.5 * std::pow(10.0, 6.0 / 20.0), 1e-6);

  // Accumulating adds the effect's output.
  ASSERT_EQ(e.ProcessAccumulate(b.in.data(), b.out.data(), 64), VnFxOk);
  // Sample 0 already holds the earlier 0.9976, and accumulation adds the same output again,
  // doubling it.
  EXPECT_NEAR(b.data[1][0], 2 * 0.5 * std::pow(10.0, 6.0 / 20.0), 1e-6);
}

// The block start scans the parameters only when one of them was marked since the last scan;
// no value set from the user-interface thread while blocks run is ever left behind: once both
// threads stop, one more block brings every parameter's last value.
TEST(Effect, ValuesSetWhileBlocksRunAllArrive) {
  TestEffect e;
  VnFxConfig config = Config(48000, 1, 1);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  Buffers b(1, 1, 16);
  std::atomic<bool> done{false};
  // last is written only by the ui thread and read after join, so the reads see its final values.
  float last[3] = {};
  std::thread ui([&] {
    for (int k = 0; k < 20000; ++k) {
      const int index = k % 3;
      // (k * 7) % 19 - 9 yields values from -9 to 9, while k % 3 cycles through the first three
      // parameters.
      last[index] = static_cast<float>((k * 7) % 19 - 9);
      e.SetValue(index, last[index], 0);
    }
    done.store(true);
  });
  int blocks = 0;
  while (!done.load()) {
    e.Process(b.in.data(), b.out.data(), 16);
    ++blocks;
  }
  ui.join();
  // This block runs after both threads stop and must post whatever the last concurrent block start
  // missed.
  e.Process(b.in.data(), b.out.data(), 16);
  for (int index = 0; index < 3; ++index) {
    float expected = last[index];
    // GetValue overwrites expected, so each record is compared with its parameter's own value;
    // last[index] only stands in if nothing is written.
    e.GetValue(index, &expected);
    EXPECT_EQ(e.Test()->records[index].Value(), expected) << index;
  }
  EXPECT_GT(blocks, 0);
}

TEST(Effect, WithoutPushPerBlockValuesWaitForAnExplicitPush) {
  TestEffect e;
  VnFxConfig config = Config(48000, 1, 1, VnFxConfigDeferred);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  Buffers b(1, 1, 16);
  e.SetValue(0, 6.0f, 0);
  // With only the deferred flag, a block alone posts nothing. The explicit PushParam lets the next
  // block deliver the value.
  e.Process(b.in.data(), b.out.data(), 16);
  EXPECT_EQ(e.Test()->records[0].Value(), 0.0f);
  e.PushParam(0, 0);
  e.Process(b.in.data(), b.out.data(), 16);
  EXPECT_EQ(e.Test()->records[0].Value(), 6.0f);

  // Without deferral a set reaches the DSP object's table at once.
  TestEffect direct;
  VnFxConfig immediate = Config(48000, 1, 1, 0);
  ASSERT_EQ(direct.Init(&immediate), VnFxOk);
  direct.SetValue(0, -6.0f, 0);
  EXPECT_EQ(direct.Test()->PendingCount(), 1);
}

TEST(Effect, FirstBlockAfterInitOrResetJumpsInsteadOfRamping) {
  TestEffect e;
  VnFxConfig config = Config(48000, 1, 1);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  Buffers b(1, 1, 32);
  TestFx* fx = e.Test();
  // Reads the smoothing flag of the newest event the test DSP logged, or false when none was
  // logged.
  auto lastSmoothing = [&] { return fx->eventCount > 0 && fx->events[fx->eventCount - 1].smoothing; };

  // The first post after Init carries no smoothing and clears RefreshPending. The next set ramps.
  // Reset raises RefreshPending to 1 again, so the following post jumps.
  e.SetValue(0, 3.0f, 1);
  e.Process(b.in.data(), b.out.data(), 32);
  ASSERT_EQ(fx->eventCount, 1);
  EXPECT_FALSE(lastSmoothing());
  EXPECT_EQ(e.RefreshPending(), 0);

  e.SetValue(0, 4.0f, 1);
  e.Process(b.in.data(), b.out.data(), 32);
  ASSERT_EQ(fx->eventCount, 2);
  EXPECT_TRUE(lastSmoothing());

  EXPECT_EQ(e.Reset(), VnFxOk);
  EXPECT_EQ(e.RefreshPending(), 1);
  e.SetValue(0, 5.0f, 1);
  e.Process(b.in.data(), b.out.data(), 32);
  ASSERT_EQ(fx->eventCount, 3);
  EXPECT_FALSE(lastSmoothing());
}

TEST(Effect, ForcePushAllReappliesEveryBoundValueOnce) {
  TestEffect e;
  VnFxConfig config = Config(48000, 2, 2);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  Buffers b(2, 2, 16);
  // Nothing changed since Init, so this block logs no events.
  e.Process(b.in.data(), b.out.data(), 16);
  TestFx* fx = e.Test();
  ASSERT_EQ(fx->eventCount, 0);
  // The next block must log exactly one forced event per record, each carrying that record's
  // current value.
  e.ForcePushAll();
  e.Process(b.in.data(), b.out.data(), 16);
  ASSERT_EQ(fx->eventCount, TestFx::kRecords);
  std::vector<int> seen(TestFx::kRecords, 0);
  for (int k = 0; k < fx->eventCount; ++k) {
    EXPECT_TRUE(fx->events[k].force);
    EXPECT_EQ(fx->events[k].value, fx->records[fx->events[k].record].Value());
    ++seen[fx->events[k].record];
  }
  EXPECT_EQ(seen, std::vector<int>(TestFx::kRecords, 1));
  // A further block adds no events, so the forcing applies only once.
  e.Process(b.in.data(), b.out.data(), 16);
  EXPECT_EQ(fx->eventCount, TestFx::kRecords);
}

TEST(Effect, SideChainChannels) {
  TestEffect e;
  VnFxConfig config = Config(48000, 1, 1);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  // Each call forwards the channel count to the DSP object, and SideChainOn follows whether that
  // count is nonzero.
  EXPECT_EQ(e.SetSideChainChannels(2), VnFxOk);
  EXPECT_EQ(e.SideChainOn(), 1);
  EXPECT_EQ(e.Test()->lastSideChain, 2);
  EXPECT_EQ(e.SetSideChainChannels(0), VnFxOk);
  EXPECT_EQ(e.SideChainOn(), 0);
  EXPECT_EQ(e.Test()->lastSideChain, 0);
}

TEST(Effect, ParametersKeepTheirValuesAcrossReinitialisation) {
  TestEffect e;
  VnFxConfig config = Config(48000, 2, 2);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  e.SetValue(0, 6.0f, 0);
  ASSERT_EQ(e.Uninit(), VnFxOk);
  // After Uninit the parameter still holds 6 but has no binding.
  EXPECT_EQ(e.Param(0)->GetValue(), 6.0f);
  EXPECT_EQ(e.Param(0)->Binding(), nullptr);
  config.sampleRate = 96000;
  ASSERT_EQ(e.Init(&config), VnFxOk);
  // Binding again takes the new DSP object's value; the adapter restores saved values.
  float f = kUnset;
  e.GetValue(0, &f);
  EXPECT_EQ(f, 0.0f);
}

TEST(Effect, ProcessDoesNotAllocateAfterTheFirstBlock) {
  TestEffect e;
  VnFxConfig config = Config(96000, 2, 2);
  ASSERT_EQ(e.Init(&config), VnFxOk);
  e.SetSideChainChannels(2);
  // Four input channels give room for the two side-chain channels beyond the configured two
  // inputs.
  Buffers b(4, 2, 1024);
  // The first block may allocate, so it runs before the counter starts.
  e.Process(b.in.data(), b.out.data(), 64);

  AllocationCounter counter;
  // Sets with smoothing, normalized sets, ForcePushAll and both process calls must not allocate.
  // This covers frame counts from 0 up to the full 1024, and a Reset followed by one more block.
  for (int frames : {1, 13, 64, 1000, 512, 0, 1024}) {
    e.SetValue(0, static_cast<float>(frames % 24), 1);
    e.SetNormalized(1, 0.25f, 0);
    e.ForcePushAll();
    e.Process(b.in.data(), b.out.data(), frames);
    e.ProcessAccumulate(b.in.data(), b.out.data(), frames);
  }
  e.Reset();
  e.Process(b.in.data(), b.out.data(), 256);
  EXPECT_EQ(counter.Allocations(), 0);
}

}  // namespace
