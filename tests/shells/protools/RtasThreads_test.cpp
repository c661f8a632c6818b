// The host's three threads at once on one instance: the audio thread renders, the automation
// thread plays control values, and the user-interface thread does what the editor and the host
// do there. Run under ThreadSanitizer, this shows that the adapter, the preset manager and the
// editor are only ever used from the user-interface thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "shells/protools/RtasControlValue.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "shells/protools/VnRTASParamIFace.h"
#include "shells/shared/CsParamHandover.h"
#include "tests/shells/protools/RtasProbeEditor.h"
#include "tests/shells/protools/RtasTestHost.h"
#include "tests/support/TestDesktop.h"

namespace {

class RtasThreadsTest : public DesktopTest {};

std::atomic<int> gNotifiedElsewhere{0};
std::atomic<int> gNotified{0};
std::thread::id gUiThread;

class CountingProcess : public CTemplateProcessAS {
 protected:
  void NotifyEditor(int) override {
    gNotified.fetch_add(1);
    if (std::this_thread::get_id() != gUiThread) gNotifiedElsewhere.fetch_add(1);
  }
};

CEffectProcess* NewCountingProcess() { return new CountingProcess(); }

// Each parameter's effect value is what its host control holds (a knob's control within its
// 32-bit step of the value).
template <class Indices>
void ExpectEffectFollowsTheControls(CTemplateProcessAS& shell, const Indices& indices, float relativeTolerance) {
  VnFxHostC* host = shell.GetHost();
  for (int index : indices) {
    float min = 0.0f;
    float max = 0.0f;
    host->GetEffect()->GetMin(index, &min);
    host->GetEffect()->GetMax(index, &max);
    float value = 0.0f;
    host->GetParamValue(index, &value);
    const int control = index + 2;
    const auto* stepped = dynamic_cast<const CPluginControl_Discrete*>(shell.GetControl(control));
    const float expected = stepped ? min + stepped->GetDiscreteValue()
                                   : static_cast<float>(ControlValueToUnits(shell.GetControlValue(control), min, max));
    EXPECT_NEAR(value, expected, (max - min) * relativeTolerance) << index;
  }
}

TEST_F(RtasThreadsTest, AutomationAudioAndTheEditorAtOnce) {
  gUiThread = std::this_thread::get_id();
  gNotified = 0;
  gNotifiedElsewhere = 0;
  auto type = MakeType(kPtRealTime, 1, 1, NewCountingProcess);
  ptsim::InstanceOptions options;
  options.connectKey = true;
  auto instance = MakeInstance(*type, options);
  CTemplateProcessAS& shell = Shell(*instance);

  // What the automation thread plays: values computed before it starts.
  const int comp1Look = KvDynIndex(kKvComp1, kDynLook);
  const int automated[] = {KvDynIndex(kKvComp1, kDynEnable), comp1Look,
                           KvDynIndex(kKvComp1, kDynThresh), KvBandIndex(2, kBandFreq),
                           KvBandIndex(2, kBandHeight),      KvDynIndex(kKvGate, kDynEnable)};
  // Eight values from the bottom to the top of each control, in a different order per lane.
  std::vector<std::vector<int>> lanes;
  for (size_t a = 0; a < std::size(automated); ++a) {
    std::vector<int> lane;
    for (size_t step = 0; step < 8; ++step)
      lane.push_back(UnitsToControlValue(static_cast<double>((step * (a + 3)) % 8), 0.0, 7.0));
    lanes.push_back(lane);
  }
  // What the editor sets on the user-interface thread.
  const int edited = KvDynIndex(kKvComp2, kDynRatio);

  constexpr int kBlocks = 300;
  constexpr int kFrames = 256;
  const Channels in = {TestSignal(kFrames * kBlocks, 1), TestSignal(kFrames * kBlocks, 2)};
  const Signal key = TestSignal(kFrames * kBlocks, 3);
  std::atomic<bool> audioDone{false};
  std::atomic<bool> automationDone{false};

  // Each thread does a fixed amount of work and the audio thread keeps going until the
  // automation is done, so they overlap however the scheduler runs them.
  constexpr int kRounds = 200;
  std::thread audio([&] {
    Channels out(2, Signal(kFrames));
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int b = 0; b < kBlocks || !automationDone; ++b) {
      const int at = (b % kBlocks) * kFrames;
      const float* main[2] = {in[0].data() + at, in[1].data() + at};
      instance->RenderRealTime(main, key.data() + at, outputs, kFrames);
      std::this_thread::yield();
    }
    audioDone = true;
  });
  std::thread automation([&] {
    for (int round = 0; round < kRounds; ++round) {
      for (size_t a = 0; a < std::size(automated); ++a)
        instance->Automate(automated[a] + 2, lanes[a][static_cast<size_t>(round) % lanes[a].size()]);
      instance->SetBypass(round % 5 == 4);
      std::this_thread::yield();
    }
    automationDone = true;
  });

  int editorValue = 0;
  do {
    instance->Idle();
    shell.TouchControl(edited + 2);
    shell.PassControlValue(edited + 2, editorValue += 99991);
    shell.ReleaseControl(edited + 2);
    short latency = 0;
    shell.GetLatency(&latency);
    shell.ReadMeter(0);
    instance->SaveChunk();
    std::this_thread::yield();
  } while (!automationDone || !audioDone);
  audio.join();
  automation.join();
  instance->Idle();

  EXPECT_GT(gNotified.load(), 0);
  EXPECT_EQ(gNotifiedElsewhere.load(), 0);
  // Controls and effect agree once the last hand-over is taken.
  ExpectEffectFollowsTheControls(shell, automated, 0.0f);
  VnFxHostC* host = shell.GetHost();
  short latency = 0;
  shell.GetLatency(&latency);
  EXPECT_EQ(latency, host->GetEffect()->GetLatency());
}

// The editor open and in use while the audio and automation threads run: drags and typing
// through its window, the host's records, idle with the clock, a factory preset.
TEST_F(RtasThreadsTest, TheEditorWorksWhileAutomationAndAudioRun) {
  RtasProbeLog().Clear();
  auto type = MakeType(kPtRealTime, 1, 1, NewRtasProbeProcess);
  auto instance = MakeInstance(*type);
  CTemplateProcessAS& shell = Shell(*instance);
  ASSERT_TRUE(instance->OpenEditor());
  HWND editor = instance->EditorWindow();

  const int knobControl = kProbeKnobParam + 2;
  const int automated[] = {knobControl, kProbeSwitchParam + 2, KvBandIndex(3, kBandFreq) + 2,
                           KvDynIndex(kKvComp2, kDynLook) + 2};
  constexpr int kBlocks = 200;
  constexpr int kFrames = 256;
  const Channels in = {TestSignal(kFrames * kBlocks, 4), TestSignal(kFrames * kBlocks, 5)};
  std::atomic<bool> audioDone{false};
  std::atomic<bool> automationDone{false};
  std::thread audio([&] {
    Channels out(2, Signal(kFrames));
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int b = 0; b < kBlocks || !automationDone; ++b) {
      const int at = (b % kBlocks) * kFrames;
      const float* main[2] = {in[0].data() + at, in[1].data() + at};
      instance->RenderRealTime(main, nullptr, outputs, kFrames);
      std::this_thread::yield();
    }
    audioDone = true;
  });
  std::thread automation([&] {
    for (int round = 0; round < 300; ++round) {
      for (size_t a = 0; a < std::size(automated); ++a)
        instance->Automate(automated[a], static_cast<int>(static_cast<uint32_t>(round * 7919 + a * 104729) * 4099u));
      std::this_thread::yield();
    }
    automationDone = true;
  });

  int round = 0;
  do {
    // A drag on the knob, typing into the entry, a click on the switch.
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(32, 60));
    for (int y = 40; y <= 104; y += 16) SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(32, y));
    SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(32, 104));
    instance->EditorMouseDown(210, 50);
    instance->EditorKeyDown('-');
    instance->EditorKeyDown(static_cast<unsigned char>('1' + round % 9));
    instance->EditorKeyDown(13);
    instance->EditorMouseDown(130, 50);
    instance->ControlAtPoint(50, 70);
    if (round % 10 == 0) shell.GetParamIFace()->LoadFactoryPreset(round / 10 % 4);
    instance->Idle(40);
    ++round;
    std::this_thread::yield();
  } while (!automationDone || !audioDone);
  audio.join();
  automation.join();
  instance->Idle(100);

  // The host control, the effect and the knob agree (the control within its 32-bit step).
  VnFxHostC* host = shell.GetHost();
  float min = 0.0f;
  float max = 0.0f;
  host->GetEffect()->GetMin(kProbeKnobParam, &min);
  host->GetEffect()->GetMax(kProbeKnobParam, &max);
  float value = 0.0f;
  host->GetParamValue(kProbeKnobParam, &value);
  EXPECT_NEAR(value, ControlValueToUnits(shell.GetControlValue(knobControl), min, max), (max - min) * 1e-6);
  auto* knob = dynamic_cast<ProbeKnob*>(shell.GetEditorFrame()->GetChild(0));
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->GetValue(), value);
  EXPECT_GT(RtasProbeLog().Count("knob notify 2"), 0);
  instance->CloseEditor();
  EXPECT_EQ(desktop::LiveWindowCount(), 0);
}

// Counts the values an idle call applied from the hand-over.
std::atomic<int> gAppliedInIdle{0};
bool gInIdle = false;

class CountingProbeProcess : public RtasProbeProcess {
 protected:
  void NotifyEditor(int index) override {
    if (gInIdle) gAppliedInIdle.fetch_add(1, std::memory_order_relaxed);
    RtasProbeProcess::NotifyEditor(index);
  }
};

CEffectProcess* NewCountingProbeProcess() { return new CountingProbeProcess(); }

// An automation thread that sets controls as fast as it can, while the audio thread renders,
// never holds the user-interface thread: each idle call applies at most what was handed over
// when it began plus one value per parameter, and the editor keeps working.
TEST_F(RtasThreadsTest, AFloodOfAutomationNeverHoldsTheEditor) {
  RtasProbeLog().Clear();
  auto type = MakeType(kPtRealTime, 1, 1, NewCountingProbeProcess);
  auto instance = MakeInstance(*type);
  CTemplateProcessAS& shell = Shell(*instance);
  ASSERT_TRUE(instance->OpenEditor());
  HWND editor = instance->EditorWindow();
  const int params = shell.GetHost()->GetParamCount();
  const int bound = CsParamHandover::kQueueCapacity + params;
  // Control values computed before the threads start: every parameter, across its range.
  std::vector<int> values;
  for (int step = 0; step < 7; ++step) values.push_back(static_cast<int>(static_cast<uint32_t>(step) * 0x24924924u));

  std::atomic<bool> stop{false};
  std::atomic<long> sets{0};
  std::thread automation([&] {
    // Until the user-interface thread is done, or caught applying more in one idle call than
    // it may: an unbounded idle would end only when the flood does.
    for (long n = 0; !stop.load() && gAppliedInIdle.load(std::memory_order_relaxed) <= bound; ++n) {
      instance->Automate(static_cast<int>(n % params) + 2, values[static_cast<size_t>(n % 7)]);
      sets.store(n + 1, std::memory_order_relaxed);
    }
    stop = true;
  });
  std::thread audio([&] {
    constexpr int kFrames = 256;
    const Channels in = {TestSignal(kFrames, 6), TestSignal(kFrames, 7)};
    Channels out(2, Signal(kFrames));
    const float* main[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    while (!stop.load()) instance->RenderRealTime(main, nullptr, outputs, kFrames);
  });

  constexpr int kRounds = 60;
  int rounds = 0;
  int most = 0;
  int applied = 0;
  for (; rounds < kRounds && !stop.load(); ++rounds) {
    // Each round starts after the flood moved on, so every idle call meets it.
    const long seen = sets.load();
    while (sets.load() == seen && !stop.load()) std::this_thread::yield();
    gAppliedInIdle = 0;
    gInIdle = true;
    instance->Idle(40);
    gInIdle = false;
    most = std::max(most, gAppliedInIdle.load());
    applied += gAppliedInIdle.load();
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(32, 60));
    SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(32, 40 + rounds % 60));
    SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(32, 40 + rounds % 60));
  }
  stop = true;
  automation.join();
  audio.join();

  EXPECT_EQ(rounds, kRounds);
  EXPECT_LE(most, bound);
  EXPECT_GT(applied, 0);
  // Once the flood stops, one idle call takes the rest: controls and effect agree (the knob's
  // control within its 32-bit step of the value the editor set).
  instance->Idle(100);
  std::vector<int> all(static_cast<size_t>(params));
  for (int index = 0; index < params; ++index) all[static_cast<size_t>(index)] = index;
  ExpectEffectFollowsTheControls(shell, all, 1e-6f);
  instance->CloseEditor();
}

}  // namespace
