#include "gui/CwKnobCtl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/CwEditText.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwKnob.h"
#include "gui/CwLayoutEntry.h"
#include "gui/CwSharedResources.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

// "Output Level", -24..24 dB: normalised 0.5 is 0 dB, and each 0.25 is 12 dB.
constexpr int kParam = 99;
constexpr CwRect kFrameRect{0, 0, 160, 120};
constexpr CwRect kCtlRect{20, 20, 64, 70};     // 44 x 50, as the product's knob controls
constexpr CwRect kOtherRect{100, 20, 144, 70};  // a second control on the same parameter
constexpr int kKnobX = 42, kKnobY = 38;         // on the knob {0, 0, 44, 36}
constexpr int kTextX = 42, kTextY = 61;         // on the value text {0, 35, 44, 48}

std::string Rect(const CwRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string TextOf(CwStaticText* text) { return text->Text(); }

class CwKnobCtlTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    MakeTestFontStrip(&gCwDisplayFont, 8, 0xFF00FF00u);
    MakeTestBitmap(&gCwKnobStrip, 44, gCwKnobDesc.frameCount * gCwKnobDesc.frameHeight,
                   [](int, int) { return 0xFF800000u; });
  }

  // An opened editor with two knob controls on kParam (the first built from desc), the
  // parameter at dB, and an empty log.
  std::unique_ptr<EditorTestHost> Open(float dB, const CwKnobCtlDesc* desc = &gCwKnobCtlDesc) {
    auto* frame = new CwFrame(&kFrameRect);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    ctl_ = new CwKnobCtl(&kCtlRect, kParam, desc);
    other_ = new CwKnobCtl(&kOtherRect, kParam, &gCwKnobCtlDesc);
    parent_->AddChild(ctl_);
    parent_->AddChild(other_);
    EditorTestHost::Options options;
    options.open = false;
    auto host = std::make_unique<EditorTestHost>(frame, options);
    host->params().Poke(kParam, dB);
    host->Open();
    host->log().Clear();
    parent_->SetLog(&host->log());
    return host;
  }

  RecordingContainer* parent_ = nullptr;
  CwKnobCtl* ctl_ = nullptr;
  CwKnobCtl* other_ = nullptr;
};

// The knob and the value text take their layout entries; without them the knob leaves 15
// pixels above and below, and the text takes the bottom 15 pixels.
TEST_F(CwKnobCtlTest, PartsFollowTheLayoutOrFallBack) {
  CwLayoutEntry textOnly[] = {{kCwLayoutValueText, "Value", {2, 40, 42, 50}}};
  CwKnobCtlDesc noLayout = gCwKnobCtlDesc;
  noLayout.layout = nullptr;
  noLayout.layoutCount = 0;
  CwKnobCtlDesc noKnobEntry = gCwKnobCtlDesc;
  noKnobEntry.layout = textOnly;
  noKnobEntry.layoutCount = 1;
  CwKnobCtlDesc staticText = gCwKnobCtlDesc;
  staticText.flags = 0;
  struct Case {
    const char* name;
    const CwKnobCtlDesc* desc;
    std::string knob, text;
    bool editable;
  };
  const Case cases[] = {
      {"product layout", &gCwKnobCtlDesc, "0,0,44,36", "0,35,44,48", true},
      {"no layout", &noLayout, "0,15,44,35", "0,35,44,50", true},
      {"no knob entry", &noKnobEntry, "0,15,44,35", "2,40,42,50", true},
      {"no typed values", &staticText, "0,0,44,36", "0,35,44,48", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CwKnobCtl ctl(&kCtlRect, kParam, c.desc);
    CwRect r;
    ctl.GetKnob()->GetRect(&r);
    EXPECT_EQ(Rect(r), c.knob);
    ctl.GetValueText()->GetRect(&r);
    EXPECT_EQ(Rect(r), c.text);
    EXPECT_EQ(dynamic_cast<CwEditText*>(ctl.GetValueText()) != nullptr, c.editable);
    EXPECT_EQ(TextOf(ctl.GetValueText()), "Value");
    EXPECT_EQ(ctl.GetValueText()->GetAlign(), kCwTextAlignCentred);
    EXPECT_EQ(ctl.GetKnob()->GetDesc().frameCount, 131);
    EXPECT_EQ(ctl.GetParamIndex(0), kParam);
    EXPECT_EQ(ctl.IsNormalized(), 1);
  }
}

// The read-out shows the parameter's value text from the opening on, and follows drags of the
// knob, changes made by the host and changes made by another control.
TEST_F(CwKnobCtlTest, ReadOutFollowsTheParameter) {
  auto host = Open(6.0f);
  EXPECT_EQ(TextOf(ctl_->GetValueText()), "6");
  EXPECT_FLOAT_EQ(ctl_->GetValue(), 0.625f);

  host->Drag(kKnobX, kKnobY, kKnobX, kKnobY - 25, 5);  // + 0.25
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), 18.0f);
  EXPECT_EQ(TextOf(ctl_->GetValueText()), "18");
  EXPECT_EQ(TextOf(other_->GetValueText()), "18");
  EXPECT_FLOAT_EQ(other_->GetKnob()->GetValue(), 0.875f);
  // The gesture names the control's parameter.
  EXPECT_EQ(host->guiHost().beginIndices, std::vector<int>{kParam});

  host->params().Poke(kParam, -12.0f);
  host->Notify(CwNotifyParamChanged, kParam);
  EXPECT_EQ(TextOf(ctl_->GetValueText()), "-12");
  EXPECT_FLOAT_EQ(ctl_->GetKnob()->GetValue(), 0.25f);

  host->params().Poke(kParam, 24.0f);
  host->Notify(CwNotifyRefreshAll);
  EXPECT_EQ(TextOf(ctl_->GetValueText()), "24");
}

TEST_F(CwKnobCtlTest, ReadOutByState) {
  struct Case {
    const char* name;
    bool enabled;
    bool bound;
    const char* text;
  };
  const Case cases[] = {
      {"enabled", true, true, "-3"},
      {"disabled", false, true, "n.a."},
      {"unbound", true, false, ""},
      {"disabled and unbound", false, false, "n.a."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(-3.0f);
    if (!c.bound) ctl_->Bind(0, 0, -1, 1);
    ctl_->SetEnabled(0);
    ctl_->SetEnabled(c.enabled ? 1 : 0);
    ctl_->UpdateValueText();
    EXPECT_EQ(TextOf(ctl_->GetValueText()), c.text);
  }
}

// A disabled control keeps its value: SetValue is refused and the knob takes no drag; enabling
// it shows the value text again.
TEST_F(CwKnobCtlTest, DisabledControlRefusesValuesAndDrags) {
  auto host = Open(0.0f);
  ctl_->SetEnabled(0);
  EXPECT_EQ(ctl_->GetKnob()->IsEnabled(), 0);
  EXPECT_EQ(ctl_->SetValue(0.9f, 1), 0);
  host->Drag(kKnobX, kKnobY, kKnobX, kKnobY - 30, 3);
  EXPECT_EQ(host->log().Count("SetNormalized"), 0);
  EXPECT_EQ(host->log().Count("BeginEdit"), 0);
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), 0.0f);
  ctl_->SetEnabled(1);
  EXPECT_EQ(ctl_->GetKnob()->IsEnabled(), 1);
  EXPECT_EQ(TextOf(ctl_->GetValueText()), "0");
  EXPECT_EQ(ctl_->SetValue(0.75f, 1), 1);
  EXPECT_EQ(TextOf(ctl_->GetValueText()), "12");
}

// Typing into the read-out: the text goes to the plug-in, which parses and sets it (one edit
// for the host), and the control then shows what the parameter holds without setting it
// again. Escape restores the read-out; a disabled control ignores what was typed.
TEST_F(CwKnobCtlTest, TypedEntry) {
  struct Case {
    const char* name;
    bool enabled;
    std::vector<int> keys;  // after typing `typed`
    const char* typed;
    int fromTextCalls;
    float dB;
    const char* text;
  };
  const Case cases[] = {
      {"a value", true, {VK_RETURN}, "12", 1, 12.0f, "12"},
      {"text the plug-in reads as 0", true, {VK_RETURN}, "abc", 1, 0.0f, "0"},
      {"the same value written otherwise", true, {VK_RETURN}, "6.0", 1, 6.0f, "6"},
      {"Escape", true, {VK_ESCAPE}, "12", 0, 6.0f, "6"},
      {"leaving with Tab", true, {VK_TAB}, "-6", 1, -6.0f, "-6"},
      {"disabled", false, {VK_RETURN}, "12", 0, 6.0f, "n.a."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(6.0f);
    if (!c.enabled) ctl_->SetEnabled(0);
    host->DoubleClick(kTextX, kTextY);  // selects the whole read-out
    host->Type(c.typed);
    for (int key : c.keys) host->Key(key);
    EXPECT_EQ(host->frame()->GetKeyFocus() == ctl_->GetValueText(), false);
    EXPECT_EQ(host->log().Count("SetValueFromText " + std::to_string(kParam) + " " + c.typed), c.fromTextCalls);
    EXPECT_FLOAT_EQ(host->params().GetValue(kParam), c.dB);
    EXPECT_EQ(TextOf(ctl_->GetValueText()), c.text);
    // The text is the one set: nothing is pushed back after it.
    EXPECT_EQ(host->log().Count("SetNormalized"), 0);
    EXPECT_EQ(host->log().Count("SetValue "), 0);
    // The other control follows.
    if (c.enabled) {
      EXPECT_EQ(TextOf(other_->GetValueText()), c.text);
    }
  }
}

// Around its parts the control hands a press to the knob in the knob's own coordinates, so
// a drag starting there moves by the drag distance alone.
TEST_F(CwKnobCtlTest, PressBesideTheKnobDragsItWithoutAJump) {
  CwKnobCtlDesc noLayout = gCwKnobCtlDesc;
  noLayout.layout = nullptr;
  noLayout.layoutCount = 0;
  auto host = Open(0.0f, &noLayout);  // knob {0, 15, 44, 35}: y 0..14 of the control is free
  ASSERT_EQ(host->frame()->HitTest(std::vector<int>{30, 25}.data()), ctl_);
  host->Press(30, 25);
  EXPECT_EQ(host->lastResult(), 1);
  host->Move(30, 15);
  EXPECT_FLOAT_EQ(ctl_->GetValue(), 0.6f);
  host->Release(30, 15);
  EXPECT_EQ(host->log().Count("EndEdit"), 1);

  ctl_->SetEnabled(0);
  host->log().Clear();
  host->Press(30, 25);
  EXPECT_EQ(host->lastResult(), 1);
  host->Move(30, 5);
  host->Release(30, 5);
  EXPECT_EQ(host->log().Count("BeginEdit"), 0);
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), 4.8f);
}

}  // namespace
