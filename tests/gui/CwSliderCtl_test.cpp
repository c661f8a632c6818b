/*
 * Tests CwSliderCtl, which builds one or two sliders and an optional typed read-out for a single
 * parameter from a CwSliderCtlDesc. A layout entry places each part, and without one the part
 * falls back to filling the control. The fixture puts the control in a recording container inside
 * a frame and pokes the parameter before the host opens, so the first paint shows the start value.
 * It then clears the log and hands it to the container, so each test sees only its own calls.
 */
#include "gui/CwSliderCtl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/CwEditText.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwLayoutEntry.h"
#include "gui/CwSharedResources.h"
#include "gui/CwSlider.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

// "Comp1 Thresh", -72..0 dB: normalised 0.5 is -36 dB.
constexpr int kParam = 66;
constexpr CwRect kFrameRect{0, 0, 120, 140};
constexpr CwRect kCtlRect{20, 10, 50, 112};  // 30 x 102: two 14 x 87 sliders and a read-out

// Two sliders side by side over a typed read-out.
CwLayoutEntry kPairLayout[] = {
    {kCwLayoutSlider, "Slider", {0, 0, 14, 87}},
    {kCwLayoutSlider + 1, "Slider", {16, 0, 30, 87}},
    {kCwLayoutValueText, "Value", {0, 88, 30, 102}},
};
// The count 3 must match the number of entries in kPairLayout. The three ids pick the
// first-slider, second-slider and read-out entries, and kCwCtlTypedValues makes the read-out
// accept typed values.
const CwSliderCtlDesc kPairDesc = {&gCwSliderDesc,
                                   &gCwSliderDesc,
                                   kPairLayout,
                                   3,
                                   kCwLayoutSlider,
                                   kCwLayoutSlider + 1,
                                   kCwLayoutValueText,
                                   kCwCtlTypedValues,
                                   "Vornhelm_STANDARDS_displayfont_blue.png",
                                   kCwSelectionFontImage,
                                   &kCwDisplayFontWidths};

std::string Rect(const CwRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class CwSliderCtlTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // The font strip and the slider image are written before any control is built, because
    // controls load their images from these files.
    MakeTestFontStrip(&gCwDisplayFont, 8, 0xFF00FF00u);
    WriteImage(gCwSliderDesc.image, 14, 9, [](int, int) { return 0xFF2080C0u; });
  }

  std::unique_ptr<EditorTestHost> Open(float dB, const CwSliderCtlDesc* desc = &kPairDesc) {
    auto* frame = new CwFrame(&kFrameRect);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    ctl_ = new CwSliderCtl(&kCtlRect, kParam, desc);
    parent_->AddChild(ctl_);
    EditorTestHost::Options options;
    // The host is built unopened so that Poke sets the value before the editor first shows it.
    options.open = false;
    auto host = std::make_unique<EditorTestHost>(frame, options);
    host->params().Poke(kParam, dB);
    host->Open();
    host->log().Clear();
    parent_->SetLog(&host->log());
    return host;
  }

  RecordingContainer* parent_ = nullptr;
  CwSliderCtl* ctl_ = nullptr;
};

// Parts take their layout entries; a part without one fills the control, the read-out taking
// the bottom 15 pixels.
TEST_F(CwSliderCtlTest, PartsFollowTheLayoutOrFallBack) {
  // With no layout, every part falls back. Zeroing textId and secondSliderId as well leaves a
  // single slider with no read-out.
  CwSliderCtlDesc noLayout = kPairDesc;
  noLayout.layout = nullptr;
  noLayout.layoutCount = 0;
  CwSliderCtlDesc noText = noLayout;
  noText.textId = 0;
  noText.secondSliderId = 0;
  struct Case {
    const char* name;
    const CwSliderCtlDesc* desc;
    std::string first, second, text;  // "" = none
  };
  // Without a layout the read-out takes the bottom 15 pixels, 87..102, and both sliders fill the
  // 30 x 87 above it. Without a read-out, the one slider fills all 30 x 102.
  const Case cases[] = {
      {"the product's", &gCwSliderCtlDesc, "0,0,14,87", "", ""},
      {"a pair with a read-out", &kPairDesc, "0,0,14,87", "16,0,30,87", "0,88,30,102"},
      {"no layout", &noLayout, "0,0,30,87", "0,0,30,87", "0,87,30,102"},
      {"no layout, no read-out", &noText, "0,0,30,102", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CwSliderCtl ctl(&kCtlRect, kParam, c.desc);
    CwRect r;
    ctl.GetFirstSlider()->GetRect(&r);
    EXPECT_EQ(Rect(r), c.first);
    EXPECT_TRUE(ctl.GetFirstSlider()->IsLinked());
    if (c.second.empty()) {
      EXPECT_EQ(ctl.GetSecondSlider(), nullptr);
    } else {
      ctl.GetSecondSlider()->GetRect(&r);
      EXPECT_EQ(Rect(r), c.second);
      EXPECT_TRUE(ctl.GetSecondSlider()->IsLinked());
    }
    if (c.text.empty()) {
      EXPECT_EQ(ctl.GetValueText(), nullptr);
    } else {
      ctl.GetValueText()->GetRect(&r);
      EXPECT_EQ(Rect(r), c.text);
      EXPECT_NE(dynamic_cast<CwEditText*>(ctl.GetValueText()), nullptr);
    }
    EXPECT_EQ(ctl.GetParamIndex(0), kParam);
    EXPECT_EQ(ctl.IsNormalized(), 1);
  }
}

// Either slider drags the one value of the control; the other slider and the read-out follow,
// and so do they when the host changes the parameter.
TEST_F(CwSliderCtlTest, BothSlidersShareTheControlsValue) {
  auto host = Open(-36.0f);
  // -36 dB is the midpoint of -72..0 dB, so both sliders start at 0.5.
  EXPECT_STREQ(ctl_->GetValueText()->Text(), "-36");
  // 87 pixels are the whole range: 29.0 pixels up is a third.
  host->Drag(43, 50, 43, 50 - 29, 4);  // on the second slider
  float expected = 0.5f + 29.0f / 87.0f;
  EXPECT_NEAR(ctl_->GetValue(), expected, 1e-6f);
  EXPECT_NEAR(ctl_->GetFirstSlider()->GetValue(), expected, 1e-6f);
  EXPECT_NEAR(host->params().GetNormalized(kParam), expected, 1e-6f);
  // The drag opened exactly one edit gesture, for kParam only.
  EXPECT_EQ(host->guiHost().beginIndices, std::vector<int>{kParam});
  char text[64];
  host->params().GetValueText(kParam, text, sizeof text);
  // The read-out uses the host's own text for the value.
  EXPECT_STREQ(ctl_->GetValueText()->Text(), text);

  // Poke changes the value quietly, so the notification is what updates the parts: -18 dB is 54/72
  // = 0.75 of the range.
  host->params().Poke(kParam, -18.0f);
  host->Notify(CwNotifyParamChanged, kParam);
  EXPECT_FLOAT_EQ(ctl_->GetSecondSlider()->GetValue(), 0.75f);
  EXPECT_STREQ(ctl_->GetValueText()->Text(), "-18");
}

// Disabling reaches both sliders and empties the read-out; values are still taken.
TEST_F(CwSliderCtlTest, DisabledShowsAnEmptyReadOut) {
  auto host = Open(-36.0f);
  ctl_->SetEnabled(0);
  EXPECT_EQ(ctl_->GetFirstSlider()->IsEnabled(), 0);
  EXPECT_EQ(ctl_->GetSecondSlider()->IsEnabled(), 0);
  EXPECT_STREQ(ctl_->GetValueText()->Text(), "");
  // SetValue returns 1 both times while disabled, and the value still reaches the host: 0.25 of 72
  // dB above -72 dB is -54 dB.
  EXPECT_EQ(ctl_->SetValue(0.25f, 1), 1);
  EXPECT_EQ(ctl_->SetValue(0.25f, 1), 1);
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), -54.0f);
  ctl_->SetEnabled(1);
  EXPECT_EQ(ctl_->GetSecondSlider()->IsEnabled(), 1);
  // On enabling again, the read-out shows the value set while it was disabled.
  EXPECT_STREQ(ctl_->GetValueText()->Text(), "-54");
}

TEST_F(CwSliderCtlTest, TypedEntry) {
  struct Case {
    const char* name;
    bool enabled;
    int key;
    int fromTextCalls;
    float dB;
    const char* text;
  };
  // Return sends the typed text to the host once. Escape sends nothing and keeps -36. A disabled
  // read-out takes no entry and stays empty.
  const Case cases[] = {
      {"a value", true, VK_RETURN, 1, -12.0f, "-12"},
      {"Escape", true, VK_ESCAPE, 0, -36.0f, "-36"},
      {"disabled", false, VK_RETURN, 0, -36.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(-36.0f);
    if (!c.enabled) ctl_->SetEnabled(0);
    // The read-out spans 20..50 x 98..112, so a double click at (35, 105) opens it for typing.
    host->DoubleClick(35, 105);
    host->Type("-12");
    host->Key(c.key);
    EXPECT_EQ(host->log().Count("SetValueFromText 66 -12"), c.fromTextCalls);
    EXPECT_FLOAT_EQ(host->params().GetValue(kParam), c.dB);
    EXPECT_STREQ(ctl_->GetValueText()->Text(), c.text);
  }
}

// The product's control: one slider, no read-out, bound normalised by its constructor.
TEST_F(CwSliderCtlTest, ProductSliderDragsItsParameter) {
  auto host = Open(-72.0f, &gCwSliderCtlDesc);
  EXPECT_EQ(ctl_->GetValueText(), nullptr);
  // Dragging 87 pixels up, the whole range, moves the value from -72 dB to 0 dB. Three
  // SetNormalized calls are logged, matching the drag's three steps.
  host->Drag(27, 90, 27, 90 - 87, 3);
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), 0.0f);
  EXPECT_EQ(host->log().Count("SetNormalized 66"), 3);
}

}  // namespace
