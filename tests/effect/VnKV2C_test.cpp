/*
 * Tests the VnKV2C effect from end to end. It covers Init and format refusal, how each parameter
 * binds to the strip's records, and whether level, filters, side chain and bypass reach the audio.
 * It also compares reported latency with where an impulse lands, and checks the meter, curve and
 * analyser messages. The KV2CTest fixture owns one effect: tests call Open, usually LoadDefaults
 * to apply factory row 0 without ramps, then Set and Run, which feeds whole signals through
 * Process in fixed-size blocks. Allocation hooks and an allocation counter check that a failing
 * Init leaves nothing behind and that processing allocates nothing.
 */
#include "effect/VnKV2C.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "common/VnValueType.h"
#include "common/util/VnAlloc.h"
#include "common/util/VnGlobals.h"
#include "effect/KV2Fx.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/KvParamTable.h"
#include "effect/VnKV2Message.h"
#include "effect/VnMeterReading.h"
#include "effect/VnRtaConfig.h"
#include "effect/dsp/DynFx.h"
#include "effect/dsp/FxAlloc.h"
#include "effect/dsp/VnDynCurve.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDesktop.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The level meters write this floor when they have no new peak, and the tests compare against it
// exactly.
constexpr float kFloorDb = -144.0f;

// Defaults to stereo in and out with push-per-block; under that flag the first test expects every
// parameter to carry VnParamDeferred, and with flags 0 none may.
VnFxConfig MakeConfig(float rate, int inputs = 2, int outputs = 2, int flags = VnFxConfigPushPerBlock) {
  return VnFxConfig{rate, inputs, outputs, flags};
}

// Gain ratio to decibels: 0.5 gives about -6.02 dB, 0.01 gives -40 dB, and a zero gain gives minus
// infinity.
double Db(double gain) { return 20.0 * std::log10(gain); }

class KV2CTest : public DesktopTest {
 protected:
  // Some tests change the global gHostKind, so it is put back to the VST kind before the base
  // fixture tears down.
  void TearDown() override {
    gHostKind = kHostVst;
    DesktopTest::TearDown();
  }

  // A failed ASSERT here returns only from this helper, so the calling test goes on after a
  // refused Init.
  void Open(float rate, int inputs = 2, int outputs = 2) {
    const VnFxConfig config = MakeConfig(rate, inputs, outputs);
    ASSERT_EQ(fx.Init(&config), VnFxOk);
  }

  // The values every instance starts with: factory row 0, set without ramps.
  void LoadDefaults() {
    // Row 0 must hold at least kKvParamCount values; the index is streamed so a refused value
    // names its parameter.
    const float* row = gKelvarineDesc.factoryPresets[0].values;
    for (int i = 0; i < kKvParamCount; ++i) ASSERT_EQ(fx.SetValue(i, row[i], 0), VnFxOk) << i;
  }

  // Unramped set that, on failure, stops only this helper and reports the index.
  void Set(int index, float value) { ASSERT_EQ(fx.SetValue(index, value, 0), VnFxOk) << index; }

  // Runs the whole signal through the effect in blocks of `block` frames.
  std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& in, int block = 256) {
    // Every input channel is taken to be as long as the first, which sets the frame count for the
    // whole run.
    const int channels = static_cast<int>(in.size());
    const int frames = static_cast<int>(in[0].size());
    // One output vector per configured output channel, each as long as the input.
    std::vector<std::vector<float>> out(static_cast<size_t>(fx.Config().numOutputs), std::vector<float>(in[0].size()));
    for (int pos = 0; pos < frames; pos += block) {
      // The last block may be short: 9600 frames in 256-frame blocks gives 37 full blocks and one
      // of 128.
      const int n = std::min(block, frames - pos);
      // Room for four channels, the most any test feeds: two main inputs plus two side-chain
      // inputs.
      float* inPtr[4] = {};
      float* outPtr[4] = {};
      // Process takes non-const pointers, so the caller's const input is cast; each pointer is
      // advanced to the block start.
      for (int c = 0; c < channels; ++c) inPtr[c] = const_cast<float*>(in[c].data()) + pos;
      for (size_t c = 0; c < out.size(); ++c) outPtr[c] = out[c].data() + pos;
      EXPECT_EQ(fx.Process(inPtr, outPtr, n), VnFxOk);
    }
    return out;
  }

  std::vector<std::vector<float>> Silence(int frames) {
    // One silent channel per configured input, so the result can be passed straight to Run.
    return std::vector<std::vector<float>>(static_cast<size_t>(fx.Config().numInputs),
                                           std::vector<float>(static_cast<size_t>(frames)));
  }

  // One channel per amplitude, in order, all starting at phase 0 and timed by the effect's
  // configured rate, so the fixture must be opened first.
  std::vector<std::vector<float>> Sine(double hz, int frames, std::vector<double> amplitudes) {
    std::vector<std::vector<float>> in;
    for (double a : amplitudes) {
      std::vector<float> x(static_cast<size_t>(frames));
      for (int i = 0; i < frames; ++i)
        x[i] = static_cast<float>(a * std::sin(2.0 * kPi * hz * i / fx.Config().sampleRate));
      in.push_back(x);
    }
    return in;
  }

  VnKV2C fx;
};

// Largest absolute sample from index from onwards; tests pass half the length so that filter and
// envelope settling is left out.
double PeakOf(const std::vector<float>& x, size_t from) {
  double peak = 0.0;
  for (size_t i = from; i < x.size(); ++i) peak = std::max(peak, static_cast<double>(std::fabs(x[i])));
  return peak;
}

// ---- Initialisation and parameters ----

TEST_F(KV2CTest, InitExposesEveryParameterWithItsNameFlagsRangeAndDspDefault) {
  Open(44100.0f);
  int count = 0;
  ASSERT_EQ(fx.GetParamCount(&count), VnFxOk);
  // 103 is the table's size, the same count kKvParamCount bounds in the loop.
  EXPECT_EQ(count, 103);
  for (int i = 0; i < kKvParamCount; ++i) {
    const KvParamSpec& spec = gKvParams[i];
    char name[64];
    ASSERT_EQ(fx.GetParamName(i, name, sizeof name), VnFxOk);
    EXPECT_STREQ(name, spec.name) << i;
    // With MakeConfig's default flags, each parameter gets VnParamDeferred on top of its table
    // flags.
    EXPECT_EQ(fx.Param(i)->Flags(), spec.flags | VnParamDeferred) << i;
    EXPECT_EQ(fx.Param(i)->Type(), spec.type) << i;
    // Range and default come from the bound record, so they show which record that is.
    float min = 0, max = 0, def = 0, value = 0;
    fx.GetMin(i, &min);
    fx.GetMax(i, &max);
    fx.GetDefault(i, &def);
    // Before any SetValue, the value read back is the record's DSP default.
    fx.GetValue(i, &value);
    EXPECT_EQ(min, spec.minValue) << name;
    EXPECT_EQ(max, spec.maxValue) << name;
    EXPECT_EQ(def, spec.dspDefault) << name;
    EXPECT_EQ(value, spec.dspDefault) << name;
  }
  // Zero means latency is not fixed; the latency tests show it follows the look-ahead and limiter
  // settings.
  EXPECT_EQ(fx.IsLatencyFixed(), 0);
}

TEST_F(KV2CTest, ParametersDriveTheRecordsOfTheirOwnName) {
  Open(48000.0f);
  // Open must have built the strip, because the binding checks compare against its record
  // addresses.
  KV2Fx* strip = fx.Strip();
  ASSERT_NE(strip, nullptr);
  // Strip-level records: the band limits' Enable and Freq are stored the other way round.
  const struct {
    int param;
    int record;
  } stripCases[] = {{kKvEqPrePost, 51}, {kKvEqGain, 52},      {kKvEqEnable, 50},      {kKvBwLoEnable, 96},
                    {kKvBwLoFreq, 95},  {kKvBwHiEnable, 98},  {kKvBwHiFreq, 97},      {kKvOutputLevel, 99},
                    {kKvEnable, 100},   {kKvLimiterEnable, 101}, {kKvMasBus, 102},    {KvBandIndex(1, kBandEnable), 0},
                    {KvBandIndex(7, kBandWidth), 33}, {KvBandIndex(10, kBandHeight), 49}};
  // Pointer equality: the parameter is bound to that exact record of the strip.
  for (const auto& c : stripCases) EXPECT_EQ(fx.Param(c.param)->Binding(), &strip->Record(c.record)) << c.param;

  // The same fourteen dynamics parameters repeat in each section, and each is bound to the DynFx
  // slot of the same meaning.
  const struct {
    KvDynParam param;
    DynFx::Binding binding;
  } sectionCases[] = {
      {kDynEnable, DynFx::kEnable},   {kDynKnee, DynFx::kKnee},         {kDynThresh, DynFx::kThresh},
      {kDynRatio, DynFx::kRatio},     {kDynGain, DynFx::kGain},         {kDynAttack, DynFx::kAttack},
      {kDynRelease, DynFx::kRelease}, {kDynMode, DynFx::kMode},         {kDynLook, DynFx::kLook},
      {kDynScMode, DynFx::kScMode},   {kDynScMon, DynFx::kScMon},       {kDynScEqType, DynFx::kScEqType},
      {kDynScEqFreq, DynFx::kScEqFreq}, {kDynScEqWidth, DynFx::kScEqWidth},
  };
  const KvDynSection sections[] = {kKvGate, kKvComp1, kKvComp2};
  // Section s of the strip matches sections[s]: 0 is Gate, 1 is Comp1, 2 is Comp2.
  for (int s = 0; s < 3; ++s)
    for (const auto& c : sectionCases)
      EXPECT_EQ(fx.Param(KvDynIndex(sections[s], c.param))->Binding(), &strip->Section(s).Param(c.binding))
          << s << " " << c.param;
}

TEST_F(KV2CTest, WithoutDeferredPushesTheParametersPostAtOnce) {
  // Flags 0 drops push-per-block, and then no parameter may carry the deferred bit.
  const VnFxConfig config = MakeConfig(44100.0f, 2, 2, 0);
  ASSERT_EQ(fx.Init(&config), VnFxOk);
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(fx.Param(i)->Flags() & VnParamDeferred, 0) << i;
}

TEST_F(KV2CTest, OutputLevelAndBandLimitReachTheSignal) {
  Open(48000.0f);
  LoadDefaults();
  Set(kKvOutputLevel, -6.0f);
  Set(kKvLimiterEnable, 0.0f);
  // 0.2 s at 48 kHz, of which only the second half is measured.
  const int frames = 9600;
  auto out = Run(Sine(1000.0, frames, {0.5, 0.5}));
  // -6 dB on a 0.5 peak leaves about 0.25, so the ratio to 0.5 reads about -6 dB.
  EXPECT_NEAR(Db(PeakOf(out[0], frames / 2) / 0.5), -6.0, 0.05);
  EXPECT_NEAR(Db(PeakOf(out[1], frames / 2) / 0.5), -6.0, 0.05);

  // "BW Lo" low-pass at 1 kHz: a 10 kHz tone almost disappears.
  Set(kKvOutputLevel, 0.0f);
  Set(kKvBwLoFreq, 1000.0f);
  Set(kKvBwLoEnable, 1.0f);
  // 10 kHz sits a decade above the 1 kHz cutoff, and the peak must fall more than 40 dB below the
  // input.
  out = Run(Sine(10000.0, frames, {0.5, 0.5}));
  EXPECT_LT(Db(PeakOf(out[0], frames / 2) / 0.5), -40.0);
}

TEST_F(KV2CTest, AnExternalSideChainReachesTheCompressorThroughTheEffect) {
  Open(48000.0f);
  LoadDefaults();
  // Adding a KvDynParam to the section base gives the same index that KvDynIndex does.
  const int comp1 = kKvComp1;
  Set(comp1 + kDynEnable, 1.0f);
  Set(comp1 + kDynMode, kModeClean);
  Set(comp1 + kDynKnee, kKneeHard);
  Set(comp1 + kDynThresh, -30.0f);
  Set(comp1 + kDynRatio, 10.0f);
  Set(comp1 + kDynScMode, kScExEq);
  Set(comp1 + kDynScEqFreq, 1000.0f);  // the side-chain band-pass centred on the tone
  const int frames = 19200;
  // Main signal 10 dB under the threshold, side chain 30 dB over it.
  auto in = Sine(1000.0, frames, {0.01, 0.01, 1.0, 1.0});
  // Reference for the reduction: the main input's peak in dB, -40.
  const double mainDb = Db(0.01);
  const struct {
    int sideChannels;
    double minReductionDb, maxReductionDb;
  } cases[] = {
      {0, -0.5, 0.5},    // no external input: the section's own input, under the threshold
      {2, 26.5, 27.5},  // (0 - (-30)) * (1 - 1/10) = 27 dB
  };
  for (const auto& c : cases) {
    // The side-chain channel count changes between cases, and Reset makes each case start from a
    // cleared state.
    ASSERT_EQ(fx.SetSideChainChannels(c.sideChannels), VnFxOk);
    fx.Reset();
    std::vector<std::vector<float>> feed(in.begin(), in.begin() + 2 + c.sideChannels);
    auto out = Run(feed);
    for (int ch = 0; ch < 2; ++ch) {
      // Positive when the output is quieter than the main input; with 27 dB of reduction the
      // output peak sits near -67 dB.
      const double reduction = mainDb - Db(PeakOf(out[ch], frames / 2));
      EXPECT_GT(reduction, c.minReductionDb) << c.sideChannels;
      EXPECT_LT(reduction, c.maxReductionDb) << c.sideChannels;
    }
  }
}

TEST_F(KV2CTest, ABypassedBandIsOutOfTheSignalExactlyLikeAnOffBand) {
  Open(48000.0f);
  LoadDefaults();
  Set(kKvLimiterEnable, 0.0f);
  // Band 2 becomes a 12 dB parametric boost centred on the 1 kHz tone.
  Set(KvBandIndex(2, kBandType), kEqParametric);
  Set(KvBandIndex(2, kBandFreq), 1000.0f);
  Set(KvBandIndex(2, kBandHeight), 12.0f);
  const int frames = 9600;
  const auto in = Sine(1000.0, frames, {0.1, 0.1});
  std::vector<std::vector<float>> outs[3];
  // Each state value also indexes outs, so On, Bypass and Off must be 0 to 2 in some order.
  for (int state : {kBandOn, kBandBypass, kBandOff}) {
    Set(KvBandIndex(2, kBandEnable), static_cast<float>(state));
    // Reset between runs so filter memory from the previous state cannot carry into the next
    // output.
    fx.Reset();
    outs[state] = Run(in);
  }
  EXPECT_NEAR(Db(PeakOf(outs[kBandOn][0], frames / 2) / 0.1), 12.0, 0.1);
  EXPECT_NEAR(Db(PeakOf(outs[kBandOff][0], frames / 2) / 0.1), 0.0, 0.05);
  // Whole-vector equality: every sample of the bypassed run matches the off run exactly.
  EXPECT_EQ(outs[kBandBypass], outs[kBandOff]);
}

TEST_F(KV2CTest, BandTypeSetsTheWidthUnitsAndRangeThroughTheEffect) {
  Open(44100.0f);
  const int type = KvBandIndex(3, kBandType);
  const int width = KvBandIndex(3, kBandWidth);
  const struct {
    int hostKind;
    float typeValue;
    const VnValueType* units;
    float min, max;
  } cases[] = {
      {kHostVst, 9.0f, &gVtQ, 0.5f, 5.0f},
      {kHostVst, 0.0f, &gVtOctaves, 0.01f, 5.0f},
      {kHostVst, 3.7f, &gVtQ, 0.70710677f, 1.4142135f},
      {kHostVst, 42.0f, &gVtQ, 0.5f, 5.0f},  // clamped to 10, a resonant shelf
      {kHostDirectX, 4.0f, &gVtQ, 0.70710677f, 1.4142135f},
      {kHostVst, 6.0f, &gVtOctaves, 0.01f, 5.0f},
      {kHostProTools, 3.0f, &gVtQ, 0.01f, 5.0f},  // Pro Tools keeps the range
      {kHostProTools, 5.0f, &gVtOctaves, 0.01f, 5.0f},
  };
  for (const auto& c : cases) {
    // The width rule reads the global host kind, so it is set before each type change and restored
    // in TearDown.
    gHostKind = c.hostKind;
    EXPECT_EQ(fx.SetValue(type, c.typeValue, 0), VnFxOk);
    float min = 0, max = 0;
    fx.GetMin(width, &min);
    fx.GetMax(width, &max);
    // Units are compared by pointer to the shared value-type objects.
    EXPECT_EQ(fx.Param(width)->Type(), c.units) << c.typeValue;
    EXPECT_EQ(min, c.min) << c.typeValue;
    EXPECT_EQ(max, c.max) << c.typeValue;
  }
  // The value texts hosts see.
  gHostKind = kHostVst;
  char text[32];
  const struct {
    int index;
    float value;
    const char* text;
  } texts[] = {{KvBandIndex(2, kBandFreq), 1500.0f, "1.50 kHz"},
               {KvBandIndex(2, kBandFreq), 12500.0f, "12.5 kHz"},
               {KvBandIndex(1, kBandType), 7.0f, "\x04 Notch"}};  // hosts get the glyph byte too
  for (const auto& t : texts) {
    Set(t.index, t.value);
    // The expected texts must fit the 32-byte buffer with their terminator.
    ASSERT_EQ(fx.GetValueText(t.index, text, sizeof text), VnFxOk);
    EXPECT_STREQ(text, t.text);
  }
}

TEST_F(KV2CTest, RefusedFormatsBuildNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Refused: three inputs, three outputs, rates just past 192000 and just under 8000, and a NaN
  // rate.
  const VnFxConfig cases[] = {MakeConfig(44100.0f, 3, 2), MakeConfig(44100.0f, 2, 3), MakeConfig(192001.0f),
                              MakeConfig(7999.0f), MakeConfig(nan)};
  for (const VnFxConfig& config : cases) {
    Open(44100.0f);  // a good strip first: a refused format must not keep it
    EXPECT_EQ(fx.Init(&config), VnFxErrFormat) << config.sampleRate;
    // The refusal also drops the strip Open built: there is no DSP object, parameter reads answer
    // NoDsp and latency reads 0.
    EXPECT_EQ(fx.Dsp(), nullptr);
    float value = 0;
    EXPECT_EQ(fx.GetValue(0, &value), VnFxErrNoDsp);
    EXPECT_EQ(fx.GetLatency(), 0);
  }
  // 192000 itself is accepted, so the upper rate bound is inclusive.
  Open(192000.0f);
  EXPECT_NE(fx.Dsp(), nullptr);
}

// Fails the nth allocation (counting from 0) of any of the allocators the DSP objects use.
struct FailingAllocators {
  // -1 never equals zero at the post-decrement, so it counts calls without failing any.
  static inline int countdown = -1;
  static inline int calls = 0;
  // Call n, counting from 0, fails when countdown starts at n: with 2, calls 0 and 1 succeed and
  // call 2 returns null. Sizes of 0 or less get one byte.
  static void* Take(int size) {
    ++calls;
    if (countdown-- == 0) return nullptr;
    return std::malloc(static_cast<size_t>(size > 0 ? size : 1));
  }
  explicit FailingAllocators(int failAt) {
    countdown = failAt;
    calls = 0;
    // All four allocator hooks point here while the object lives, and the destructor clears them,
    // so leaving the scope ends the failures.
    gMemAllocHook = gBufAllocHook = gFxAllocHook = gFxAllocBufferHook = &Take;
  }
  ~FailingAllocators() { gMemAllocHook = gBufAllocHook = gFxAllocHook = gFxAllocBufferHook = nullptr; }
};

TEST_F(KV2CTest, AnAllocationFailureAnywhereInInitLeavesNoDspObjectAndNoLeak) {
  const VnFxConfig config = MakeConfig(48000.0f);
  // The first strip also builds the tables every strip shares; count a later one.
  ASSERT_EQ(fx.Init(&config), VnFxOk);
  int total = 0;
  {
    // Counting pass: with nothing failing, calls ends up as the number of allocations one Init
    // makes.
    FailingAllocators count(-1);
    ASSERT_EQ(fx.Init(&config), VnFxOk);
    total = FailingAllocators::calls;
  }
  // Over 100 allocations are expected, so the loop below has real work to cover.
  ASSERT_GT(total, 100);
  // Each allocation in Init is failed once, in a run of its own.
  for (int n = 0; n < total; ++n) {
    int result = VnFxOk;
    {
      FailingAllocators fail(n);
      result = fx.Init(&config);
    }
    // Any failed allocation makes Init answer NoDsp and leaves no DSP object, so value reads and
    // meter messages are refused too.
    EXPECT_EQ(result, VnFxErrNoDsp) << n;
    EXPECT_EQ(fx.Dsp(), nullptr) << n;
    float value = 0;
    EXPECT_EQ(fx.GetValue(0, &value), VnFxErrNoDsp);
    VnMeterReading reading{1, 2, 3};
    EXPECT_EQ(fx.Message(VnKV2MsgOutputMeter, 0, 0, &reading, nullptr, 0), VnFxErrNoDsp);
  }
  // And the effect still comes back.
  ASSERT_EQ(fx.Init(&config), VnFxOk);
  char name[32];
  // Parameter names survive all the failed inits.
  fx.GetParamName(KvDynIndex(kKvComp2, kDynScEqWidth), name, sizeof name);
  EXPECT_STREQ(name, "Comp2 SC EQ Width");
}

TEST_F(KV2CTest, ReinitAtAnotherRateKeepsTheParameterSetAndBuildsANewStrip) {
  Open(44100.0f);
  // A second Init at another rate and channel layout, mono in and stereo out, replaces the strip.
  Open(96000.0f, 1, 2);
  ASSERT_NE(fx.Strip(), nullptr);
  EXPECT_EQ(fx.Strip()->SampleRate(), 96000.0f);
  EXPECT_EQ(fx.Strip()->NumInputs(), 1);
  EXPECT_EQ(fx.Strip()->NumOutputs(), 2);
  char name[32];
  // Names still resolve after the rebuild, so the parameter set is kept.
  fx.GetParamName(KvBandIndex(10, kBandHeight), name, sizeof name);
  EXPECT_STREQ(name, "EQ10 Height");
}

TEST_F(KV2CTest, ProcessingAndMeterReadsAllocateNothing) {
  Open(44100.0f);
  LoadDefaults();
  auto in = Sine(440.0, 4096, {0.5, 0.5});
  // A first run outside the counter's scope, so that any allocations on the first Process are not
  // counted.
  auto out = Run(in);
  float* inPtr[2] = {in[0].data(), in[1].data()};
  float* outPtr[2] = {out[0].data(), out[1].data()};
  // Counts allocations from here until the check at the end.
  AllocationCounter counter;
  for (int i = 0; i < 8; ++i) {
    Set(KvDynIndex(kKvComp1, kDynEnable), static_cast<float>(i % 2));
    // smooth 1 asks for a ramped change, unlike Set.
    ASSERT_EQ(fx.SetValue(KvBandIndex(2, kBandHeight), static_cast<float>(i), 1), VnFxOk);
    // Uneven block sizes of 100 to 107 frames over the 4096-frame input; a partial last block is
    // skipped.
    for (int pos = 0; pos + 100 + i <= 4096; pos += 100 + i) ASSERT_EQ(fx.Process(inPtr, outPtr, 100 + i), VnFxOk);
    VnMeterReading reading{};
    fx.Message(VnKV2MsgOutputMeter, 0, 0, &reading, nullptr, 0);
    fx.Message(VnKV2MsgComp1GainMeter, 0, 0, &reading, nullptr, 0);
  }
  EXPECT_EQ(counter.Allocations(), 0);
}

// ---- Latency ----

// trunc(rate * ms / 1000) for look-ahead times that are whole or half milliseconds, in integers.
int DelayFrames(int rate, int halfMs) { return rate * halfMs / 2000; }

TEST_F(KV2CTest, ReportedLatencyIsWhereAnImpulseComesOut) {
  // Look index to milliseconds, doubled: 0, 1, 2 and 5 ms.
  const int lookHalfMs[4] = {0, 2, 4, 10};
  const struct {
    int enable[3];  // Gate, Comp1, Comp2
    int look[3];
    int limiter;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 0}, {{0, 0, 0}, {0, 0, 0}, 1}, {{1, 0, 0}, {1, 0, 0}, 1},
      {{0, 1, 0}, {0, 3, 0}, 1}, {{1, 1, 1}, {3, 3, 3}, 1}, {{1, 1, 1}, {2, 1, 3}, 0},
      {{0, 1, 1}, {3, 0, 2}, 1},  // a section that is off adds nothing, whatever its Look
  };
  const int rates[] = {44100, 48000, 88200, 96000, 192000};
  const KvDynSection sections[] = {kKvGate, kKvComp1, kKvComp2};
  for (int rate : rates) {
    Open(static_cast<float>(rate));
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, limiter " << c.limiter << ", looks " << c.look[0] << c.look[1]
                                        << c.look[2] << ", on " << c.enable[0] << c.enable[1] << c.enable[2]);
      LoadDefaults();
      // Limiter term: two delays of trunc(rate * 1.5 ms); at 44100 Hz each is trunc(66.15) = 66,
      // so 132 frames.
      int expected = c.limiter ? 2 * DelayFrames(rate, 3) : 0;
      for (int s = 0; s < 3; ++s) {
        // Ratio 1 leaves the level alone, so only the delay shows.
        Set(KvDynIndex(sections[s], kDynRatio), 1.0f);
        Set(KvDynIndex(sections[s], kDynMode), kModeClean);
        Set(KvDynIndex(sections[s], kDynEnable), static_cast<float>(c.enable[s]));
        Set(KvDynIndex(sections[s], kDynLook), static_cast<float>(c.look[s]));
        // Only enabled sections add their look-ahead; Look 3 at 48000 Hz is 48000 * 10 / 2000 =
        // 240 frames.
        if (c.enable[s]) expected += DelayFrames(rate, lookHalfMs[c.look[s]]);
      }
      Set(kKvLimiterEnable, static_cast<float>(c.limiter));
      EXPECT_EQ(fx.GetLatency(), expected);

      // 20 ms of silence runs first, so the impulse run starts after some processing has happened.
      Run(Silence(rate / 50));
      auto in = Silence(rate / 20);
      // A single 0.5 impulse at frame 300 on both channels of 50 ms of silence.
      const int at = 300;
      in[0][at] = 0.5f;
      in[1][at] = 0.5f;
      auto out = Run(in, 512);
      for (int ch = 0; ch < 2; ++ch) {
        const auto peak = std::max_element(out[ch].begin(), out[ch].end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        // The loudest output sample must lie exactly the reported latency after frame 300.
        EXPECT_EQ(peak - out[ch].begin() - at, expected) << "channel " << ch;
        // Ratio 1 keeps the impulse at its height to within 0.01.
        EXPECT_NEAR(*peak, 0.5f, 0.01f);
      }
    }
  }
}

TEST_F(KV2CTest, LatencyIgnoresTheStripEnableAndFollowsTheTruncatedSwitches) {
  Open(48000.0f);
  LoadDefaults();
  for (KvDynSection s : {kKvGate, kKvComp1, kKvComp2}) {
    Set(KvDynIndex(s, kDynEnable), 1.0f);
    Set(KvDynIndex(s, kDynLook), 3.0f);
  }
  // At 48000 Hz Look 3 is 5 ms, or 240 frames per section, and the limiter adds 2 * 72 = 144,
  // giving 864.
  EXPECT_EQ(fx.GetLatency(), 3 * 240 + 144);
  Set(kKvEnable, 0.0f);
  // Turning the strip's own Enable off leaves the reported latency unchanged.
  EXPECT_EQ(fx.GetLatency(), 3 * 240 + 144);
  Set(KvDynIndex(kKvComp2, kDynEnable), 0.6f);  // truncated: off
  Set(kKvLimiterEnable, 0.9f);                   // truncated: off
  // Comp2 and the limiter read as off after truncation, leaving Gate and Comp1 at 240 each: 480.
  EXPECT_EQ(fx.GetLatency(), 2 * 240);
  Set(KvDynIndex(kKvGate, kDynLook), 2.9f);  // truncated: 2 ms
  // Gate Look 2 is 2 ms, or 96 frames, plus Comp1's 240 gives 336.
  EXPECT_EQ(fx.GetLatency(), 96 + 240);
}

// ---- Messages ----

TEST_F(KV2CTest, CurveMessagesWorkWithoutADspObject) {
  const struct {
    int knee;
    float at, expected;
  } cases[] = {
      {2, -60.0f, -57.0f}, {2, -20.0f, -17.0f}, {2, 0.0f, -12.0f},  // hard: y = T + (x - T) / 4 + 3 above T
      {0, -60.0f, -57.0f}, {0, 20.0f, -7.0f},                        // soft: the same far from the knee
  };
  for (const auto& c : cases) {
    // Spec as the cases' formula uses it: threshold -20, ratio 4 and 3 dB added. At 0 dB a hard
    // knee gives -20 + 20 / 4 + 3 = -12, and at -60 only the 3 dB is added.
    const VnDynCurveSpec spec{c.knee, 3.0f, 4.0f, -20.0f};
    VnDynCurve* curve = nullptr;
    // Message takes non-const pointers; the curve comes back through the out argument without any
    // DSP object.
    ASSERT_EQ(fx.Message(VnKV2MsgDynCurveCreate, 0, 0, const_cast<VnDynCurveSpec*>(&spec), &curve, 0), VnFxOk);
    ASSERT_NE(curve, nullptr);
    float levels[2] = {c.at, -20.0f};
    // A count of 2 makes the curve map both levels in place.
    ASSERT_EQ(fx.Message(VnKV2MsgDynCurveApply, 2, 0, curve, levels, 0), VnFxOk);
    EXPECT_NEAR(levels[0], c.expected, 1e-4) << c.knee << " " << c.at;
    // At the threshold a soft knee passes under the corner, a hard one through it.
    if (c.knee == 2)
      EXPECT_NEAR(levels[1], -17.0f, 1e-4);
    else
      EXPECT_LT(levels[1], -17.5f);
    EXPECT_EQ(fx.Message(VnKV2MsgDynCurveFree, 0, 0, curve, nullptr, 0), VnFxOk);
  }
  // Freeing a null curve is accepted.
  EXPECT_EQ(fx.Message(VnKV2MsgDynCurveFree, 0, 0, nullptr, nullptr, 0), VnFxOk);
}

TEST_F(KV2CTest, ReadOutsWithoutADspObjectAnswerNoDspAndWriteNothing) {
  // Before Init, each of these read-out codes answers NoDsp.
  const int codes[] = {120, 121, 122, 123, 124, 125, 126, 127, 130, 131};
  for (int code : codes) {
    // Sentinels show that neither output argument is written.
    VnMeterReading reading{1.5f, 2.5f, 7};
    int ok = 9;
    EXPECT_EQ(fx.Message(code, 0, 0, &reading, &ok, 0), VnFxErrNoDsp) << code;
    EXPECT_EQ(reading.a, 1.5f);
    EXPECT_EQ(reading.b, 2.5f);
    EXPECT_EQ(reading.valid, 7);
    EXPECT_EQ(ok, 9);
  }
  Open(44100.0f);
  // After Init, these other codes are refused as unknown.
  for (int code : {113, 119, 128, 129, 132, 999})
    EXPECT_EQ(fx.Message(code, 0, 0, nullptr, nullptr, 0), VnFxErrUnknownMessage) << code;
  // The generic codes still reach the base.
  VnFxConfig* config = nullptr;
  // The base's config query answers with a pointer to the effect's own config.
  EXPECT_EQ(fx.Message(VnFxMsgGetConfig, 0, 0, &config, nullptr, 0), VnFxOk);
  EXPECT_EQ(config, &fx.Config());
}

TEST_F(KV2CTest, OutputMeterReadsEachChannelAndResets) {
  Open(48000.0f);
  LoadDefaults();
  Run(Sine(1000.0, 4800, {0.5, 0.25}));
  VnMeterReading reading{0, 0, 0};
  // Channel 0's peak goes in a and channel 1's in b, both in dB.
  ASSERT_EQ(fx.Message(VnKV2MsgOutputMeter, 0, 0, &reading, nullptr, 0), VnFxOk);
  EXPECT_EQ(reading.valid, 1);
  EXPECT_NEAR(reading.a, Db(0.5), 0.05);
  EXPECT_NEAR(reading.b, Db(0.25), 0.05);
  reading = {3, 3, 3};
  // A second read with no audio in between finds nothing: valid is 0 and both fields sit at the
  // floor.
  ASSERT_EQ(fx.Message(VnKV2MsgOutputMeter, 0, 0, &reading, nullptr, 0), VnFxOk);
  EXPECT_EQ(reading.valid, 0);
  EXPECT_EQ(reading.a, kFloorDb);
  EXPECT_EQ(reading.b, kFloorDb);
}

TEST_F(KV2CTest, MonoOutputMeterGivesTheSamePeakTwice) {
  Open(44100.0f, 1, 1);
  LoadDefaults();
  Run(Sine(1000.0, 4410, {0.25}));
  VnMeterReading reading{0, 0, 0};
  fx.Message(VnKV2MsgOutputMeter, 0, 0, &reading, nullptr, 0);
  EXPECT_EQ(reading.valid, 1);
  EXPECT_NEAR(reading.a, Db(0.25), 0.05);
  // With a single output, b repeats a exactly.
  EXPECT_EQ(reading.a, reading.b);
}

TEST_F(KV2CTest, LimiterMeterIsValidOnlyWhileTheLimiterRuns) {
  Open(44100.0f);
  LoadDefaults();
  Set(kKvLimiterEnable, 0.0f);
  Run(Sine(1000.0, 4410, {0.5, 0.5}));
  VnMeterReading reading{5, 5, 5};
  // While the limiter is off, only a and valid are written.
  ASSERT_EQ(fx.Message(VnKV2MsgLimiterMeter, 0, 0, &reading, nullptr, 0), VnFxOk);
  EXPECT_EQ(reading.valid, 0);
  EXPECT_EQ(reading.a, kFloorDb);
  EXPECT_EQ(reading.b, 5.0f);  // never written

  Set(kKvLimiterEnable, 1.0f);
  Run(Sine(1000.0, 4410, {0.5, 0.5}));
  ASSERT_EQ(fx.Message(VnKV2MsgLimiterMeter, 0, 0, &reading, nullptr, 0), VnFxOk);
  EXPECT_EQ(reading.valid, 1);
  EXPECT_NEAR(reading.a, Db(0.5), 0.05);
  // The reading is consumed, so a second read right after it reports invalid at the floor.
  ASSERT_EQ(fx.Message(VnKV2MsgLimiterMeter, 0, 0, &reading, nullptr, 0), VnFxOk);
  EXPECT_EQ(reading.valid, 0);
  EXPECT_EQ(reading.a, kFloorDb);
}

TEST_F(KV2CTest, SectionMetersReadTheRunningEngineOnceAndThenNothing) {
  Open(48000.0f);
  LoadDefaults();
  // All three sections are on at a -40 dB threshold, so a 0.5 sine drives each of them.
  for (KvDynSection s : {kKvGate, kKvComp1, kKvComp2}) {
    Set(KvDynIndex(s, kDynEnable), 1.0f);
    Set(KvDynIndex(s, kDynMode), kModeClean);
    Set(KvDynIndex(s, kDynThresh), -40.0f);
  }
  Run(Sine(1000.0, 9600, {0.5, 0.5}));
  // The codes from the gate level meter up to the Comp2 gain meter are taken as one contiguous
  // range.
  for (int code = VnKV2MsgGateLevelMeter; code <= VnKV2MsgComp2GainMeter; ++code) {
    SCOPED_TRACE(code);
    VnMeterReading reading{1000, 1000, 0};
    ASSERT_EQ(fx.Message(code, 0, 0, &reading, nullptr, 0), VnFxOk);
    EXPECT_EQ(reading.valid, 1);
    // a is never above b, and both lie within -144 to 24.
    EXPECT_LE(reading.a, reading.b);
    EXPECT_GE(reading.a, kFloorDb);
    EXPECT_LE(reading.b, 24.0f);
    // The condition holds for each code after the gate gain meter.
    if (code >= VnKV2MsgGateGainMeter && code != VnKV2MsgGateGainMeter) {
      // Compressors at 2.5:1, 34 dB over the threshold at most: they turn the level down.
      EXPECT_LT(reading.a, -3.0f);
    }
    // Unlike the output meter, a repeat read with nothing new writes only valid, so a and b keep
    // the 1000 sentinels.
    reading = {1000, 1000, 9};
    ASSERT_EQ(fx.Message(code, 0, 0, &reading, nullptr, 0), VnFxOk);
    EXPECT_EQ(reading.valid, 0);
    EXPECT_EQ(reading.a, 1000.0f);
    EXPECT_EQ(reading.b, 1000.0f);
  }
}

TEST_F(KV2CTest, AnalyserReadsNothingBeforeAFrameThenNewLevelsOnce) {
  Open(48000.0f);
  LoadDefaults();
  // Analyser enabled, with the other two fields at 0.
  const VnRtaConfig config{1, 0, 0};
  ASSERT_EQ(fx.Message(VnKV2MsgRtaConfig, 0, 0, const_cast<VnRtaConfig*>(&config), nullptr, 0), VnFxOk);
  float levels[31];
  std::fill(std::begin(levels), std::end(levels), 1234.0f);
  int ok = 7;
  // No frame has been analysed yet, so ok is 0 and all 31 levels keep the sentinel.
  ASSERT_EQ(fx.Message(VnKV2MsgRtaRead, 0, 0, levels, &ok, 0), VnFxOk);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(levels[0], 1234.0f);
  EXPECT_EQ(levels[30], 1234.0f);

  // One second of 1 kHz at 48000 Hz gives the analyser frames to report.
  Run(Sine(1000.0, 48000, {0.5, 0.5}));
  ASSERT_EQ(fx.Message(VnKV2MsgRtaRead, 0, 0, levels, &ok, 0), VnFxOk);
  EXPECT_EQ(ok, 1);
  const float* loudest = std::max_element(std::begin(levels), std::end(levels));
  EXPECT_NE(*loudest, 1234.0f);
  EXPECT_GT(*loudest, -30.0f);
  // The frame is consumed, so the next read reports nothing new.
  ASSERT_EQ(fx.Message(VnKV2MsgRtaRead, 0, 0, levels, &ok, 0), VnFxOk);
  EXPECT_EQ(ok, 0);
}

TEST_F(KV2CTest, AnalyserConfigurationIsKeptByTheStrip) {
  Open(44100.0f);
  const VnRtaConfig configs[] = {{1, 1, 2}, {0, 0, 3}, {1, 0, 1}, {1, 1, 0}};
  for (const VnRtaConfig& config : configs) {
    ASSERT_EQ(fx.Message(VnKV2MsgRtaConfig, 0, 0, const_cast<VnRtaConfig*>(&config), nullptr, 0), VnFxOk);
    // The strip keeps each field as given, including when the analyser is disabled.
    const VnRtaConfig now = fx.Strip()->RtaConfigNow();
    EXPECT_EQ(now.enable, config.enable);
    EXPECT_EQ(now.pre, config.pre);
    EXPECT_EQ(now.sideChainTarget, config.sideChainTarget);
  }
}

}  // namespace
