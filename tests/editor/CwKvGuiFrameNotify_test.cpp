#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CwEqView.h"
#include "editor/CwKvGuiFrame.h"
#include "gui/CwButton.h"
#include "gui/CwKnobCtl.h"
#include "gui/CwMinMaxMeterBar.h"
#include "gui/CwPeakIndicator.h"
#include "gui/CwValidMeterVal.h"
#include "tests/editor/KvGuiFrameTest.h"
#include "common/VnfxC.h"
#include "tests/support/CallLog.h"

namespace {

class CwKvGuiFrameNotifyTest : public KvGuiFrameTest {
 protected:
  DWORD Setting(const char* name) {
    DWORD value = 0xFFFF;
    ReadRegistryDword(gKelvarineInfo.settingsKey, name, &value);
    return value;
  }
  void PutSetting(const char* name, DWORD value) { WriteRegistryDword(gKelvarineInfo.settingsKey, name, value); }

  CallLog log_;  // outlives the effect's use of it (the editor closes in TearDown)
};

void ExpectConfig(const VnRtaConfig& got, const VnRtaConfig& want, const char* when) {
  EXPECT_EQ(got.enable, want.enable) << when;
  EXPECT_EQ(got.pre, want.pre) << when;
  EXPECT_EQ(got.sideChainTarget, want.sideChainTarget) << when;
}

// What the effect is told about the analyser, and when: at the first notification (from the
// registry), on the RTA button, on every tab click, and off when the editor goes.
TEST_F(CwKvGuiFrameNotifyTest, AnalyserConfigurationMessages) {
  struct Case {
    const char* what;
    int rtaEnable;  // registry "KVRTAEnable", -1 missing
    int rtaPre;     // registry "KVRTAPre", -1 missing
    VnRtaConfig first;
  };
  const Case cases[] = {
      {"nothing stored", -1, -1, {0, 0, 0}},
      {"analyser on, tap not stored", 1, -1, {1, 0, 0}},
      {"analyser on before the EQ", 1, 1, {1, 1, 0}},
      {"analyser off after the EQ", 0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, gKelvarineInfo.settingsKey);
    SetGuiFolder(KV_IMAGE_DIR);
    if (c.rtaEnable >= 0) PutSetting("KVRTAEnable", static_cast<DWORD>(c.rtaEnable));
    if (c.rtaPre >= 0) PutSetting("KVRTAPre", static_cast<DWORD>(c.rtaPre));
    fx_->configs.clear();
    Open();
    ASSERT_EQ(fx_->configs.size(), 1u);
    ExpectConfig(fx_->configs[0], c.first, "first notification");
    EXPECT_EQ(Command(kKvCmdRta)->GetValue(), c.rtaEnable > 0 ? 1.0f : 0.0f);
    EXPECT_EQ(frame_->GetEqView()->IsAnalyserShown(), c.rtaEnable > 0 ? 1 : 0);
    // Later messages carry the display's own tap (1 while "KVRTAPre" is missing).
    const int pre = c.rtaPre >= 0 ? c.rtaPre : 1;

    Click(EqTab(2));
    ASSERT_EQ(fx_->configs.size(), 2u);
    ExpectConfig(fx_->configs[1], {c.rtaEnable > 0 ? 1 : 0, pre, 2}, "EQ tab");
    Click(Centre(kKvLayoutRta));
    ASSERT_EQ(fx_->configs.size(), 3u);
    const int toggled = c.rtaEnable > 0 ? 0 : 1;
    ExpectConfig(fx_->configs[2], {toggled, pre, 2}, "RTA button");
    EXPECT_EQ(Setting("KVRTAEnable"), static_cast<DWORD>(toggled));
    EXPECT_EQ(frame_->GetEqView()->IsAnalyserShown(), toggled);
    Click(DynTab(0));
    ASSERT_EQ(fx_->configs.size(), 4u);
    ExpectConfig(fx_->configs[3], {toggled, pre, 2}, "dynamics tab");
    Close();
    ASSERT_EQ(fx_->configs.size(), 5u);
    ExpectConfig(fx_->configs[4], {0, pre, 2}, "closing");
  }
}

// Without a running effect the closing editor sends nothing.
TEST_F(CwKvGuiFrameNotifyTest, ClosingWithoutAnEffectSendsNothing) {
  Open();
  fx_->configs.clear();
  ASSERT_EQ(fx_->GetEffect()->Uninit(), 0);
  ASSERT_EQ(fx_->GetEffect()->Dsp(), nullptr);
  Close();
  EXPECT_TRUE(fx_->configs.empty());
}

// A fine click on a peak read-out takes the output level down by the peak plus 0.1 dB, within
// the read-out's bounds; every click resets the three read-outs.
TEST_F(CwKvGuiFrameNotifyTest, PeakReadoutClicksCorrectTheOutput) {
  enum Target { kLeft, kRight, kLimiter };
  enum How { kPlain, kShift, kRightButton };
  struct Case {
    const char* what;
    float peakL, peakR, limiter;
    Target target;
    How how;
    float want;  // Output Level after the click, from 0 dB
  };
  const Case cases[] = {
      {"louder channel", 3.2f, 4.0f, -144, kLeft, kShift, -4.1f},
      {"from the other read-out", 3.2f, 4.0f, -144, kRight, kShift, -4.1f},
      {"right button", -6.0f, -9.0f, -144, kLeft, kRightButton, 5.9f},
      {"plain click only resets", 3.2f, 4.0f, -144, kLeft, kPlain, 0.0f},
      {"+12 is out of bounds", 12.0f, 1.0f, -144, kLeft, kShift, 0.0f},
      {"-12 is out of bounds", -12.0f, -20.0f, -144, kRight, kShift, 0.0f},
      {"limiter: no upper bound", -3.0f, -3.0f, 20.0f, kLimiter, kShift, -20.1f},
      {"limiter at -12", -3.0f, -3.0f, -12.0f, kLimiter, kShift, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fx_->adapter().SetParamValue(kKvOutputLevel, 0.0f, 0);
    Open();
    fx_->meters[126] = {c.peakL, c.peakR, 1};
    fx_->meters[127] = {c.limiter, 0, c.limiter > -144 ? 1 : 0};
    host_->Idle();
    fx_->meters.clear();
    CwKvEditorMeters& m = frame_->GetMeters();
    ASSERT_EQ(m.GetOutputReadout(0)->GetPeak(), c.peakL);
    const KvPoint points[] = {{711, 87}, {750, 87}, {731, 406}};
    const KvPoint p = points[c.target];
    if (c.how == kShift) ClickWith(VK_SHIFT, p);
    if (c.how == kPlain) Click(p);
    if (c.how == kRightButton) host_->Click(p.x, p.y, desktop::MouseButton::Right);
    EXPECT_NEAR(Value(kKvOutputLevel), c.want, 1e-5);
    EXPECT_NEAR(frame_->GetKnob(kKvKnobOutput)->GetValue(), fx_->GetNormalized(kKvOutputLevel), 1e-6);
    EXPECT_EQ(m.GetOutputReadout(0)->GetPeak(), -96.0f);
    EXPECT_EQ(m.GetOutputReadout(1)->GetPeak(), -96.0f);
    EXPECT_EQ(m.GetLimiterReadout()->GetPeak(), -96.0f);
    Close();
  }
}

// The limiter's read-out shows only while the limiter is on, whoever switches it.
TEST_F(CwKvGuiFrameNotifyTest, LimiterReadoutFollowsTheLimiter) {
  fx_->adapter().SetParamValue(kKvLimiterEnable, 0.0f, 0);
  Open();
  CwPeakIndicator* readout = frame_->GetMeters().GetLimiterReadout();
  EXPECT_EQ(readout->IsShown(), 0);
  Click(Centre(kKvLayoutLimiter));
  EXPECT_EQ(Value(kKvLimiterEnable), 1.0f);
  EXPECT_EQ(readout->IsShown(), 1);
  fx_->meters[127] = {6.0f, 0, 1};
  host_->Idle();
  EXPECT_EQ(readout->GetPeak(), 6.0f);
  // The host switches it off: the frame hears it before the button re-reads its parameter.
  HostSets(kKvLimiterEnable, 0.0f);
  EXPECT_EQ(readout->IsShown(), 0);
  EXPECT_EQ(readout->GetPeak(), -96.0f);
  HostSets(kKvLimiterEnable, 1.0f);
  EXPECT_EQ(readout->IsShown(), 1);
}

// The gain meters' ranges: restored from the registry when the editor opens, set from the
// range button's menu (and kept for the next opening).
TEST_F(CwKvGuiFrameNotifyTest, GainMeterRanges) {
  PutSetting("KVGateRange", 3);
  PutSetting("KVComp2Range", 1);
  PutSetting("KVComp1Range", 7);  // no such range: the meter keeps 36 dB
  Open();
  CwKvEditorMeters& m = frame_->GetMeters();
  // Where -6 dB of gain lies on each bar: 36 dB 5/6, 24 dB 3/4, 12 dB 1/2, 6 dB 0.
  EXPECT_NEAR(m.GetGainMeter(0)->MapValue(-6.0f), 0.0f, 1e-6);
  EXPECT_NEAR(m.GetGainMeter(1)->MapValue(-6.0f), 5.0f / 6, 1e-6);
  EXPECT_NEAR(m.GetGainMeter(2)->MapValue(-6.0f), 0.75f, 1e-6);
  EXPECT_EQ(frame_->GetCommandControl(kKvCmdGateRange)->GetValue(), 3.0f);
  EXPECT_EQ(frame_->GetCommandControl(kKvCmdComp1Range)->GetValue(), 0.0f);

  desktop::QueueMenuAnswerByText({"12 dB"});
  const KvPoint comp1Range = Centre(kKvLayoutComp1Range);
  host_->Click(comp1Range.x, comp1Range.y, desktop::MouseButton::Right);
  EXPECT_EQ(frame_->GetGainRange(1), 2);
  EXPECT_NEAR(m.GetGainMeter(1)->MapValue(-6.0f), 0.5f, 1e-6);
  EXPECT_EQ(Setting("KVComp1Range"), 2u);
  // A plain click offers nothing.
  Click(comp1Range);
  EXPECT_EQ(frame_->GetGainRange(1), 2);
  Close();

  Open();
  EXPECT_NEAR(frame_->GetMeters().GetGainMeter(1)->MapValue(-6.0f), 0.5f, 1e-6);
  EXPECT_EQ(frame_->GetCommandControl(kKvCmdComp1Range)->GetValue(), 2.0f);
  // The range buttons never reach the effect.
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(Value(i), gKelvarineDesc.factoryPresets[0].values[i]) << i;
}

// A new EQ type makes the effect give the selected band's width the type's range again; the
// side-chain EQs' widths never change with their type.
TEST_F(CwKvGuiFrameNotifyTest, NewTypeReappliesTheSelectedBandsWidth) {
  CallLog& log = log_;
  fx_->adapter().SetParamValue(KvBandParamIndex(2, kBandWidth), 4.0f, 0);
  Open();
  frame_->SelectBand(2);
  fx_->SetLog(&log);
  // Vintage Low Shelf, the sixth item (id 6): its width is a Q of at most 1.4142.
  desktop::QueueMenuAnswer(6);
  Click(Centre(kKvLayoutEqType));
  EXPECT_EQ(Value(KvBandParamIndex(2, kBandType)), kEqVintageLowShelf);
  EXPECT_EQ(log.Count("SetValue 13 4"), 1);
  EXPECT_NEAR(Value(KvBandParamIndex(2, kBandWidth)), 1.4142135f, 1e-6);
  EXPECT_EQ(log.Count("SetValue 3 "), 0);
  EXPECT_NEAR(frame_->GetKnob(kKvKnobWidth)->GetValue(), fx_->GetNormalized(KvBandParamIndex(2, kBandWidth)), 1e-6);

  Click(EqTab(1));
  log.Clear();
  desktop::QueueMenuAnswer(9);  // Highpass
  Click(Centre(kKvLayoutEqType));
  EXPECT_EQ(Value(KvDynIndex(kKvGate, kDynScEqType)), kEqHighpass);
  EXPECT_EQ(log.Count("SetValue 63"), 0);
  EXPECT_EQ(log.Count("SetValue 13"), 0);
}

// The meters of the tick: the section meter shows the selected section's level reading.
TEST_F(CwKvGuiFrameNotifyTest, SectionMeterFollowsTheDynamicsTab) {
  Open();
  fx_->meters[120] = {-40, -30, 1};
  fx_->meters[121] = {-20, -10, 1};
  fx_->meters[122] = {-60, -50, 1};
  struct Case {
    int tab;
    int firstRead;
    float high;
  };
  const Case cases[] = {{0, 120, -30}, {2, 122, -50}, {1, 121, -10}};
  for (const Case& c : cases) {
    Click(DynTab(c.tab));
    fx_->meterReads.clear();
    host_->Idle();
    ASSERT_EQ(fx_->meterReads.size(), 8u);
    EXPECT_EQ(fx_->meterReads[0], c.firstRead);
    EXPECT_EQ(frame_->GetMeters().GetSectionValue(1)->GetValue(), c.high) << c.tab;
  }
}

}  // namespace
