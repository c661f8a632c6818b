// The shell's audio path through the simulated Pro Tools: channel configuration, key input,
// real-time blocks, AudioSuite passes with their latency removal, bypass, saved state, meters,
// and no allocation while rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "effect/dsp/Fx.h"
#include "tests/shells/protools/RtasTestHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDesktop.h"

namespace {

class RtasAudioTest : public DesktopTest {};

// "Industrial Kick": gate, both compressors, four EQ bands, both band-limit filters.
constexpr int kBusyRow = 1;
// At 44.1 kHz with the defaults: the limiter's 2 x 66 frames.
constexpr int kDefaultLatency = 132;

// Compresses hard from the key input.
void CompressFromTheKey(ptsim::Instance& instance) {
  AutomateParam(instance, KvDynIndex(kKvComp1, kDynEnable), 1);
  AutomateParam(instance, KvDynIndex(kKvComp1, kDynThresh), -40);
  AutomateParam(instance, KvDynIndex(kKvComp1, kDynRatio), 10);
  AutomateParam(instance, KvDynIndex(kKvComp1, kDynScMode), kScExEq);
}

Channels Inputs(int count, int frames) {
  Channels in;
  for (int c = 0; c < count; ++c) in.push_back(TestSignal(frames, 11 + c));
  return in;
}

int MeterValue(float peak) {
  const double scaled = static_cast<double>(peak) * 2147483648.0;
  return scaled >= INT_MAX ? INT_MAX : static_cast<int>(scaled);
}

TEST_F(RtasAudioTest, TheConnectionsChooseTheEffectsChannels) {
  const struct {
    const char* name;
    int inStem, outStem;
    bool key;
    int inputs, outputs, sideChain;
  } cases[] = {
      {"mono", 0, 0, false, 1, 1, 0},           {"mono with key", 0, 0, true, 1, 1, 1},
      {"mono to stereo", 0, 1, false, 1, 2, 0}, {"mono to stereo with key", 0, 1, true, 1, 2, 1},
      {"stereo", 1, 1, false, 2, 2, 0},         {"stereo with key", 1, 1, true, 2, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = MakeType(kPtRealTime, c.inStem, c.outStem);
    ptsim::InstanceOptions options;
    options.connectKey = c.key;
    auto instance = MakeInstance(*type, options);
    const VnfxC* effect = Shell(*instance).GetHost()->GetEffect();
    EXPECT_EQ(effect->Config().numInputs, c.inputs);
    EXPECT_EQ(effect->Config().numOutputs, c.outputs);
    EXPECT_EQ(effect->Dsp()->NumSideChain(), c.sideChain);
    EXPECT_EQ(instance->Process().IsKeyInputEnabled(), c.key);
  }
}

TEST_F(RtasAudioTest, AChangeOfConnectionsReconfiguresTheEffect) {
  auto type = MakeType(kPtRealTime, 1, 1);
  ptsim::InstanceOptions options;
  options.connectKey = true;
  auto instance = MakeInstance(*type, options);
  VnFxHostC* host = Shell(*instance).GetHost();
  AutomateParam(*instance, KvBandIndex(3, kBandHeight), 7.5f);

  const struct {
    const char* step;
    std::function<ComponentResult()> change;
    int inputs, outputs, sideChain;
  } steps[] = {
      {"key out", [&] { return instance->DisconnectKey(); }, 2, 2, 0},
      // Two inputs into one output: the nearest mode the plug-in has.
      {"output 2 out", [&] { return instance->DisconnectOutput(2); }, 2, 2, 0},
      {"input 2 out", [&] { return instance->DisconnectInput(2); }, 1, 1, 0},
      {"key in", [&] { return instance->ConnectKey(); }, 1, 1, 1},
      {"output 2 in", [&] { return instance->ConnectOutput(2); }, 1, 2, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    ASSERT_EQ(s.change(), kPtNoErr);
    EXPECT_EQ(host->GetNumInputs(), s.inputs);
    EXPECT_EQ(host->GetNumOutputs(), s.outputs);
    EXPECT_EQ(host->GetEffect()->Dsp()->NumSideChain(), s.sideChain);
    // The effect keeps its settings.
    float height = 0.0f;
    host->GetParamValue(KvBandIndex(3, kBandHeight), &height);
    EXPECT_NEAR(height, 7.5f, 1e-5f);
  }
}

TEST_F(RtasAudioTest, TheKeyInputFeedsTheSideChain) {
  const struct {
    const char* name;
    int stem, mode;
  } cases[] = {{"mono", 0, kIoModeMono}, {"stereo", 1, kIoModeStereo}};
  constexpr int kFrames = 8192;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = MakeType(kPtRealTime, c.stem, c.stem);
    ptsim::InstanceOptions options;
    options.connectKey = true;
    auto instance = MakeInstance(*type, options);
    CompressFromTheKey(*instance);
    const Channels main = Inputs(c.stem + 1, kFrames);
    // A quiet input compressed by a loud key.
    Channels quiet = main;
    for (Signal& s : quiet)
      for (float& x : s) x *= 0.1f;
    const Signal key = TestSignal(kFrames, 99, 0.9f);

    const Channels out = RenderRealTime(*instance, quiet, key, 512);
    Channels reference = quiet;
    reference.push_back(key);
    const Channels expected = ReferenceRender(44100, c.mode, EffectValues(*instance), 1, reference, 512);
    for (size_t ch = 0; ch < out.size(); ++ch) EXPECT_EQ(MaxDifference(out[ch], expected[ch]), 0.0) << ch;

    // Against a silent key the output is louder: the key really drives the compressor.
    Shell(*instance).BeginPass(0);
    const Channels unkeyed = RenderRealTime(*instance, quiet, Signal(kFrames, 0.0f), 512);
    double keyedPeak = 0.0;
    double unkeyedPeak = 0.0;
    for (int i = kFrames / 2; i < kFrames; ++i) {
      keyedPeak = std::max(keyedPeak, static_cast<double>(std::fabs(out[0][i])));
      unkeyedPeak = std::max(unkeyedPeak, static_cast<double>(std::fabs(unkeyed[0][i])));
    }
    EXPECT_LT(keyedPeak, unkeyedPeak * 0.5);
  }
}

TEST_F(RtasAudioTest, ARealTimeRenderEqualsTheAdapterDrivenDirectly) {
  const struct {
    const char* name;
    int inStem, outStem, mode, rate, block;
  } cases[] = {
      {"mono", 0, 0, kIoModeMono, 44100, 512},
      {"mono to stereo", 0, 1, kIoModeMonoToStereo, 48000, 333},
      {"stereo", 1, 1, kIoModeStereo, 44100, 1024},
      {"stereo at 96 kHz", 1, 1, kIoModeStereo, 96000, 64},
  };
  constexpr int kFrames = 3 * 4410 * 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = MakeType(kPtRealTime, c.inStem, c.outStem);
    ptsim::InstanceOptions options;
    options.sampleRate = c.rate;
    auto instance = MakeInstance(*type, options);
    AutomateFactoryRow(*instance, kBusyRow);
    const Channels in = Inputs(c.inStem + 1, kFrames);

    const Channels out = RenderRealTime(*instance, in, {}, c.block);
    const Channels expected =
        ReferenceRender(static_cast<float>(c.rate), c.mode, EffectValues(*instance), 0, in, c.block);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.outStem + 1));
    for (size_t ch = 0; ch < out.size(); ++ch) EXPECT_EQ(MaxDifference(out[ch], expected[ch]), 0.0) << ch;
  }
}

TEST_F(RtasAudioTest, BlocksLongerThanTheRenderBuffersGoThroughInPieces) {
  auto type = MakeType(kPtRealTime, 1, 1);
  ptsim::InstanceOptions options;
  options.maxBlock = 100000;
  auto instance = MakeInstance(*type, options);
  AutomateFactoryRow(*instance, kBusyRow);
  const Channels in = Inputs(2, 90000);
  const Channels out = RenderRealTime(*instance, in, {}, 90000);
  const Channels expected =
      ReferenceRender(44100, kIoModeStereo, EffectValues(*instance), 0, in, CTemplateProcessAS::kBufferFrames);
  for (size_t ch = 0; ch < 2; ++ch) EXPECT_EQ(MaxDifference(out[ch], expected[ch]), 0.0) << ch;
}

TEST_F(RtasAudioTest, AnAudioSuitePassRemovesTheLatencyFromItsStart) {
  const struct {
    int block;
    std::vector<int> firstBlocks;
  } cases[] = {
      {1024, {892, 1024, 1024}},
      // Blocks shorter than the latency: the removal carries on into the next blocks.
      {100, {0, 68, 100, 100}},
      {132, {0, 132, 132}},
      {133, {1, 133, 133}},
  };
  constexpr int kFrames = 5000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto type = MakeType(kPtAudioSuite, 0, 0);
    auto instance = MakeInstance(*type);
    const Signal source = TestSignal(kFrames, 5);
    short latency = 0;
    Shell(*instance).GetLatency(&latency);
    ASSERT_EQ(latency, kDefaultLatency);

    const ptsim::PassResult pass = instance->RenderAudioSuite({source}, nullptr, c.block);
    ASSERT_GE(pass.delivered.size(), c.firstBlocks.size());
    EXPECT_EQ(std::vector<int>(pass.delivered.begin(), pass.delivered.begin() + c.firstBlocks.size()), c.firstBlocks);
    ASSERT_EQ(pass.outputs.size(), 1u);
    ASSERT_EQ(pass.outputs[0].size(), static_cast<size_t>(kFrames));

    // The pass's output starts with the effect's output sample at the latency.
    Signal padded = source;
    padded.resize(kFrames + kDefaultLatency + c.block, 0.0f);
    const Channels effect = ReferenceRender(44100, kIoModeMono, EffectValues(*instance), 0, {padded}, c.block);
    const Signal aligned(effect[0].begin() + kDefaultLatency, effect[0].begin() + kDefaultLatency + kFrames);
    EXPECT_EQ(MaxDifference(pass.outputs[0], aligned), 0.0);
  }
}

TEST_F(RtasAudioTest, ASecondPassStartsAfreshAndRemovesTheLatencyAgain) {
  auto type = MakeType(kPtAudioSuite, 1, 1);
  auto instance = MakeInstance(*type);
  // Sections whose reset clears all their state: EQ, band limits, a vintage compressor with
  // look-ahead, the limiter.
  AutomateParam(*instance, KvBandIndex(2, kBandHeight), 9);
  AutomateParam(*instance, kKvBwHiEnable, 1);
  AutomateParam(*instance, kKvBwHiFreq, 150);
  AutomateParam(*instance, KvDynIndex(kKvComp2, kDynEnable), 1);
  AutomateParam(*instance, KvDynIndex(kKvComp2, kDynThresh), -30);
  AutomateParam(*instance, KvDynIndex(kKvComp2, kDynLook), kLook2Ms);
  const Channels in = Inputs(2, 6000);
  const ptsim::PassResult first = instance->RenderAudioSuite(in, nullptr, 1024);
  const ptsim::PassResult second = instance->RenderAudioSuite(in, nullptr, 1024);
  EXPECT_EQ(second.delivered, first.delivered);
  for (size_t ch = 0; ch < 2; ++ch) EXPECT_EQ(MaxDifference(second.outputs[ch], first.outputs[ch]), 0.0) << ch;
}

TEST_F(RtasAudioTest, OffsetByLatencyCountsWhatThePassRemoved) {
  auto type = MakeType(kPtAudioSuite, 0, 0);
  auto instance = MakeInstance(*type);
  CTemplateProcessAS& shell = Shell(*instance);
  auto offset = [&] {
    int out = -1;
    EXPECT_EQ(shell.OffsetByLatency(0, 1000, &out), kPtNoErr);
    return out;
  };
  auto block = [&](int frames) {
    shell.Input(1)->count = frames;
    return ptsim::Access::RenderBlock(shell);
  };
  ASSERT_EQ(shell.BeginPass(0), kPtNoErr);
  EXPECT_EQ(offset(), 1000);
  EXPECT_EQ(block(1024), 1024 - kDefaultLatency);
  EXPECT_EQ(offset(), 1000 + kDefaultLatency);

  ASSERT_EQ(shell.BeginPass(0), kPtNoErr);
  EXPECT_EQ(offset(), 1000);
  EXPECT_EQ(block(100), 0);
  EXPECT_EQ(offset(), 1100);
  EXPECT_EQ(block(100), 68);
  EXPECT_EQ(offset(), 1000 + kDefaultLatency);
}

// Past the latency the answer stops at the largest int: no position wraps round to a negative
// one, after an AudioSuite pass removed the latency or in real time with it.
TEST_F(RtasAudioTest, OffsetByLatencyStopsAtTheLargestPosition) {
  const struct {
    const char* name;
    int kind;
  } processes[] = {{"AudioSuite after trimming", kPtAudioSuite}, {"real time with latency", kPtRealTime}};
  const struct {
    int count, offset;
  } positions[] = {
      {1000, 1000 + kDefaultLatency},
      {INT_MAX - kDefaultLatency, INT_MAX},
      {INT_MAX - kDefaultLatency + 1, INT_MAX},
      {INT_MAX - 1, INT_MAX},
      {INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN + kDefaultLatency},
  };
  for (const auto& p : processes) {
    SCOPED_TRACE(p.name);
    auto type = MakeType(p.kind, 0, 0);
    auto instance = MakeInstance(*type);
    CTemplateProcessAS& shell = Shell(*instance);
    ASSERT_EQ(shell.BeginPass(0), kPtNoErr);
    shell.Input(1)->count = 1024;
    ptsim::Access::RenderBlock(shell);
    for (const auto& at : positions) {
      int out = 0;
      EXPECT_EQ(shell.OffsetByLatency(0, at.count, &out), kPtNoErr);
      EXPECT_EQ(out, at.offset) << at.count;
    }
  }
}

// A mono real-time instance fed a 1 kHz sine at -12 dBFS in long blocks.
struct SineInstance {
  static constexpr int kBlock = 4096;
  // The gain ramp and the limiter's delay are over well before the block's second half.
  static constexpr int kSettled = kBlock / 2;

  SineInstance() {
    ptsim::InstanceOptions options;
    options.maxBlock = kBlock;
    instance = MakeInstance(*type, options);
    for (int i = 0; i < kBlock; ++i) in[i] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 44100.0));
  }
  // One block through the instance; the level of its second half in dB, NaN when the block
  // did not come out whole.
  double RenderDb() {
    const float* main[1] = {in.data()};
    float* outputs[1] = {out.data()};
    if (instance->RenderRealTime(main, nullptr, outputs, kBlock) != kBlock) return std::nan("");
    double sum = 0.0;
    for (int i = kSettled; i < kBlock; ++i) sum += static_cast<double>(out[i]) * out[i];
    return 10.0 * std::log10(sum / (kBlock - kSettled));
  }
  // Sets each parameter to its units on the user-interface thread, then plays until every ramp
  // is over; the level then.
  double SettleWith(std::initializer_list<std::pair<int, float>> settings) {
    for (const auto& [index, units] : settings) AutomateParam(*instance, index, units);
    for (int b = 0; b < 2; ++b) RenderDb();
    return RenderDb();
  }
  float AdapterValue(int index) {
    float value = -100.0f;
    Shell(*instance).GetHost()->GetParamValue(index, &value);
    return value;
  }
  // As the host's automation thread does.
  void AutomateFromAnotherThread(int index, float units) {
    const int value = ControlValueFor(*instance, index, units);
    std::thread automation([&] { instance->Automate(index + 2, value); });
    automation.join();
  }

  std::unique_ptr<CEffectType> type = MakeType(kPtRealTime, 0, 0);
  std::unique_ptr<ptsim::Instance> instance;
  Signal in = Signal(kBlock);
  Signal out = Signal(kBlock);
};

// A control that the host's automation thread sets between two blocks is heard in the second
// block, with no idle call between; the adapter and the preset follow at the next idle.
TEST_F(RtasAudioTest, AutomationFromTheHostsThreadIsHeardInTheNextBlock) {
  const struct {
    const char* name;
    int index;
    float before, after;
    // Set on the user-interface thread first.
    int setUpIndex;
    float setUpValue;
    double stepDb;
  } cases[] = {
      {"output level", kKvOutputLevel, 0.0f, -12.0f, kKvOutputLevel, 0.0f, -12.0},
      // A stepped control: the strip switched off passes its input, without the level's cut.
      {"strip enable", kKvEnable, 1.0f, 0.0f, kKvOutputLevel, -12.0f, 12.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SineInstance sine;
    const double beforeDb = sine.SettleWith({{c.setUpIndex, c.setUpValue}, {c.index, c.before}});

    sine.AutomateFromAnotherThread(c.index, c.after);
    EXPECT_NEAR(sine.RenderDb() - beforeDb, c.stepDb, 0.1);

    // The control's 32-bit step apart.
    EXPECT_NEAR(sine.AdapterValue(c.index), c.before, 1e-5f);
    sine.instance->Idle();
    EXPECT_NEAR(sine.AdapterValue(c.index), c.after, 1e-5f);
  }
}

// The host's automation thread sets a control, then the person sets it on the user-interface
// thread before the next block: the person's value is the newer one. It plays in that block,
// and the idle after it keeps it in the settings rather than writing the automation's over it.
TEST_F(RtasAudioTest, AUserSetAfterAPendingAutomationValuePlaysAndStays) {
  const struct {
    const char* name;
    int index;
    float before, automated, user;
    // Set on the user-interface thread first.
    int setUpIndex;
    float setUpValue;
    double stepDb;
  } cases[] = {
      {"output level", kKvOutputLevel, 0.0f, -12.0f, -6.0f, kKvOutputLevel, 0.0f, -6.0},
      // Back to the value the settings hold: the strip stays on, without the +12 dB that
      // switching it off would give.
      {"strip enable", kKvEnable, 1.0f, 0.0f, 1.0f, kKvOutputLevel, -12.0f, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SineInstance sine;
    const double beforeDb = sine.SettleWith({{c.setUpIndex, c.setUpValue}, {c.index, c.before}});

    sine.AutomateFromAnotherThread(c.index, c.automated);
    AutomateParam(*sine.instance, c.index, c.user);
    EXPECT_NEAR(sine.RenderDb() - beforeDb, c.stepDb, 0.1);

    sine.instance->Idle();
    EXPECT_NEAR(sine.AdapterValue(c.index), c.user, 1e-5f);
    EXPECT_NEAR(sine.RenderDb() - beforeDb, c.stepDb, 0.1);
  }
}

TEST_F(RtasAudioTest, ARealTimeProcessDeliversEveryFrameAndReportsItsLatency) {
  auto type = MakeType(kPtRealTime, 0, 0);
  auto instance = MakeInstance(*type);
  CTemplateProcessAS& shell = Shell(*instance);
  shell.Input(1)->count = 256;
  EXPECT_EQ(ptsim::Access::RenderBlock(shell), 256);
  EXPECT_EQ(shell.Output(1)->count, 256);
  EXPECT_EQ(shell.Input(1)->count, 0);
  int out = 0;
  shell.OffsetByLatency(0, 1000, &out);
  EXPECT_EQ(out, 1000 + kDefaultLatency);
}

TEST_F(RtasAudioTest, BypassPassesTheInputUnchanged) {
  const struct {
    const char* name;
    int inStem, outStem;
  } cases[] = {{"mono", 0, 0}, {"mono to stereo", 0, 1}, {"stereo", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = MakeType(kPtRealTime, c.inStem, c.outStem);
    auto instance = MakeInstance(*type);
    AutomateFactoryRow(*instance, kBusyRow);
    ASSERT_EQ(instance->SetBypass(true), kPtNoErr);
    const Channels in = Inputs(c.inStem + 1, 4000);
    const Channels out = RenderRealTime(*instance, in, {}, 512);
    for (size_t ch = 0; ch < out.size(); ++ch)
      EXPECT_EQ(MaxDifference(out[ch], in[std::min(ch, in.size() - 1)]), 0.0) << ch;
  }

  // AudioSuite: the pass still removes the latency, from the bypassed input too.
  auto type = MakeType(kPtAudioSuite, 0, 0);
  auto instance = MakeInstance(*type);
  ASSERT_EQ(instance->SetBypass(true), kPtNoErr);
  const Signal source = TestSignal(3000, 8);
  const ptsim::PassResult pass = instance->RenderAudioSuite({source}, nullptr, 1024);
  Signal expected(source.begin() + kDefaultLatency, source.end());
  expected.resize(source.size(), 0.0f);
  EXPECT_EQ(MaxDifference(pass.outputs[0], expected), 0.0);
}

TEST_F(RtasAudioTest, SavedStateRestoredIntoANewInstanceGivesTheSameControlsAndAudio) {
  auto type = MakeType(kPtRealTime, 1, 1);
  auto saved = MakeInstance(*type);
  AutomateFactoryRow(*saved, kBusyRow);
  AutomateParam(*saved, KvDynIndex(kKvComp2, kDynLook), kLook1Ms);
  const std::vector<uint8_t> chunk = saved->SaveChunk();
  ASSERT_FALSE(chunk.empty());

  auto restored = MakeInstance(*type);
  ASSERT_EQ(restored->RestoreChunk(chunk), kPtNoErr);
  CTemplateProcessAS& a = Shell(*saved);
  CTemplateProcessAS& b = Shell(*restored);
  ASSERT_EQ(b.GetNumControls(), a.GetNumControls());
  for (int control = 1; control <= a.GetNumControls(); ++control)
    EXPECT_EQ(b.GetControlValue(control), a.GetControlValue(control)) << control;
  EXPECT_EQ(EffectValues(*restored), EffectValues(*saved));
  short latencyA = 0;
  short latencyB = 0;
  a.GetLatency(&latencyA);
  b.GetLatency(&latencyB);
  EXPECT_EQ(latencyB, latencyA);
  EXPECT_TRUE(restored->Gestures().empty());

  const Channels in = Inputs(2, 20000);
  const Channels outA = RenderRealTime(*saved, in, {}, 512);
  const Channels outB = RenderRealTime(*restored, in, {}, 512);
  for (size_t ch = 0; ch < 2; ++ch) EXPECT_EQ(MaxDifference(outB[ch], outA[ch]), 0.0) << ch;
}

TEST_F(RtasAudioTest, TheBlockCallAllocatesNothing) {
  auto type = MakeType(kPtRealTime, 1, 1);
  ptsim::InstanceOptions options;
  options.connectKey = true;
  options.maxBlock = 50000;
  auto instance = MakeInstance(*type, options);
  AutomateFactoryRow(*instance, kBusyRow);
  CompressFromTheKey(*instance);
  const Channels in = Inputs(2, 50000);
  const Signal key = TestSignal(50000, 3);
  const float* main[2] = {in[0].data(), in[1].data()};
  Channels out(2, Signal(50000));
  float* outputs[2] = {out[0].data(), out[1].data()};
  // The first block applies the settings; a change between blocks brings ramps and tasks.
  instance->RenderRealTime(main, key.data(), outputs, 512);
  AutomateParam(*instance, KvDynIndex(kKvComp1, kDynEnable), 0);
  AutomateParam(*instance, KvBandIndex(2, kBandFreq), 2000);

  AllocationCounter counter;
  for (int frames : {512, 64, 1, 50000}) EXPECT_EQ(instance->RenderRealTime(main, key.data(), outputs, frames), frames);
  EXPECT_EQ(counter.Allocations(), 0);
}

TEST_F(RtasAudioTest, AnAudioSuiteBlockAllocatesNothing) {
  auto type = MakeType(kPtAudioSuite, 0, 1);
  auto instance = MakeInstance(*type);
  AutomateFactoryRow(*instance, kBusyRow);
  CTemplateProcessAS& shell = Shell(*instance);
  AllocationCounter counter;
  ASSERT_EQ(shell.BeginPass(0), kPtNoErr);
  for (int frames : {100, 1024, 4096}) {
    shell.Input(1)->count = frames;
    ptsim::Access::RenderBlock(shell);
  }
  EXPECT_EQ(counter.Allocations(), 0);
}

TEST_F(RtasAudioTest, TheMeterReadsThePeakAndHoldsSevenTenthsOfIt) {
  auto type = MakeType(kPtRealTime, 0, 1);
  auto instance = MakeInstance(*type);
  CTemplateProcessAS& shell = Shell(*instance);
  ASSERT_EQ(instance->SetBypass(true), kPtNoErr);
  auto renderPeak = [&](float peak) {
    Signal in(256, 0.0f);
    in[100] = -peak;
    RenderRealTime(*instance, {in}, {}, 256);
  };

  renderPeak(0.5f);
  EXPECT_EQ(shell.ReadMeter(0), MeterValue(0.5f));
  EXPECT_EQ(shell.ReadMeter(1), MeterValue(0.5f));  // output 2 is the copy of output 1
  EXPECT_EQ(shell.ReadMeter(0), MeterValue(0.5f * 0.7f));
  EXPECT_EQ(shell.ReadMeter(0), MeterValue(0.5f * 0.7f * 0.7f));
  // A new peak above the held one shows.
  renderPeak(0.25f);
  EXPECT_EQ(shell.ReadMeter(0), MeterValue(0.25f));
  // Full scale and beyond: the largest read-out, not an overflow.
  renderPeak(1.0f);
  EXPECT_EQ(shell.ReadMeter(0), INT_MAX);
  renderPeak(3.0f);
  EXPECT_EQ(shell.ReadMeter(0), INT_MAX);
  // Outputs that are not metered.
  EXPECT_EQ(shell.ReadMeter(2), 0);
  EXPECT_EQ(shell.ReadMeter(-1), 0);
}

}  // namespace
