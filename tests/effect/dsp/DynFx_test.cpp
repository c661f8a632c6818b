#include "effect/dsp/DynFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "effect/dsp/FxAlloc.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/FxRunner.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kTransition = 192;  // trunc(48000 x 0.004)
// An engine switch without look-ahead: the new engine runs unheard for two transition lengths,
// then the outputs crossfade over one.
constexpr int kSwitch = 3 * kTransition;

std::unique_ptr<DynFx> MakeSection(int gate = 0, int channels = 2, double rate = kRate) {
  return std::make_unique<DynFx>(static_cast<float>(rate), channels, gate);
}

// Runs one block of frames of a stereo signal starting at `at`.
void Block(DynFx& fx, const Channels& in, Channels& out, int at, int frames) {
  RunFx(fx, in, out, 2, {frames}, at, frames);
}

Channels StereoSine(double hz, int frames, double amplitude) {
  return {Sine(hz, kRate, frames, amplitude), Sine(hz, kRate, frames, amplitude, 0.5)};
}

TEST(DynFxTest, ConstructedOnWithTheCleanEngine) {
  for (int gate : {0, 1}) {
    auto fx = MakeSection(gate);
    EXPECT_EQ(fx->Enabled(), 1);
    EXPECT_EQ(fx->CleanActive(), 1);
    EXPECT_EQ(fx->TransitionLength(), kTransition);
    EXPECT_EQ(fx->Params().Count(), DynFx::kBindingCount);
    EXPECT_EQ(fx->Param(DynFx::kMode).Max(), gate ? 1.0f : 4.0f);
    EXPECT_EQ(fx->Clean().TransitionLength(), kTransition);
    EXPECT_EQ(fx->Vintage().TransitionLength(), kTransition);
  }
  EXPECT_EQ(MakeSection(0, 2, 44100.0)->TransitionLength(), 176);
}

// Section values reach both engines, converted where the section's units differ; the running
// engine applies them at once, the other one when it next runs. The detection a Mode asks for
// reaches the engine a switch leaves only once it has stopped (its Clean column is -1 here).
TEST(DynFxTest, ForwardsSettingsToBothEngines) {
  struct Case {
    DynFx::Binding binding;
    float value;
    int cleanBinding, vintageBinding;  // -1: not forwarded
    float expected;
  } cases[] = {
      {DynFx::kKnee, 1, DynCFx::kKnee, DynVFx::kKnee, 6.0f},
      {DynFx::kKnee, 2, DynCFx::kKnee, DynVFx::kKnee, 0.0f},
      {DynFx::kThresh, -20, DynCFx::kThreshold, DynVFx::kThreshold, -20.0f},
      {DynFx::kRatio, 8, DynCFx::kRatio, DynVFx::kRatio, 8.0f},
      {DynFx::kGain, 3, DynCFx::kGain, DynVFx::kGain, 3.0f},
      {DynFx::kAttack, 7, DynCFx::kAttack, DynVFx::kAttack, 7.0f},
      {DynFx::kRelease, 70, DynCFx::kRelease, DynVFx::kRelease, 70.0f},
      {DynFx::kLook, 3, DynCFx::kLookAhead, DynVFx::kLookAhead, 5.0f},
      {DynFx::kLook, 2.9f, DynCFx::kLookAhead, DynVFx::kLookAhead, 2.0f},
      {DynFx::kScMode, 4, DynCFx::kSideChainMode, DynVFx::kSideChainMode, 4.0f},
      {DynFx::kScMon, 1, DynCFx::kSideChainMonitor, DynVFx::kSideChainMonitor, 1.0f},
      {DynFx::kScEqType, 5, DynCFx::kFilterType, DynVFx::kFilterType, 0.0f},  // Lopass
      {DynFx::kScEqType, 6, DynCFx::kFilterType, DynVFx::kFilterType, 2.0f},  // Hipass
      {DynFx::kScEqType, 7, DynCFx::kFilterType, DynVFx::kFilterType, 4.0f},  // Notch
      {DynFx::kScEqFreq, 250, DynCFx::kFilterFreq, DynVFx::kFilterFreq, 250.0f},
      {DynFx::kScEqWidth, 2, DynCFx::kFilterWidth, DynVFx::kFilterWidth, 2.0f},
      {DynFx::kMode, 3, -1, DynVFx::kPeak, 0.0f},
      {DynFx::kMode, 4, -1, DynVFx::kWarm, 1.0f},
  };
  const Channels in = StereoSine(500.0, 4096, 0.3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "binding " << c.binding << " = " << c.value);
    auto fx = MakeSection();
    Channels out;
    PostValue(*fx, fx->Param(c.binding), c.value, true);
    Block(*fx, in, out, 0, 256);
    if (c.cleanBinding >= 0) {
      EXPECT_EQ(fx->Clean().Param(static_cast<DynCFx::Binding>(c.cleanBinding)).Value(), c.expected);
    }
    // Switch to the Vintage engine so that it applies what waited for it.
    PostValue(*fx, fx->Param(DynFx::kMode), c.binding == DynFx::kMode ? c.value : 2.0f, true);
    Block(*fx, in, out, 256, 2048);
    EXPECT_EQ(fx->CleanActive(), 0);
    EXPECT_EQ(fx->Vintage().Param(static_cast<DynVFx::Binding>(c.vintageBinding)).Value(), c.expected);
  }
}

// Within an engine's Modes only the detector settings change: no crossfade, no switch.
TEST(DynFxTest, ModesOfOneEngineSwitchNothing) {
  const Channels in = StereoSine(500.0, 8192, 0.3);
  struct Step {
    float mode;
    int clean;
  };
  const std::vector<std::vector<Step>> scripts = {{{1, 1}, {0, 1}, {1, 1}},
                                                  {{2, 0}, {3, 0}, {4, 0}, {2, 0}, {4, 0}, {3, 0}}};
  for (const auto& script : scripts) {
    auto fx = MakeSection();
    Channels out;
    int at = 0;
    for (const Step& step : script) {
      const bool expectSwitch = step.clean != fx->CleanActive();
      PostValue(*fx, fx->Param(DynFx::kMode), step.mode, true);
      Block(*fx, in, out, at, 64);
      at += 64;
      EXPECT_EQ(fx->TransitionLeft() > 0, expectSwitch) << "mode " << step.mode;
      Block(*fx, in, out, at, 1024);
      at += 1024;
      EXPECT_EQ(fx->CleanActive(), step.clean) << "mode " << step.mode;
    }
  }
}

// Mode 1 to 2 runs both engines for the switch (the new one unheard for two transition lengths,
// then a crossfade of one); the section's meters read the outgoing engine until the switch is
// complete.
TEST(DynFxTest, EngineSwitchRunsBothEnginesThroughout) {
  auto fx = MakeSection();
  PostValue(*fx, fx->Param(DynFx::kMode), 1.0f, true);
  const Channels in = StereoSine(1000.0, 4096, 0.5);
  Channels out;
  Block(*fx, in, out, 0, 1024);
  float lo, hi;
  fx->ReadLevelMeter(&lo, &hi);
  fx->Vintage().ReadLevelMeter(&lo, &hi);

  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, true);
  int at = 1024;
  for (int k = 1; k <= kSwitch; ++k, ++at) {
    Block(*fx, in, out, at, 1);
    ASSERT_EQ(static_cast<int>(fx->TransitionLeft()), kSwitch - k) << k;
    ASSERT_EQ(fx->CleanActive(), 1) << k;
  }
  EXPECT_EQ(fx->TransitionTotal(), kSwitch);
  EXPECT_EQ(fx->TransitionKind(), DynFx::kEngineSwitch);
  // Both engines ran: the section's meter read the Clean engine and left the Vintage one's.
  EXPECT_EQ(fx->ReadLevelMeter(&lo, &hi), 1);
  EXPECT_EQ(fx->Vintage().ReadLevelMeter(&lo, &hi), 1);
  EXPECT_EQ(fx->Clean().ReadLevelMeter(&lo, &hi), 0);

  Block(*fx, in, out, at++, 1);
  EXPECT_EQ(fx->CleanActive(), 0);
  Block(*fx, in, out, at, 256);
  EXPECT_EQ(fx->Clean().ReadLevelMeter(&lo, &hi), 0);  // no longer running
  EXPECT_EQ(fx->ReadLevelMeter(&lo, &hi), 1);          // the Vintage engine's
  EXPECT_EQ(fx->Vintage().ReadLevelMeter(&lo, &hi), 0);
}

// A Mode change while the section is off takes effect at once and silently; switching on
// then fades in the new engine.
TEST(DynFxTest, ModeChangeWhileOffAppliesAtOnce) {
  auto fx = MakeSection();
  const Channels in = StereoSine(300.0, 8192, 0.5);
  Channels out;
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.0f, true);
  Block(*fx, in, out, 0, 1024);
  ASSERT_EQ(fx->Enabled(), 0);
  PostValue(*fx, fx->Param(DynFx::kMode), 3.0f, true);
  Block(*fx, in, out, 1024, 16);
  EXPECT_EQ(fx->CleanActive(), 0);
  EXPECT_EQ(fx->TransitionLeft(), 0u);
  EXPECT_EQ(fx->QueuedTasks(), 0u);
  for (int i = 1024; i < 1040; ++i) ASSERT_EQ(out[0][i], in[0][i]);

  PostValue(*fx, fx->Param(DynFx::kEnable), 1.0f, true);
  Block(*fx, in, out, 1040, 16);
  EXPECT_EQ(fx->TransitionKind(), DynFx::kOnOff);
  EXPECT_GT(fx->TransitionLeft(), 0u);
  Block(*fx, in, out, 1056, 1024);
  EXPECT_EQ(fx->Enabled(), 1);
  EXPECT_EQ(fx->CleanActive(), 0);
}

// Switching off during an engine switch waits for the switch to end, then fades the new
// engine out.
TEST(DynFxTest, OffDuringASwitchWaitsForIt) {
  auto fx = MakeSection();
  const Channels in = StereoSine(300.0, 8192, 0.5);
  Channels out;
  Block(*fx, in, out, 0, 256);
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, true);
  Block(*fx, in, out, 256, 64);
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.0f, true);
  Block(*fx, in, out, 320, 64);
  EXPECT_EQ(fx->TransitionKind(), DynFx::kEngineSwitch);
  EXPECT_EQ(fx->Enabled(), 1);
  Block(*fx, in, out, 384, kSwitch - 128);  // the switch ends exactly here
  EXPECT_EQ(fx->TransitionLeft(), 0u);
  EXPECT_EQ(fx->CleanActive(), 1);
  // The block after the switch selects the new engine; the waiting change applies after it.
  Block(*fx, in, out, 256 + kSwitch, 16);
  EXPECT_EQ(fx->CleanActive(), 0);
  EXPECT_EQ(fx->Enabled(), 1);
  Block(*fx, in, out, 272 + kSwitch, 16);
  EXPECT_EQ(fx->TransitionKind(), DynFx::kOnOff);
  EXPECT_EQ(static_cast<int>(fx->TransitionLeft()), kTransition - 16);
  Block(*fx, in, out, 288 + kSwitch, 1024);
  EXPECT_EQ(fx->Enabled(), 0);
  EXPECT_EQ(fx->CleanActive(), 0);
}

TEST(DynFxTest, GateClampsModeToTheCleanEngine) {
  auto fx = MakeSection(1);
  const Channels in = StereoSine(300.0, 4096, 0.5);
  Channels out;
  for (float mode : {4.0f, 2.0f, 3.0f}) {
    PostValue(*fx, fx->Param(DynFx::kMode), mode, true);
    Block(*fx, in, out, 0, 256);
    EXPECT_EQ(fx->Param(DynFx::kMode).Value(), 1.0f);
    EXPECT_EQ(fx->CleanActive(), 1);
    EXPECT_EQ(fx->TransitionLeft(), 0u);
  }
}

// The tap goes to the running engine only, and follows an engine switch. The Clean engine
// hands over its side chain per 1.5 ms hop, the Vintage engine per sub-block.
TEST(DynFxTest, SideChainTapFollowsTheRunningEngine) {
  auto fx = MakeSection();
  static std::vector<int> calls;
  calls.clear();
  fx->SetSideChainTap(1, 1, [](void*, float**, int frames, int) { calls.push_back(frames); return 0; },
                      nullptr);
  // Recorded only; the audio thread routes it at the next block.
  EXPECT_EQ(fx->Clean().Tap().on.load(), 0);
  const Channels in = StereoSine(300.0, 8192, 0.5);
  Channels out;
  Block(*fx, in, out, 0, 216);
  EXPECT_EQ(fx->Clean().Tap().on.load(), 1);
  EXPECT_EQ(fx->Vintage().Tap().on.load(), 0);
  EXPECT_EQ(calls, (std::vector<int>{72, 72, 72}));
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, true);
  Block(*fx, in, out, 216, 1024);
  EXPECT_EQ(fx->CleanActive(), 0);
  EXPECT_EQ(fx->Clean().Tap().on.load(), 0);
  EXPECT_EQ(fx->Vintage().Tap().on.load(), 1);
  calls.clear();
  Block(*fx, in, out, 1240, 256);
  EXPECT_EQ(calls, (std::vector<int>{256}));
  fx->SetSideChainTap(0, 1, nullptr, nullptr);
  calls.clear();
  Block(*fx, in, out, 1496, 256);
  EXPECT_TRUE(calls.empty());
}

TEST(DynFxTest, SideChainCountReachesBothEngines) {
  auto fx = MakeSection();
  fx->SetSideChainChannels(2);
  EXPECT_EQ(fx->Clean().NumSideChain(), 2);
  EXPECT_EQ(fx->Vintage().NumSideChain(), 2);
}

// Enable off and a Mode change applied together (in either order) fade out the engine that
// was running: a heavily compressed sine shows no click.
TEST(DynFxTest, EnableOffWithAModeChangeDoesNotClick) {
  const int frames = 16384;
  const Channels in = StereoSine(200.0, frames, 0.5);
  const double ownStep = LargestStep(in[0], 1, frames);
  for (bool enableFirst : {true, false}) {
    SCOPED_TRACE(enableFirst ? "Enable first" : "Mode first");
    auto fx = MakeSection();
    PostValue(*fx, fx->Param(DynFx::kThresh), -40.0f, false);
    PostValue(*fx, fx->Param(DynFx::kRatio), 8.0f, false);
    PostValue(*fx, fx->Param(DynFx::kKnee), 2.0f, false);
    Channels out;
    Block(*fx, in, out, 0, 8192);
    // What the effect's pending-change pass does, in a chosen order.
    if (enableFirst) {
      fx->Param(DynFx::kEnable).Apply(0.0f);
      fx->Param(DynFx::kMode).Apply(2.0f);
    } else {
      fx->Param(DynFx::kMode).Apply(2.0f);
      fx->Param(DynFx::kEnable).Apply(0.0f);
    }
    RunFx(*fx, in, out, 2, {256}, 8192, frames - 8192);
    EXPECT_EQ(fx->Enabled(), 0);
    EXPECT_EQ(fx->CleanActive(), 0);
    for (int ch = 0; ch < 2; ++ch)
      EXPECT_LT(LargestStep(out[ch], 8192, frames), ownStep * 1.05 + 0.003) << ch;
  }
}

// An Enable value that still truncates to off changes nothing: the section neither fades its
// stopped engine, with the state it held when it stopped, back over the input nor dips the
// input. The output stays the input.
TEST(DynFxTest, EnableValueThatStaysOffChangesNothing) {
  const int frames = 12288;
  const Channels in = StereoSine(1000.0, frames, 0.5);
  auto fx = MakeSection();
  PostValue(*fx, fx->Param(DynFx::kLook), 3.0f, false);
  PostValue(*fx, fx->Param(DynFx::kThresh), -40.0f, false);
  Channels out;
  RunFx(*fx, in, out, 2, {256}, 0, 4096);
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.0f, true);
  RunFx(*fx, in, out, 2, {256}, 4096, 4096);
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.5f, true);
  RunFx(*fx, in, out, 2, {256}, 8192, frames - 8192);
  EXPECT_EQ(fx->Enabled(), 0);
  for (int ch = 0; ch < 2; ++ch)
    for (int i = 6000; i < frames; ++i) ASSERT_EQ(out[ch][i], in[ch][i]) << "channel " << ch << ", frame " << i;
}

// With the threshold above the signal both engines pass it unchanged, so through a switch in
// either direction the output is the input delayed by the look-ahead: no gap, no dip.
TEST(DynFxTest, EngineSwitchWithLookAheadLeavesNoGap) {
  struct Run {
    double rate;
    std::vector<int> blocks;  // 2048 at 192 kHz: a switch of 768 + 960 frames in one piece
  } runs[] = {{kRate, {128, 37}}, {192000.0, {2048}}};
  for (const Run& run : runs) {
    const int frames = static_cast<int>(run.rate / 4);
    const Channels in = {Sine(440.0, run.rate, frames, 0.25), Sine(440.0, run.rate, frames, 0.25, 0.5)};
    for (float look : {0.0f, 1.0f, 2.0f, 3.0f}) {
      const int delay = static_cast<int>(run.rate * LookAheadMs(static_cast<int>(look)) / 1000.0);
      for (float target : {2.0f, 0.0f}) {
        SCOPED_TRACE(::testing::Message()
                     << run.rate << " Hz, look " << look << ", to mode " << target);
        auto fx = MakeSection(0, 2, run.rate);
        PostValue(*fx, fx->Param(DynFx::kThresh), 0.0f, false);
        PostValue(*fx, fx->Param(DynFx::kKnee), 2.0f, false);
        PostValue(*fx, fx->Param(DynFx::kLook), look, false);
        PostValue(*fx, fx->Param(DynFx::kMode), target == 2.0f ? 1.0f : 3.0f, false);
        Channels out;
        RunFx(*fx, in, out, 2, {128}, 0, frames / 3);
        ASSERT_EQ(fx->CleanActive(), target == 2.0f ? 1 : 0);
        PostValue(*fx, fx->Param(DynFx::kMode), target, true);
        RunFx(*fx, in, out, 2, run.blocks, frames / 3, frames - frames / 3);
        EXPECT_EQ(fx->CleanActive(), target == 2.0f ? 0 : 1);
        for (int ch = 0; ch < 2; ++ch) {
          for (int i = frames / 6; i < frames; ++i)
            ASSERT_NEAR(out[ch][i], in[ch][i - delay], 2e-5) << "channel " << ch << ", frame " << i;
        }
      }
    }
  }
}

// An engine stopped in the middle of its look-ahead crossfade (the section switched off while
// it ran) and switched to later with another look-ahead starts from a clean state: with the
// threshold above the signal the output is the input delayed by the new look-ahead from the
// moment the switch starts, with no fade of stale audio and no jump in alignment.
TEST(DynFxTest, EngineStoppedDuringALookAheadChangeComesBackAligned) {
  const int frames = 16000;
  const Channels in = {Sine(440.0, kRate, frames, 0.25), Sine(440.0, kRate, frames, 0.25, 0.5)};
  auto fx = MakeSection();
  PostValue(*fx, fx->Param(DynFx::kThresh), 0.0f, false);
  PostValue(*fx, fx->Param(DynFx::kKnee), 2.0f, false);
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, false);
  Channels out;
  RunFx(*fx, in, out, 2, {128}, 0, 2048);
  // The Vintage engine's 5 ms look-ahead crossfade outlasts the section's off fade.
  PostValue(*fx, fx->Param(DynFx::kLook), 3.0f, true);
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.0f, true);
  RunFx(*fx, in, out, 2, {128}, 2048, 2048);
  PostValue(*fx, fx->Param(DynFx::kMode), 0.0f, true);
  RunFx(*fx, in, out, 2, {128}, 4096, 1024);
  ASSERT_EQ(fx->CleanActive(), 1);
  PostValue(*fx, fx->Param(DynFx::kEnable), 1.0f, true);
  RunFx(*fx, in, out, 2, {128}, 5120, 3072);
  PostValue(*fx, fx->Param(DynFx::kLook), 1.0f, true);
  RunFx(*fx, in, out, 2, {128}, 8192, 2048);
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, true);
  RunFx(*fx, in, out, 2, {128}, 10240, frames - 10240);
  EXPECT_EQ(fx->CleanActive(), 0);
  const int delay = static_cast<int>(kRate * 0.001);
  for (int ch = 0; ch < 2; ++ch)
    for (int i = 10240; i < frames; ++i)
      ASSERT_NEAR(out[ch][i], in[ch][i - delay], 2e-5) << "channel " << ch << ", frame " << i;
}

// An engine that stopped running at the end of one of its own crossfades (here the Clean
// engine's monitor fade, which ended with the section's off fade) takes the settings that
// waited for it as soon as it runs again. With the side chain monitored through a 4 kHz
// high-pass, a 150 Hz sine stays near silent through the switch back to that engine; played
// with its old, unfiltered side chain first, it would swell to full level and then drop
// (about 0.38). The filter's own settling leaves peaks below 0.001.
TEST(DynFxTest, EngineTakesItsWaitingSettingsAsSoonAsItRunsAgain) {
  const int frames = 24000;
  const Channels in = StereoSine(150.0, frames, 0.6);
  auto fx = MakeSection();
  PostValue(*fx, fx->Param(DynFx::kThresh), 0.0f, false);
  Channels out;
  RunFx(*fx, in, out, 2, {256}, 0, 4096);
  PostValue(*fx, fx->Param(DynFx::kScMon), 1.0f, true);
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.0f, true);
  RunFx(*fx, in, out, 2, {256}, 4096, 2048);
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, true);
  PostValue(*fx, fx->Param(DynFx::kScMode), 1.0f, true);
  PostValue(*fx, fx->Param(DynFx::kScEqType), 6.0f, true);
  PostValue(*fx, fx->Param(DynFx::kScEqFreq), 4000.0f, true);
  RunFx(*fx, in, out, 2, {256}, 6144, 2048);
  ASSERT_EQ(fx->CleanActive(), 0);
  PostValue(*fx, fx->Param(DynFx::kEnable), 1.0f, true);
  RunFx(*fx, in, out, 2, {256}, 8192, 4096);
  PostValue(*fx, fx->Param(DynFx::kMode), 0.0f, true);
  RunFx(*fx, in, out, 2, {256}, 12288, frames - 12288);
  EXPECT_EQ(fx->CleanActive(), 1);
  for (int ch = 0; ch < 2; ++ch) EXPECT_LT(PeakOf(out[ch], 9216, frames), 0.05) << ch;
}

// With the side chain monitored (through a narrow band-pass that rings), an engine switch in
// either direction, with or without look-ahead, is as smooth as the monitored sine itself: the
// outgoing engine's filter tail is not cut off when the switch ends.
TEST(DynFxTest, EngineSwitchWhileMonitoringDoesNotClick) {
  const int frames = 12000;
  const Channels in = StereoSine(150.0, frames, 0.6);
  const double ownStep = LargestStep(in[0], 1, frames);
  for (float look : {0.0f, 2.0f}) {
    for (float target : {2.0f, 0.0f}) {
      SCOPED_TRACE(::testing::Message() << "look " << look << ", to mode " << target);
      auto fx = MakeSection();
      PostValue(*fx, fx->Param(DynFx::kMode), target == 2.0f ? 0.0f : 2.0f, false);
      PostValue(*fx, fx->Param(DynFx::kLook), look, false);
      PostValue(*fx, fx->Param(DynFx::kScMode), 1.0f, false);
      PostValue(*fx, fx->Param(DynFx::kScEqType), 8.0f, false);
      PostValue(*fx, fx->Param(DynFx::kScEqFreq), 150.0f, false);
      PostValue(*fx, fx->Param(DynFx::kScEqWidth), 0.2f, false);
      PostValue(*fx, fx->Param(DynFx::kScMon), 1.0f, false);
      Channels out;
      RunFx(*fx, in, out, 2, {256}, 0, 6000);
      PostValue(*fx, fx->Param(DynFx::kMode), target, true);
      RunFx(*fx, in, out, 2, {256}, 6000, frames - 6000);
      EXPECT_EQ(fx->CleanActive(), target == 2.0f ? 0 : 1);
      for (int ch = 0; ch < 2; ++ch) EXPECT_LT(LargestStep(out[ch], 3000, frames), ownStep * 1.05 + 0.003) << ch;
    }
  }
}

// The Vintage engine stopped with its monitor crossfade just finished and the step that records
// the new monitor state still queued (monitor on and section off in one batch). The monitor is
// switched back off while it is stopped; once it runs again, a later side-chain mode crossfade
// must start from the mix it plays (processed, delayed), not from the side chain.
TEST(DynFxTest, StoppedEngineWithAQueuedMonitorStepResumesConsistently) {
  const int frames = 20000;
  const Channels in = StereoSine(150.0, frames, 0.6);
  const double ownStep = LargestStep(in[0], 1, frames);
  auto fx = MakeSection();
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, false);
  PostValue(*fx, fx->Param(DynFx::kLook), 3.0f, false);
  Channels out;
  RunFx(*fx, in, out, 2, {256}, 0, 4096);
  PostValue(*fx, fx->Param(DynFx::kScMon), 1.0f, true);
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.0f, true);
  RunFx(*fx, in, out, 2, {256}, 4096, 2048);
  PostValue(*fx, fx->Param(DynFx::kScMon), 0.0f, true);
  RunFx(*fx, in, out, 2, {256}, 6144, 1024);
  PostValue(*fx, fx->Param(DynFx::kEnable), 1.0f, true);
  RunFx(*fx, in, out, 2, {256}, 7168, 4096);
  ASSERT_EQ(fx->Vintage().Monitor(), 0);
  PostValue(*fx, fx->Param(DynFx::kScMode), 1.0f, true);
  RunFx(*fx, in, out, 2, {256}, 11264, frames - 11264);
  for (int ch = 0; ch < 2; ++ch) EXPECT_LT(LargestStep(out[ch], 8192, frames), ownStep * 1.05 + 0.003) << ch;
}

// Switching the section on and off (also during an engine switch) never clicks on a steady
// sine.
TEST(DynFxTest, OnOffAndSwitchScriptDoesNotClick) {
  const int frames = 40000;
  const Channels in = StereoSine(150.0, frames, 0.6);
  const double ownStep = LargestStep(in[0], 1, frames);
  auto fx = MakeSection();
  PostValue(*fx, fx->Param(DynFx::kThresh), -24.0f, false);
  PostValue(*fx, fx->Param(DynFx::kRatio), 4.0f, false);
  Channels out;
  struct Change {
    int at;
    DynFx::Binding binding;
    float value;
  } script[] = {{4000, DynFx::kEnable, 0}, {8000, DynFx::kEnable, 1}, {12000, DynFx::kMode, 2},
                {12100, DynFx::kEnable, 0}, {16000, DynFx::kMode, 1}, {20000, DynFx::kEnable, 1},
                {24000, DynFx::kMode, 4}, {24064, DynFx::kMode, 0}, {30000, DynFx::kMode, 3}};
  int at = 0;
  for (const Change& c : script) {
    RunFx(*fx, in, out, 2, {64}, at, c.at - at);
    at = c.at;
    PostValue(*fx, fx->Param(c.binding), c.value, true);
  }
  RunFx(*fx, in, out, 2, {64}, at, frames - at);
  for (int ch = 0; ch < 2; ++ch) EXPECT_LT(LargestStep(out[ch], 2000, frames), ownStep * 1.05 + 0.003);
  EXPECT_EQ(fx->CleanActive(), 0);
}

// Switching a section on or off with any look-ahead never drops out: the output goes from the
// input to the input delayed by the look-ahead (the section's latency changes with it) without
// falling below 90 % of the steady level (for the sine: of its peak over each period) and without
// a step larger than the signal's own steady steps. DC and a 1 kHz sine (a whole number of
// periods in each look-ahead, so the crossfade meets it in phase), threshold above the signal,
// the gate wide open; both engines at 44.1, 48 and 96 kHz.
TEST(DynFxTest, SwitchingOnOrOffWithLookAheadNeverDropsOut) {
  struct Engine {
    const char* what;
    int gate;
    float mode, threshold;
  } engines[] = {{"compressor, Clean", 0, 0.0f, 0.0f}, {"compressor, Vintage", 0, 2.0f, 0.0f}, {"gate", 1, 0.0f, -72.0f}};
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    const int frames = static_cast<int>(rate / 5);
    const int change = frames / 2;
    const int period = static_cast<int>(std::ceil(rate / 1000.0));
    for (bool dc : {true, false}) {
      const Signal x = dc ? Constant(frames, 0.5f) : Sine(1000.0, rate, frames, 0.5);
      const Channels in = {x, x};
      for (const Engine& engine : engines) {
        for (float look : {0.0f, 1.0f, 2.0f, 3.0f}) {
          for (float on : {1.0f, 0.0f}) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, " << (dc ? "DC" : "sine") << ", " << engine.what
                                              << ", look " << look << ", switched " << (on ? "on" : "off"));
            auto fx = MakeSection(engine.gate, 2, rate);
            PostValue(*fx, fx->Param(DynFx::kMode), engine.mode, false);
            PostValue(*fx, fx->Param(DynFx::kThresh), engine.threshold, false);
            PostValue(*fx, fx->Param(DynFx::kKnee), 2.0f, false);
            PostValue(*fx, fx->Param(DynFx::kLook), look, false);
            PostValue(*fx, fx->Param(DynFx::kEnable), 1.0f - on, false);
            Channels out;
            RunFx(*fx, in, out, 2, {64}, 0, change);
            PostValue(*fx, fx->Param(DynFx::kEnable), on, true);
            RunFx(*fx, in, out, 2, {64}, change, frames - change);
            ASSERT_EQ(fx->Enabled(), on ? 1 : 0);
            const int before = change - frames / 4, after = frames - frames / 8;
            const double level = std::min(PeakOf(out[0], before, change), PeakOf(out[0], after, frames));
            const double ownStep = std::max(LargestStep(out[0], before, change), LargestStep(out[0], after, frames));
            for (int ch = 0; ch < 2; ++ch) {
              double lowest = level;
              for (int i = change - period; i < after; ++i) lowest = std::min(lowest, PeakOf(out[ch], i, i + (dc ? 1 : period)));
              EXPECT_GE(lowest, 0.9 * level) << "channel " << ch;
              EXPECT_LE(LargestStep(out[ch], change - period, after), 1.05 * ownStep + 1e-4) << "channel " << ch;
            }
          }
        }
      }
    }
  }
}

// An engine switched to without smoothing starts from a cleared state: what its look-ahead
// line held when it last ran is never played.
TEST(DynFxTest, UnsmoothedSwitchPlaysNoStaleAudio) {
  auto fx = MakeSection();
  PostValue(*fx, fx->Param(DynFx::kLook), 3.0f, false);
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, false);
  Channels in = StereoSine(300.0, 6000, 0.5);
  for (Signal& channel : in) std::fill(channel.begin() + 2000, channel.end(), 0.0f);
  Channels out;
  RunFx(*fx, in, out, 2, {256}, 0, 2000);
  ASSERT_EQ(fx->CleanActive(), 0);
  PostValue(*fx, fx->Param(DynFx::kMode), 0.0f, false);
  RunFx(*fx, in, out, 2, {256}, 2000, 2000);
  ASSERT_EQ(fx->CleanActive(), 1);
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, false);
  RunFx(*fx, in, out, 2, {256}, 4000, 2000);
  ASSERT_EQ(fx->CleanActive(), 0);
  EXPECT_EQ(PeakOf(out[0], 4000, 6000), 0.0);
  EXPECT_EQ(PeakOf(out[1], 4000, 6000), 0.0);
}

// A burst of non-finite samples in the audio and the side chain leaves neither engine silent
// or non-finite, whatever the side-chain path.
TEST(DynFxTest, NonFiniteInputDoesNotStick) {
  for (float mode : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) {
    for (float scMode : {0.0f, 1.0f, 2.0f, 3.0f}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", side-chain mode " << scMode);
      auto fx = MakeSection();
      PostValue(*fx, fx->Param(DynFx::kMode), mode, false);
      PostValue(*fx, fx->Param(DynFx::kScMode), scMode, false);
      PostValue(*fx, fx->Param(DynFx::kLook), 3.0f, false);
      Channels in = StereoSine(1000.0, 24000, 0.5);
      in[0][5000] = std::numeric_limits<float>::quiet_NaN();
      in[1][5001] = std::numeric_limits<float>::infinity();
      in[1][5002] = -std::numeric_limits<float>::infinity();
      Channels out;
      RunFx(*fx, in, out, 2, {256});
      for (int ch = 0; ch < 2; ++ch) {
        for (int i = 12000; i < 24000; ++i) ASSERT_TRUE(std::isfinite(out[ch][i])) << ch << ", " << i;
        EXPECT_GT(PeakOf(out[ch], 20000, 24000), 0.05) << ch;
      }
    }
  }
}

TEST(DynFxTest, ProcessingAndSwitchingAllocateNothing) {
  auto fx = MakeSection();
  fx->SetSideChainChannels(2);
  const Channels in = {Sine(100.0, kRate, 20000, 0.7), Sine(200.0, kRate, 20000, 0.7),
                       Sine(300.0, kRate, 20000, 0.7), Sine(400.0, kRate, 20000, 0.7)};
  Channels out;
  const std::vector<int> blocks = {256};
  RunFx(*fx, in, out, 2, blocks, 0, 256);
  AllocationCounter counter;
  PostValue(*fx, fx->Param(DynFx::kLook), 3.0f, true);
  PostValue(*fx, fx->Param(DynFx::kScMode), 5.0f, true);
  PostValue(*fx, fx->Param(DynFx::kMode), 2.0f, true);
  RunFx(*fx, in, out, 2, blocks, 256, 4000);
  PostValue(*fx, fx->Param(DynFx::kEnable), 0.0f, true);
  PostValue(*fx, fx->Param(DynFx::kMode), 0.0f, true);
  RunFx(*fx, in, out, 2, blocks, 4256, 6000);
  PostValue(*fx, fx->Param(DynFx::kEnable), 1.0f, true);
  RunFx(*fx, in, out, 2, blocks, 10256, 6000);
  EXPECT_EQ(counter.Allocations(), 0);
}

}  // namespace

// The engine switched to takes over the running engine's gain and warms up unheard on the real
// signal before the crossfade: a compressed tone stays within 1.5 times the steady levels
// around the switch, in both directions and with either detection.
TEST(DynFxTest, EngineSwitchTakesOverTheGain) {
  const struct {
    float from, to;
  } switches[] = {{3, 0}, {0, 3}, {2, 1}, {1, 4}};
  for (const auto& s : switches) {
    SCOPED_TRACE(::testing::Message() << "mode " << s.from << " to " << s.to);
    auto fx = MakeSection();
    PostValue(*fx, fx->Param(DynFx::kMode), s.from, false);
    PostValue(*fx, fx->Param(DynFx::kThresh), -30.0f, false);
    PostValue(*fx, fx->Param(DynFx::kRatio), 4.0f, false);
    PostValue(*fx, fx->Param(DynFx::kAttack), 30.0f, false);
    PostValue(*fx, fx->Param(DynFx::kRelease), 5.0f, false);
    PostValue(*fx, fx->Param(DynFx::kLook), 2.0f, false);
    const int frames = 48000;
    const Channels in = StereoSine(1000.0, frames, 0.5);
    Channels out;
    RunFx(*fx, in, out, 2, {256}, 0, frames / 2);
    PostValue(*fx, fx->Param(DynFx::kMode), s.to, true);
    RunFx(*fx, in, out, 2, {256}, frames / 2, frames / 2);
    const auto peak = [&](int from, int to) { return std::max(PeakOf(out[0], from, to), PeakOf(out[1], from, to)); };
    const double before = peak(frames / 2 - 4800, frames / 2);
    const double after = peak(frames - 4800, frames);
    EXPECT_LE(peak(frames / 2, frames - 4800), 1.5 * std::max(before, after)) << before << " " << after;
  }
}

// Whichever allocation fails, in whichever allocator, construction throws FxAllocException and
// the parts already built are released (the sanitizer build checks for leaks): a section, its
// gate variant and both engines on their own.
TEST(DynFxTest, AFailedAllocationAnywhereThrowsAndLeaksNothing) {
  const struct {
    const char* name;
    void (*make)();
  } cases[] = {
      {"section", [] { DynFx fx(48000.0f, 2, 0); }},
      {"gate", [] { DynFx fx(44100.0f, 1, 1); }},
      {"Clean engine", [] { DynCFx fx(48000.0f, 2, 0); }},
      {"Vintage engine", [] { DynVFx fx(48000.0f, 2, 0); }},
  };
  constexpr unsigned kEvery =
      FailingAllocations::kMem | FailingAllocations::kBuf | FailingAllocations::kFx | FailingAllocations::kFxBuffer;
  for (const auto& c : cases) {
    int requests = 0;
    {
      FailingAllocations counting(1 << 30, kEvery);
      c.make();
      requests = counting.Requests();
    }
    ASSERT_GT(requests, 10) << c.name;
    for (int passing = 0; passing < requests; ++passing) {
      FailingAllocations failing(passing, kEvery, FailingAllocations::kThatOneOnly);
      EXPECT_THROW(c.make(), FxAllocException) << c.name << ", allocation " << passing;
    }
  }
}
