#include "gui/CwButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/util/VnGlobals.h"
#include "effect/KvParamTable.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

// "EQ1 Enable": 0..2 in units, three states.
constexpr int kParam = 0;
constexpr CwRect kFrameRect{0, 0, 80, 60};
constexpr CwRect kButtonRect{20, 20, 30, 26};  // one 10 x 6 frame
constexpr int kInX = 25, kInY = 23;            // a point on the button
constexpr int kOutX = 50, kOutY = 40;          // a point beside it
constexpr int kFrameW = 10, kFrameH = 6, kRows = 8;
constexpr int kMessage = 100, kMessageArg = 9;

// Strip row r is opaque with blue 10 + 20 r; the editor shows it as the loader stores it.
uint32_t RowShown(int row) { return static_cast<uint32_t>(10 + 20 * row) * 255 >> 8; }

std::string Notify(int code, int arg) { return "Notify " + std::to_string(code) + " arg " + std::to_string(arg) + " from button"; }

class CwButtonTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    ASSERT_EQ(gKvParams[kParam].minValue, 0.0f);
    ASSERT_EQ(gKvParams[kParam].maxValue, 2.0f);
    WriteImage("button.png", kFrameW, kFrameH * kRows,
               [](int, int y) { return 0xFF000000u | static_cast<uint32_t>(10 + 20 * (y / kFrameH)); });
  }

  // A frame with a recording container holding one button; bound (units, message 100 with
  // argument 9) to kParam unless bind is false.
  CwFrame* MakeEditor(int flags, int states, int invert, bool bind) {
    auto* frame = new CwFrame(&kFrameRect);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    CwButtonDesc desc{flags, states, "button.png", kFrameW, kFrameH, invert};
    button_ = new CwButton(&kButtonRect, &desc);
    parent_->AddChild(button_);
    parent_->Name(button_, "button");
    button_->Bind(kMessage, kMessageArg, bind ? kParam : -1, 0);
    return frame;
  }

  std::unique_ptr<EditorTestHost> Open(int flags, int states, int invert, bool bind, float value,
                                       int hostKind = kHostVst) {
    EditorTestHost::Options options;
    options.hostKind = hostKind;
    options.open = false;
    auto host = std::make_unique<EditorTestHost>(MakeEditor(flags, states, invert, bind), options);
    if (bind)
      host->params().Poke(kParam, value);
    else
      button_->SetValue(value, 0);
    host->Open();
    host->log().Clear();
    parent_->SetLog(&host->log());
    return host;
  }

  RecordingContainer* parent_ = nullptr;
  CwButton* button_ = nullptr;
};

TEST_F(CwButtonTest, StateIsTheTruncatedClampedValueOrItsInversion) {
  struct Case {
    int states;
    int invert;
    float value;
    int state;
  };
  const Case cases[] = {
      {2, 0, 0.0f, 0}, {2, 0, 1.0f, 1}, {2, 0, 1.9f, 1}, {3, 0, 7.0f, 2},  {3, 0, -1.0f, 0},
      {2, 1, 0.0f, 1}, {2, 1, 1.0f, 0}, {3, 1, 2.0f, 0}, {3, 1, 0.5f, 1},  {1, 0, 5.0f, 0},
  };
  for (const Case& c : cases) {
    CwButtonDesc desc{0, c.states, nullptr, kFrameW, kFrameH, c.invert};
    CwButton button(&kButtonRect, &desc);
    button.SetValue(c.value, 0);
    EXPECT_EQ(button.GetState(), c.state) << c.states << " states, invert " << c.invert << ", value " << c.value;
  }
}

// The strip row: the state, doubled with pressed frames, plus one while held inside.
TEST_F(CwButtonTest, DrawsTheStripRowOfItsStateAndPress) {
  struct Case {
    int flags;
    int states;
    int invert;
    float value;
    bool held;
    int row;
  };
  const Case cases[] = {
      {0, 2, 0, 0.0f, false, 0}, {0, 2, 0, 1.0f, false, 1}, {0, 4, 0, 3.0f, false, 3},
      {2, 2, 0, 1.0f, false, 2}, {2, 2, 0, 1.0f, true, 3},  {2, 2, 0, 0.0f, true, 1},
      {2, 2, 1, 0.0f, false, 2}, {2, 2, 1, 1.0f, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " value " << c.value << " held " << c.held);
    auto host = Open(c.flags, c.states, c.invert, false, c.value);
    if (c.held) host->Press(kInX, kInY);
    host->Paint();
    EXPECT_EQ(host->Pixel(kInX, kInY), RowShown(c.row));
    if (c.held) {
      host->Move(kOutX, kOutY);
      host->Release(kOutX, kOutY);
    }
  }
}

// Clicks step forward through the states, backward with the fine modifier (Shift; Ctrl
// under Pro Tools) or the right button, and wrap; the reset modifier (Ctrl; Alt under Pro
// Tools) sets the default instead.
TEST_F(CwButtonTest, ClickStepsResetsAndNotifies) {
  struct Case {
    const char* name;
    int hostKind;
    int flags;
    float start;
    int modifier;
    desktop::MouseButton button;
    float value;   // after the click; -1: the parameter's default
    int stepArg;   // the step notification's argument, -1 none
    int messages;  // value messages sent
  };
  const auto L = desktop::MouseButton::Left;
  const auto R = desktop::MouseButton::Right;
  const Case cases[] = {
      {"plain click steps on", kHostVst, 1, 1.0f, 0, L, 2.0f, 1, 1},
      {"the last state wraps to 0", kHostVst, 1, 2.0f, 0, L, 0.0f, 1, 1},
      {"Shift steps back and wraps", kHostVst, 1, 0.0f, VK_SHIFT, L, 2.0f, 0, 1},
      {"the right button steps back", kHostVst, 1, 0.0f, 0, R, 2.0f, 0, 1},
      {"press tracking, right button", kHostVst, 3, 0.0f, 0, R, 2.0f, 0, 1},
      {"press tracking, Shift", kHostVst, 3, 1.0f, VK_SHIFT, L, 0.0f, 0, 1},
      {"Pro Tools: Ctrl steps back", kHostProTools, 1, 0.0f, VK_CONTROL, L, 2.0f, 0, 1},
      {"Pro Tools: Shift is a plain click", kHostProTools, 1, 0.0f, VK_SHIFT, L, 1.0f, 1, 1},
      {"no step flag, no step notification", kHostVst, 0, 0.0f, 0, L, 1.0f, -1, 1},
      {"Ctrl resets", kHostVst, 1, 1.0f, VK_CONTROL, L, -1.0f, -1, 1},
      {"Pro Tools: Alt resets", kHostProTools, 1, 1.0f, VK_MENU, L, -1.0f, -1, 1},
      {"the no-reset flag ignores the reset click", kHostVst, 0x41, 1.0f, VK_CONTROL, L, 1.0f, -1, 0},
      {"momentary keeps its value", kHostVst, 0x81, 1.0f, 0, L, 1.0f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(c.flags, 3, 0, true, c.start, c.hostKind);
    float expected = c.value < 0 ? host->params().GetDefaultValue(kParam) : c.value;
    if (c.value < 0) {
      ASSERT_NE(expected, c.start);
    }
    if (c.modifier) host->Hold(c.modifier, true);
    host->Click(kInX, kInY, c.button);
    if (c.modifier) host->Hold(c.modifier, false);
    EXPECT_FLOAT_EQ(button_->GetValue(), expected);
    EXPECT_FLOAT_EQ(host->params().GetValue(kParam), expected);
    EXPECT_EQ(host->log().Count("Notify 104"), c.stepArg < 0 ? 0 : 1);
    if (c.stepArg >= 0) {
      EXPECT_EQ(host->log().Count(Notify(CwNotifyButtonStep, c.stepArg)), 1);
    }
    EXPECT_EQ(host->log().Count(Notify(kMessage, kMessageArg)), c.messages);
  }
}

// A one-state button cannot change its value, yet every click pushes it and sends the
// message (the toolbar's and the editor's command buttons).
TEST_F(CwButtonTest, OneStateButtonsSendOnEveryClick) {
  for (int flags : {0x82, 0x80, 0x2, 0x0}) {
    SCOPED_TRACE(flags);
    auto host = Open(flags, 1, 0, false, 0.0f);
    host->Click(kInX, kInY);
    host->AdvanceClock(1000);
    host->Click(kInX, kInY);
    EXPECT_EQ(button_->GetValue(), 0.0f);
    EXPECT_EQ(host->log().Count(Notify(kMessage, kMessageArg)), 2);
  }
}

// Press tracking: the pressed frame follows the pointer, and only a release inside clicks.
TEST_F(CwButtonTest, PressTrackingClicksOnlyOnAReleaseInside) {
  auto host = Open(2, 2, 0, true, 0.0f);
  host->Press(kInX, kInY);
  EXPECT_EQ(host->frame()->GetCaptureView(), button_);
  EXPECT_EQ(host->lastResult(), 1);
  host->Move(kOutX, kOutY);
  EXPECT_EQ(button_->IsInside(), 0);
  host->Paint();
  EXPECT_EQ(host->Pixel(kInX, kInY), RowShown(0));
  host->Release(kOutX, kOutY);
  EXPECT_FLOAT_EQ(button_->GetValue(), 0.0f) << "released outside";
  EXPECT_EQ(host->frame()->GetCaptureView(), nullptr);

  host->AdvanceClock(1000);
  host->Press(kInX, kInY);
  host->Move(kOutX, kOutY);
  host->Move(kInX + 2, kInY);
  host->Paint();
  EXPECT_EQ(host->Pixel(kInX, kInY), RowShown(1)) << "the pressed frame of state 0";
  host->Release(kInX + 2, kInY);
  EXPECT_FLOAT_EQ(button_->GetValue(), 1.0f) << "back inside before the release";
  EXPECT_EQ(button_->IsPressed(), 0);
  host->Paint();
  EXPECT_EQ(host->Pixel(kInX, kInY), RowShown(2)) << "state 1, not pressed";
  EXPECT_EQ(host->log().Count("ReleaseMouse"), 2);
  EXPECT_EQ(host->log().Count("BeginEdit"), 0) << "a button is not touch-capable";

  // Without a press, a release or a move over the button is not taken.
  host->Move(kInX, kInY);
  EXPECT_EQ(host->lastResult(), 0);
}

// Disabled, the frame shows at 40 percent over what lies beneath (black here): every byte of
// the loaded frame scaled by a constant alpha of 102, rounded. Its value then reads 0.
TEST_F(CwButtonTest, ADisabledButtonDrawsItsFrameDimmed) {
  const uint32_t dimmed0 = (RowShown(0) * 102 + 127) / 255;
  struct Case {
    int invert;
    int enabled;
    uint32_t shown;
  };
  const Case cases[] = {{0, 1, RowShown(1)}, {0, 0, dimmed0}, {1, 1, RowShown(0)}, {1, 0, (RowShown(1) * 102 + 127) / 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "invert " << c.invert << " enabled " << c.enabled);
    auto host = Open(0, 2, c.invert, false, 1.0f);
    button_->SetEnabled(c.enabled);
    host->Paint();
    EXPECT_EQ(host->Pixel(kInX, kInY), c.shown);
    EXPECT_EQ(host->Pixel(kOutX, kOutY), 0u);
  }
  EXPECT_LT(dimmed0, RowShown(0));
}

TEST_F(CwButtonTest, ADisabledButtonTakesThePressAndDoesNothing) {
  auto host = Open(3, 3, 0, true, 1.0f);
  button_->SetEnabled(0);
  host->Click(kInX, kInY);
  EXPECT_EQ(host->lastResult(), 0) << "the release finds no press";
  host->Press(kInX, kInY);
  EXPECT_EQ(host->lastResult(), 1);
  host->Release(kInX, kInY);
  EXPECT_TRUE(host->log().calls.empty());
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), 1.0f);
}

}  // namespace
