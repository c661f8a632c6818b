// The shell's process through the simulated Pro Tools: set-up, the host controls, and keeping
// the controls and the effect in step.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "effect/KvParamIndex.h"
#include "shells/protools/CPluginControl_LinearUnits.h"
#include "shells/protools/RtasControlNames.h"
#include "shells/protools/RtasControlValue.h"
#include "tests/shells/protools/RtasTestHost.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/TestDesktop.h"

namespace {

// Fixture for every test here: the desktop set-up from DesktopTest, then a real-time effect type
// from MakeType(kPtRealTime, 1, 1); tests that need their own process class build a separate type
// instead.
class RtasProcessTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Built after the base SetUp, so any test can call MakeInstance(*type_) at once.
    type_ = MakeType(kPtRealTime, 1, 1);
  }
  std::unique_ptr<CEffectType> type_;
};

// Splits a control's newline-joined name into its pieces. The last piece is pushed even without a
// final newline, so "Master Bypass\nBypass" gives {"Master Bypass", "Bypass"}, and "a\n" gives
// {"a", ""}; a size check therefore also catches a trailing newline.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::string s = text;
  size_t start = 0;
  for (size_t end; (end = s.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(s.substr(start, end - start));
  lines.push_back(s.substr(start));
  return lines;
}

// Has the effect format the value with its own text routine, after mapping the shell's parameter
// index to the effect's index. If nothing is written, the result is "" because the buffer starts
// empty.
std::string EffectText(VnFxHostC* host, int index, float value) {
  char text[64] = "";
  host->Message(VnFxMsgValueToText, host->MapParamIndex(index), sizeof text, text, nullptr, value);
  return text;
}

// Min and Max read the bounds from the effect, not from the control, so that controls can be
// checked against the effect's own range.
float Min(VnFxHostC* host, int index) {
  float v = 0.0f;
  host->GetEffect()->GetMin(host->MapParamIndex(index), &v);
  return v;
}

float Max(VnFxHostC* host, int index) {
  float v = 0.0f;
  host->GetEffect()->GetMax(host->MapParamIndex(index), &v);
  return v;
}

// A host error is recorded without stopping the test, and the value then reads 0.
float Value(VnFxHostC* host, int index) {
  float v = 0.0f;
  EXPECT_EQ(host->GetParamValue(index, &v), VnFxOk);
  return v;
}

// Starts at -1, so a call that writes nothing shows up as a wrong latency as well as a failed
// check.
short Latency(CTemplateProcessAS& shell) {
  short latency = -1;
  EXPECT_EQ(shell.GetLatency(&latency), kPtNoErr);
  return latency;
}

// Control 1 is the master bypass, and parameter i sits at control i + 2. That is why there are
// kKvParamCount + 1 controls, numbered from 1, and why the loop reads GetControl(i + 2).
TEST_F(RtasProcessTest, SetUpPublishesTheMasterBypassThenOneControlPerParameter) {
  auto instance = MakeInstance(*type_);
  CTemplateProcessAS& shell = Shell(*instance);
  VnFxHostC* host = shell.GetHost();
  const VnProductDesc* desc = gPlugin->desc;
  const float* row0 = desc->factoryPresets[0].values;
  ASSERT_EQ(shell.GetNumControls(), kKvParamCount + 1);

  auto* bypass = dynamic_cast<CPluginControl_OnOff*>(shell.GetControl(1));
  ASSERT_TRUE(bypass);
  EXPECT_EQ(bypass->GetID(), PtFourCharCode("bypa"));
  EXPECT_STREQ(bypass->GetName(), "Master Bypass\nBypass");
  EXPECT_EQ(bypass->GetFlags(), kPtControlAutomatable);
  EXPECT_EQ(shell.GetMasterBypassControlIndex(), 1);
  EXPECT_FALSE(shell.IsBypassed());

  // Rows whose long name is not the effect's parameter name.
  const std::map<int, std::string> renamed = {{kKvOutputLevel, "Kelva Output"},
                                              {kKvEnable, "Kelva Enable"},
                                              {kKvLimiterEnable, "Limit Enable"},
                                              {kKvMasBus, "MAS SC"}};
  for (int i = 0; i < kKvParamCount; ++i) {
    SCOPED_TRACE(testing::Message() << "parameter " << i);
    CPluginControl* control = shell.GetControl(i + 2);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetID(), i);
    EXPECT_EQ(control->GetFlags(), kPtControlAutomatable);

    // Each control name has three pieces: the long name, a four-character name and a
    // three-character name.
    const std::vector<std::string> names = Lines(control->GetName());
    ASSERT_EQ(names.size(), 3u);
    char effectName[32] = "";
    host->GetParamName(i, effectName, sizeof effectName);
    EXPECT_EQ(names[0], renamed.count(i) ? renamed.at(i) : std::string(effectName));
    EXPECT_EQ(names[1].size(), 4u);
    EXPECT_EQ(names[2].size(), 3u);

    const float min = Min(host, i);
    const float max = Max(host, i);
    // Kind 1 must become a list control, kind 2 an on/off control, and every other kind a linear
    // control.
    switch (desc->paramKinds[i]) {
      case 1: {
        auto* list = dynamic_cast<CPluginControl_List*>(control);
        ASSERT_TRUE(list);
        // One name per value, made by the effect's own text, min .. max.
        ASSERT_EQ(list->GetNumSteps(), static_cast<int>(max - min) + 1);
        for (int k = 0; k < list->GetNumSteps(); ++k)
          EXPECT_EQ(list->GetValueNames()[k], EffectText(host, i, min + k)) << k;
        // The default is an index.
        EXPECT_EQ(list->ValueToIndex(list->GetDefaultValue()), static_cast<int>(row0[i] - min));
        break;
      }
      case 2: {
        auto* onOff = dynamic_cast<CPluginControl_OnOff*>(control);
        ASSERT_TRUE(onOff);
        EXPECT_EQ(onOff->ValueToIndex(onOff->GetDefaultValue()), static_cast<int>(row0[i]));
        break;
      }
      default: {
        auto* linear = dynamic_cast<CPluginControl_Linear*>(control);
        ASSERT_TRUE(linear);
        const int kind = desc->paramKinds[i];
        const bool classMatches = kind == 8    ? dynamic_cast<CPluginControl_LinearFrequency*>(control) != nullptr
                                  : kind == 24 ? dynamic_cast<CPluginControl_LinearTime*>(control) != nullptr
                                               : dynamic_cast<CPluginControl_LinearLevel*>(control) != nullptr;
        EXPECT_TRUE(classMatches) << "kind " << kind;
        EXPECT_EQ(linear->GetMin(), min);
        EXPECT_EQ(linear->GetMax(), max);
        // Kind 8 steps by 2500 units, while every other linear kind steps by one 256th of its
        // range. For example, -72 .. 0 gives 72 / 256 = 0.28125.
        EXPECT_EQ(linear->GetStep(), kind == 8 ? 2500.0 : (static_cast<double>(max) - min) / 256);
        // The default is held both in units, from factory preset row 0, and as a control value
        // mapped from the same units.
        EXPECT_EQ(linear->GetDefaultUnits(), row0[i]);
        EXPECT_EQ(linear->GetDefaultValue(), UnitsToControlValue(row0[i], min, max));
      }
    }
    // Every control starts at its default.
    EXPECT_EQ(control->GetValue(), control->GetDefaultValue());
  }
}

// gRtasControlNames holds each name as long, four-character and three-character pieces joined by
// newlines. GetNameOfLength picks the piece that fits: 31 gives the long name, and 4 or 3 give the
// short ones.
TEST_F(RtasProcessTest, ControlsCarryTheThreeNamesOfTheirParameter) {
  const struct {
    int index;
    const char* name;
    const char* fourChars;
    const char* threeChars;
  } cases[] = {
      {KvBandIndex(1, kBandEnable), "EQ1 Enable", "E1En", "E1e"},
      {KvBandIndex(2, kBandHeight), "EQ2 Height", "E2Ht", "E2h"},
      {KvBandIndex(10, kBandWidth), "EQ10 Width", "EXWd", "EXw"},
      {KvDynIndex(kKvGate, kDynGain), "Gate Gain", "GtGn", "GGn"},
      {KvDynIndex(kKvGate, kDynLook), "Gate Look", "GtLk", "GLl"},
      {KvDynIndex(kKvComp1, kDynRelease), "Comp1 Release", "C1Rl", "C1l"},
      {KvDynIndex(kKvComp2, kDynScMode), "Comp2 SC Mode", "C2SM", "2Sd"},
      {KvDynIndex(kKvComp2, kDynScEqWidth), "Comp2 SC EQ Width", "S2Ew", "2Sw"},
      {kKvEqGain, "EQ Gain", "EQGn", "EGn"},
      {kKvBwHiFreq, "BW Hi Freq", "BHFq", "BHf"},
      {kKvOutputLevel, "Kelva Output", "KeOt", "KeO"},
      {kKvEnable, "Kelva Enable", "KeEn", "KeE"},
      {kKvLimiterEnable, "Limit Enable", "LmEn", "LmE"},
      {kKvMasBus, "MAS SC", "MASS", "MAS"},
  };
  auto instance = MakeInstance(*type_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected string is built from its pieces, so a wrong separator or an extra character
    // fails the check.
    EXPECT_STREQ(gRtasControlNames[c.index], (std::string(c.name) + "\n" + c.fourChars + "\n" + c.threeChars).c_str());
    const CPluginControl* control = Shell(*instance).GetControl(c.index + 2);
    EXPECT_EQ(control->GetNameOfLength(31), c.name);
    EXPECT_EQ(control->GetNameOfLength(4), c.fourChars);
    EXPECT_EQ(control->GetNameOfLength(3), c.threeChars);
  }
}

// Bypassing through the instance, passing both extreme and small raw values to control 1, applying
// control 0 and idling must leave the effect's values and the preset manager's values unchanged.
// The shell must still report that it is bypassed.
TEST_F(RtasProcessTest, TheMasterBypassNeverReachesTheEffect) {
  auto instance = MakeInstance(*type_);
  CTemplateProcessAS& shell = Shell(*instance);
  const std::vector<float> before = EffectValues(*instance);
  VnPresetMgr* presets = shell.GetHost()->GetPresetMgr();
  std::vector<float> presetBefore;
  for (int i = 0; i < kKvParamCount; ++i) presetBefore.push_back(presets->GetValue(i));

  ASSERT_EQ(instance->SetBypass(true), kPtNoErr);
  EXPECT_TRUE(shell.IsBypassed());
  ASSERT_EQ(shell.PassControlValue(1, INT_MIN), kPtNoErr);
  ASSERT_EQ(shell.PassControlValue(1, 1), kPtNoErr);
  shell.ApplyControl(0);
  instance->Idle();

  EXPECT_TRUE(shell.IsBypassed());
  EXPECT_EQ(EffectValues(*instance), before);
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(presets->GetValue(i), presetBefore[i]) << i;
}

// IndexToValue turns a step into a control value, and the effect must end at min plus that step.
// For example, Comp2's range of 5 .. 8 with step 1 gives 6. The gate row has the same range as the
// row above it.
TEST_F(RtasProcessTest, AStepOfAListControlSetsMinPlusTheStep) {
  const struct {
    int index;
    int step;
    float expected;
  } cases[] = {
      {KvDynIndex(kKvComp1, kDynLook), 3, 3},      // 0 .. 3
      {KvDynIndex(kKvComp2, kDynScEqType), 1, 6},  // 5 .. 8
      {KvDynIndex(kKvGate, kDynScEqType), 0, 5},   //
      {KvBandIndex(3, kBandType), 7, 7},           // 0 .. 10
      {kKvMasBus, 1000, 1000},                     // 0 .. 1024
      {KvDynIndex(kKvGate, kDynScMon), 1, 1},      // on/off
      {kKvLimiterEnable, 0, 0},                    //
  };
  auto instance = MakeInstance(*type_);
  CTemplateProcessAS& shell = Shell(*instance);
  VnFxHostC* host = shell.GetHost();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    auto* control = dynamic_cast<CPluginControl_Discrete*>(shell.GetControl(c.index + 2));
    ASSERT_TRUE(control);
    // The instance addresses controls by number, so parameter c.index is control c.index + 2.
    ASSERT_EQ(instance->Automate(c.index + 2, control->IndexToValue(c.step)), kPtNoErr);
    EXPECT_EQ(Value(host, c.index), c.expected);
    // The instance's preset records it too.
    EXPECT_EQ(host->GetPresetMgr()->GetValue(c.index), c.expected);
  }
}

// Even the extreme control values must set the effect to exactly the shared ControlValueToUnits
// mapping, cast to float. For example, INT_MIN gives the parameter's minimum.
TEST_F(RtasProcessTest, AContinuousControlSetsItsValueInUnits) {
  const struct {
    int index;
    int value;
  } cases[] = {
      {KvBandIndex(1, kBandFreq), 0},
      {KvDynIndex(kKvComp1, kDynAttack), INT_MAX},
      {kKvOutputLevel, INT_MIN},
      {KvDynIndex(kKvGate, kDynThresh), -1000000000},
      {KvBandIndex(4, kBandWidth), 123456789},
  };
  auto instance = MakeInstance(*type_);
  VnFxHostC* host = Shell(*instance).GetHost();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_EQ(instance->Automate(c.index + 2, c.value), kPtNoErr);
    EXPECT_EQ(Value(host, c.index),
              static_cast<float>(ControlValueToUnits(c.value, Min(host, c.index), Max(host, c.index))));
  }
}

// Enabling Comp1 or moving a band frequency leaves the latency unchanged. Comp1's look-ahead adds
// to the limiter's 132 frames, and turning the limiter off leaves only Comp1's part. The expected
// 220 and 88 equal 5 ms and 2 ms at 44.1 kHz rounded down (220.5 and 88.2).
TEST_F(RtasProcessTest, TheLatencyFollowsTheLookAheadControls) {
  auto instance = MakeInstance(*type_);
  CTemplateProcessAS& shell = Shell(*instance);
  // At 44.1 kHz the limiter delays by 2 x 66 frames.
  EXPECT_EQ(Latency(shell), 132);

  AutomateParam(*instance, KvDynIndex(kKvComp1, kDynEnable), 1);
  EXPECT_EQ(Latency(shell), 132);  // Comp1's look-ahead is off
  AutomateParam(*instance, KvDynIndex(kKvComp1, kDynLook), kLook5Ms);
  EXPECT_EQ(Latency(shell), 132 + 220);
  AutomateParam(*instance, KvBandIndex(2, kBandFreq), 3000);
  EXPECT_EQ(Latency(shell), 132 + 220);
  AutomateParam(*instance, kKvLimiterEnable, 0);
  EXPECT_EQ(Latency(shell), 220);
  AutomateParam(*instance, KvDynIndex(kKvComp1, kDynLook), kLook2Ms);
  EXPECT_EQ(Latency(shell), 88);
}

// The sample rate comes only from the creation options. The latency must already reflect it, with
// no automation in between.
TEST_F(RtasProcessTest, TheLatencyIsReadAtSetUpAtTheSessionRate) {
  ptsim::InstanceOptions options;
  options.sampleRate = 96000;
  auto instance = MakeInstance(*type_, options);
  EXPECT_EQ(Shell(*instance).GetHost()->GetSampleRate(), 96000.0f);
  EXPECT_EQ(Latency(Shell(*instance)), 2 * 144);
}

// Creating an instance must set gHostKind to Pro Tools even after it was set to VST. Before
// set-up, a request is answered with -9163, and item 3 has empty text.
TEST_F(RtasProcessTest, TheProcessSaysItIsInProToolsRefusesTheRequestBeforeSetUpAndNamesItsItems) {
  gHostKind = kHostVst;
  auto instance = MakeInstance(*type_);
  EXPECT_EQ(gHostKind, kHostProTools);
  EXPECT_EQ(instance->RequestAnswer(), -9163);
  // The AudioSuite window's items.
  const CTemplateProcessAS& shell = Shell(*instance);
  EXPECT_STREQ(shell.GetItemText(1), "Left");
  EXPECT_STREQ(shell.GetItemText(2), "Stereo");
  EXPECT_STREQ(shell.GetItemText(6), "Templating...");
  EXPECT_STREQ(shell.GetItemText(8), "Preview");
  EXPECT_STREQ(shell.GetItemText(3), "");
}

TEST_F(RtasProcessTest, TheEditorsChangesAreWrittenToTheHostAndApplied) {
  auto instance = MakeInstance(*type_);
  CTemplateProcessAS& shell = Shell(*instance);
  const int index = KvDynIndex(kKvComp2, kDynThresh);
  const int value = ControlValueFor(*instance, index, -12.0f);
  // Touch, write and release on the shell must reach the host as exactly these three gestures,
  // with the raw control value in the write, and the value must also reach the effect.
  ASSERT_EQ(shell.TouchControl(index + 2), kPtNoErr);
  ASSERT_EQ(shell.PassControlValue(index + 2, value), kPtNoErr);
  ASSERT_EQ(shell.ReleaseControl(index + 2), kPtNoErr);
  EXPECT_NEAR(Value(shell.GetHost(), index), -12.0f, 1e-5f);
  const std::vector<ptsim::Gesture> expected = {{ptsim::Gesture::kTouch, index + 2, 0},
                                                {ptsim::Gesture::kWrite, index + 2, value},
                                                {ptsim::Gesture::kRelease, index + 2, 0}};
  EXPECT_EQ(instance->Gestures(), expected);

  // The host's own automation is not written back to it.
  instance->ClearGestures();
  // Automation that comes from the host is applied but records no gesture, so it is never echoed
  // back to the host.
  AutomateParam(*instance, index, -20.0f);
  EXPECT_TRUE(instance->Gestures().empty());
  EXPECT_NEAR(Value(shell.GetHost(), index), -20.0f, 1e-5f);
}

// Records where the editor would be told of changes, and how many controls a process had when
// it was deleted.
struct Observed {
  // Pairs each notified parameter index with the thread that ran NotifyEditor, so a test can check
  // where editor updates happen.
  std::vector<std::pair<std::thread::id, int>> notified;
  // -1 until an ObservedProcess is destroyed, so it separates "never deleted" from "deleted with 0
  // controls".
  int controlsAtDeletion = -1;
};
// Global because NewObservedProcess takes no arguments; each test resets it with {} before use.
Observed gObserved;

class ObservedProcess : public CTemplateProcessAS {
 public:
  // Counted in the destructor, so a refused instance shows whether any control, even the bypass,
  // was published.
  ~ObservedProcess() override { gObserved.controlsAtDeletion = GetNumControls(); }

 protected:
  // Records the call instead of notifying the editor.
  void NotifyEditor(int index) override { gObserved.notified.emplace_back(std::this_thread::get_id(), index); }
};

// Passed to MakeType, so the simulated host builds this subclass for each instance.
CEffectProcess* NewObservedProcess() { return new ObservedProcess(); }

TEST_F(RtasProcessTest, AnEffectThatCannotOpenRefusesTheInstanceWithoutControls) {
  gObserved = {};
  auto type = MakeType(kPtRealTime, 1, 1, NewObservedProcess);
  ptsim::InstanceOptions options;
  options.sampleRate = 4000;  // below what the effect accepts
  ComponentResult result = kPtNoErr;
  // Creation must return no instance and report kPtErrSetUpFailed through result.
  EXPECT_FALSE(ptsim::Instance::Create(*type, options, &result));
  EXPECT_EQ(result, kPtErrSetUpFailed);
  EXPECT_EQ(gObserved.controlsAtDeletion, 0);
}

// Repeats creation under FailingAllocations, with its first argument growing 0, 1, ..., 8, then
// 16, 32 and so on, until creation succeeds. Each refusal must report kPtErrSetUpFailed with no
// controls, and the first success must have them all. More than five refusals are expected before
// that.
TEST_F(RtasProcessTest, AnEffectThatRunsOutOfMemoryRefusesTheInstanceWithoutControls) {
  auto type = MakeType(kPtRealTime, 1, 1, NewObservedProcess);
  int refused = 0;
  for (int passing = 0;; passing = passing < 8 ? passing + 1 : passing * 2) {
    SCOPED_TRACE(passing);
    gObserved = {};
    ComponentResult result = kPtNoErr;
    std::unique_ptr<ptsim::Instance> instance;
    {
      FailingAllocations failing(passing, FailingAllocations::kFx | FailingAllocations::kFxBuffer);
      instance = ptsim::Instance::Create(*type, {}, &result);
    }
    if (instance) {
      EXPECT_EQ(result, kPtNoErr);
      EXPECT_EQ(Shell(*instance).GetNumControls(), kKvParamCount + 1);
      break;
    }
    ++refused;
    EXPECT_EQ(result, kPtErrSetUpFailed);
    EXPECT_EQ(gObserved.controlsAtDeletion, 0);
  }
  EXPECT_GT(refused, 5);
}

// Automation from a second thread must change nothing and notify nothing until Idle runs on the
// test thread. Idle then applies the values, keeping only the threshold's last value, and notifies
// once per parameter, in the host's order.
TEST_F(RtasProcessTest, AutomationFromAnotherThreadIsAppliedOnTheUserInterfaceThreadAtIdle) {
  gObserved = {};
  auto type = MakeType(kPtRealTime, 1, 1, NewObservedProcess);
  auto instance = MakeInstance(*type);
  VnFxHostC* host = Shell(*instance).GetHost();
  const int look = KvDynIndex(kKvGate, kDynLook);
  const int thresh = KvDynIndex(kKvGate, kDynThresh);
  const int lookValue = ControlValueFor(*instance, look, kLook2Ms);
  const int threshFirst = ControlValueFor(*instance, thresh, -50.0f);
  const int threshLast = ControlValueFor(*instance, thresh, -40.0f);
  const float lookBefore = Value(host, look);

  std::thread automation([&] {
    instance->Automate(look + 2, lookValue);
    instance->Automate(thresh + 2, threshFirst);
    instance->Automate(thresh + 2, threshLast);
  });
  // Joined before checking, so all three Automate calls have returned.
  automation.join();
  EXPECT_EQ(Value(host, look), lookBefore);
  EXPECT_TRUE(gObserved.notified.empty());

  instance->Idle();
  EXPECT_EQ(Value(host, look), kLook2Ms);
  // The latest value, once.
  EXPECT_NEAR(Value(host, thresh), -40.0f, 1e-5f);
  ASSERT_EQ(gObserved.notified.size(), 2u);
  for (const auto& [thread, index] : gObserved.notified) EXPECT_EQ(thread, std::this_thread::get_id());
  // In the order the host set them.
  EXPECT_EQ(gObserved.notified[0].second, look);
  EXPECT_EQ(gObserved.notified[1].second, thresh);

  // Nothing is left to hand over.
  gObserved.notified.clear();
  // A second Idle must find nothing left over from the first.
  instance->Idle();
  EXPECT_TRUE(gObserved.notified.empty());
}

}  // namespace
