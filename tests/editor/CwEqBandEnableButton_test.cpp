#include "editor/CwEqBandEnableButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/VnFxHostC.h"
#include "common/util/VnGlobals.h"
#include "effect/KvParamIndex.h"
#include "gui/CwFrame.h"
#include "tests/editor/EditorViewTestUtil.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/FxHostParamIFace.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestImages.h"

namespace {

constexpr CwRect kFrameRect{0, 0, 100, 60};
constexpr CwRect kButtonRect{10, 10, 68, 42};  // 58 x 32
// The frame's band-enable button: two states with pressed frames, shown inverted.
constexpr CwButtonDesc kDesc{kCwButtonPressFrames, 2, "Vornhelm_Bypass_button.png", 58, 32, 1};
constexpr int kBand = 3;
constexpr int kEnable = kBand * kKvParamsPerBand + kBandEnable;

class CwEqBandEnableButtonTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SetGuiFolder(KV_IMAGE_DIR);
    fx_ = std::make_unique<FxHostParamIFace>(44100.0f, &log_);
    ASSERT_TRUE(fx_->ok());
  }

  // The button bound to band `band`'s Enable, which is set to enable first.
  std::unique_ptr<EditorTestHost> Open(float enable, int msgId = 0, int band = kBand) {
    enable_ = band * kKvParamsPerBand + kBandEnable;
    fx_->adapter().SetParamValue(enable_, enable, 0);
    auto* frame = new CwFrame(&kFrameRect);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    const CwRect none{0, 0, 0, 0};
    other_ = new CwCtlView(&none, 0);  // another control on the same parameter
    other_->Bind(0, 0, enable_, 0);
    parent_->AddChild(other_);
    button_ = new CwEqBandEnableButton(&kButtonRect, &kDesc);
    button_->Bind(msgId, 19, enable_, 0);
    parent_->AddChild(button_);
    EditorTestHost::Options options;
    options.paramIFace = fx_.get();
    options.log = &log_;
    auto host = std::make_unique<EditorTestHost>(frame, options);
    parent_->SetLog(&log_);
    log_.Clear();
    return host;
  }

  float Enable() {
    float value = 0.0f;
    fx_->adapter().GetParamValue(enable_, &value);
    return value;
  }

  int enable_ = kEnable;
  CallLog log_;
  std::unique_ptr<FxHostParamIFace> fx_;
  RecordingContainer* parent_ = nullptr;
  CwCtlView* other_ = nullptr;
  CwEqBandEnableButton* button_ = nullptr;
};

// Value 1 is On, 0 Bypass; a click toggles between them; an Off band stays Off.
TEST_F(CwEqBandEnableButtonTest, AClickSwitchesTheBandBetweenOnAndBypass) {
  struct Case {
    const char* name;
    float enable;
    float shown;  // button value after opening
    float after;  // band Enable after a click
    float value;  // button value after the click
  };
  const Case cases[] = {{"On to Bypass", kBandOn, 1, kBandBypass, 0},
                        {"Bypass to On", kBandBypass, 0, kBandOn, 1},
                        {"Off stays Off", kBandOff, 0, kBandOff, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(c.enable);
    EXPECT_EQ(button_->GetValue(), c.shown);
    host->Click(30, 20);
    EXPECT_EQ(Enable(), c.after);
    EXPECT_EQ(button_->GetValue(), c.value);
    EXPECT_EQ(other_->GetValue(), c.after);  // told by the broadcast
    EXPECT_EQ(log_.Count("SetValue"), c.enable == float(kBandOff) ? 0 : 1);
    host->Paint();
    // Inverted: On (value 1) shows state 0, Bypass state 1, each the normal frame 2 x state.
    ExpectMarker(*host, 10 + 29, 10 + 4, "Vornhelm_Bypass_button.png", c.value == 1 ? 0 : 2);
  }
}

// The reset click (Ctrl, Alt under Pro Tools) takes the band out of Bypass. It goes through
// the button's own On / Bypass rule: whatever the band's Enable default is (On for the first
// bands of the default preset, Off for the others), it never switches a band Off nor an Off
// band on.
TEST_F(CwEqBandEnableButtonTest, AResetClickSwitchesTheBandOnAndNeverOffOrBackOn) {
  constexpr int kDefaultOn = 0, kDefaultOff = 9;
  struct Case {
    const char* name;
    int band;
    int hostKind;
    int modifier;
    float enable;
    float after;
  };
  const Case cases[] = {
      {"Ctrl on a bypassed band", kDefaultOff, kHostVst, VK_CONTROL, kBandBypass, kBandOn},
      {"Ctrl on a bypassed band whose default is On", kDefaultOn, kHostVst, VK_CONTROL, kBandBypass, kBandOn},
      {"Ctrl on a band that is on", kDefaultOff, kHostVst, VK_CONTROL, kBandOn, kBandOn},
      {"Alt under Pro Tools", kDefaultOff, kHostProTools, VK_MENU, kBandBypass, kBandOn},
      {"an Off band stays Off", kDefaultOn, kHostVst, VK_CONTROL, kBandOff, kBandOff},
  };
  ASSERT_EQ(fx_->GetDefaultValue(kDefaultOn * kKvParamsPerBand + kBandEnable), float(kBandOn));
  ASSERT_EQ(fx_->GetDefaultValue(kDefaultOff * kKvParamsPerBand + kBandEnable), float(kBandOff));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(c.enable, 0, c.band);
    host->SetHostKind(c.hostKind);
    host->Hold(c.modifier, true);
    host->Click(30, 20);
    host->Hold(c.modifier, false);
    EXPECT_EQ(Enable(), c.after);
    EXPECT_EQ(button_->GetValue(), c.after == float(kBandOn) ? 1.0f : 0.0f);
    EXPECT_EQ(other_->GetValue(), c.after);
  }
}

TEST_F(CwEqBandEnableButtonTest, TheButtonFollowsTheBandsEnable) {
  auto host = Open(kBandOn);
  for (float enable : {float(kBandBypass), float(kBandOff), float(kBandOn)}) {
    fx_->adapter().SetParamValue(kEnable, enable, 0);
    host->Notify(CwNotifyParamChanged, kEnable);
    EXPECT_EQ(button_->GetValue(), enable == float(kBandOn) ? 1.0f : 0.0f) << enable;
  }
  EXPECT_EQ(log_.Count("Set"), 0);  // refreshing sets nothing
}

TEST_F(CwEqBandEnableButtonTest, AMessageGoesUpOnlyWhenTheButtonHasOne) {
  for (int msgId : {0, 100}) {
    auto host = Open(kBandOn, msgId);
    host->Click(30, 20);
    EXPECT_EQ(log_.Count("Notify 100 arg 19"), msgId ? 1 : 0);
  }
}

}  // namespace
