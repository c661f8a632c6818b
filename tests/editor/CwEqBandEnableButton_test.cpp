#include "editor/CwEqBandEnableButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/VnFxHostC.h"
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

  std::unique_ptr<EditorTestHost> Open(float enable, int msgId = 0) {
    fx_->adapter().SetParamValue(kEnable, enable, 0);
    auto* frame = new CwFrame(&kFrameRect);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    const CwRect none{0, 0, 0, 0};
    other_ = new CwCtlView(&none, 0);  // another control on the same parameter
    other_->Bind(0, 0, kEnable, 0);
    parent_->AddChild(other_);
    button_ = new CwEqBandEnableButton(&kButtonRect, &kDesc);
    button_->Bind(msgId, 19, kEnable, 0);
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
    fx_->adapter().GetParamValue(kEnable, &value);
    return value;
  }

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
