#include "gui/CwKnob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/util/VnGlobals.h"
#include "effect/KvParamTable.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "gui/CwSharedResources.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

// "Comp1 SC Mon": a 0..1 parameter, so normalised and unit values are the same number.
constexpr int kParam = 74;
constexpr CwRect kFrameRect{0, 0, 120, 120};
constexpr CwRect kKnobRect{20, 30, 64, 66};  // the product's 44 x 36 knob
constexpr int kKnobX = 42;                     // a point on the knob, in editor coordinates
constexpr int kKnobY = 48;
constexpr int kBackground = 0x00203040;        // fill spec bytes: red 0x40, green 0x30, blue 0x20
constexpr uint32_t kBackgroundRgb = 0x403020;
constexpr int kSizingCursor = 32645;           // IDC_SIZENS

// What the editor shows of strip frame k: red 0x80, blue k.
uint32_t FrameRgb(int k) { return 0x800000u | static_cast<uint32_t>(k); }

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

class CwKnobTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    ASSERT_EQ(gKvParams[kParam].minValue, 0.0f);
    ASSERT_EQ(gKvParams[kParam].maxValue, 1.0f);
    // The shared strip, made before any knob so the knobs keep it: 131 frames of 36 rows.
    MakeTestBitmap(&gCwKnobStrip, 44, gCwKnobDesc.frameCount * gCwKnobDesc.frameHeight,
                   [](int, int y) { return 0xFF000000u | FrameRgb(y / gCwKnobDesc.frameHeight); });
  }

  // A frame with a filled background and a recording container holding one knob of the
  // product's descriptor, bound normalised to kParam (unless told not to).
  CwFrame* MakeEditor(bool bind = true) {
    auto* frame = new CwFrame(&kFrameRect);
    int fill[2] = {kBackground, 0};
    frame->SetBackground(kCwBackgroundFill, fill, nullptr);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    knob_ = new CwKnob(&kKnobRect, &gCwKnobDesc);
    parent_->AddChild(knob_);
    if (bind) knob_->Bind(0, 0, kParam, 1);
    return frame;
  }

  // An opened host under hostKind whose parameter starts at value, with an empty log.
  std::unique_ptr<EditorTestHost> OpenAt(float value, int hostKind = kHostVst) {
    EditorTestHost::Options options;
    options.hostKind = hostKind;
    options.open = false;
    auto host = std::make_unique<EditorTestHost>(MakeEditor(), options);
    host->params().Poke(kParam, value);
    host->Open();
    host->log().Clear();
    parent_->SetLog(&host->log());
    return host;
  }

  RecordingContainer* parent_ = nullptr;
  CwKnob* knob_ = nullptr;
};

// The product's knob: 100 pixels for the whole range, a twentieth of that with the fine
// modifier (Shift, Ctrl under Pro Tools, or the right button anywhere).
TEST_F(CwKnobTest, VerticalDragSetsTheValueByTheDragDistance) {
  struct Case {
    const char* name;
    int hostKind;
    float start;
    int dy;
    int modifier;  // virtual key held through the drag, 0 none
    desktop::MouseButton button;
    float expected;
  };
  const Case cases[] = {
      {"50 up", kHostVst, 0.2f, -50, 0, desktop::MouseButton::Left, 0.7f},
      {"50 up with Shift", kHostVst, 0.2f, -50, VK_SHIFT, desktop::MouseButton::Left, 0.225f},
      {"50 up with the right button", kHostVst, 0.2f, -50, 0, desktop::MouseButton::Right, 0.225f},
      {"50 up with Shift under DirectX", kHostDirectX, 0.2f, -50, VK_SHIFT, desktop::MouseButton::Left, 0.225f},
      {"50 up with Ctrl under Pro Tools", kHostProTools, 0.2f, -50, VK_CONTROL, desktop::MouseButton::Left, 0.225f},
      {"Shift is not fine under Pro Tools", kHostProTools, 0.2f, -50, VK_SHIFT, desktop::MouseButton::Left, 0.7f},
      {"30 down", kHostVst, 0.5f, 30, 0, desktop::MouseButton::Left, 0.2f},
      {"past the top stays at 1", kHostVst, 0.9f, -50, 0, desktop::MouseButton::Left, 1.0f},
      {"past the bottom stays at 0", kHostVst, 0.2f, 50, 0, desktop::MouseButton::Left, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = OpenAt(c.start, c.hostKind);
    ASSERT_FLOAT_EQ(knob_->GetValue(), c.start);
    if (c.modifier) host->Hold(c.modifier, true);
    host->Drag(kKnobX, kKnobY, kKnobX, kKnobY + c.dy, 5, c.button);
    if (c.modifier) host->Hold(c.modifier, false);
    EXPECT_NEAR(knob_->GetValue(), c.expected, 1e-6f);
    EXPECT_NEAR(host->params().GetValue(kParam), c.expected, 1e-6f);
  }
}

// Changing the fine modifier mid-drag takes a new reference where the pointer is, so the
// value goes on from where it stands instead of jumping.
TEST_F(CwKnobTest, ShiftChangedMidDragContinuesFromTheCurrentValue) {
  struct Step {
    int y;
    bool shift;
    float expected;
  };
  const Step steps[] = {
      {60, false, 0.2f},   // the press point
      {40, false, 0.4f},   // 20 up at full speed
      {40, true, 0.4f},    // Shift: the first move with it takes a new reference here
      {0, true, 0.42f},    // 40 up at a twentieth
      {0, false, 0.42f},   // Shift let go: a new reference, no jump back to full speed
      {-20, false, 0.62f}, // 20 up at full speed
      {-20, true, 0.62f},  // Shift again
      {40, true, 0.59f},   // 60 down, fine
  };
  auto host = OpenAt(0.2f);
  bool shift = false;
  host->Press(kKnobX, steps[0].y);
  for (const Step& s : steps) {
    if (s.shift != shift) host->Hold(VK_SHIFT, shift = s.shift);
    host->Move(kKnobX, s.y);
    EXPECT_NEAR(knob_->GetValue(), s.expected, 1e-6f) << "at y " << s.y;
  }
  host->Release(kKnobX, 40);
  if (shift) host->Hold(VK_SHIFT, false);
  EXPECT_NEAR(knob_->GetValue(), 0.59f, 1e-6f);
}

TEST_F(CwKnobTest, ADragIsOneHostGestureAroundItsValues) {
  auto host = OpenAt(0.2f);
  host->Drag(kKnobX, kKnobY, kKnobX, kKnobY - 50, 2);
  const std::vector<std::string> expected = {
      "BeginEdit 1 loading 0",          //
      "CaptureMouse",                   //
      "SetNormalized 74 " + Number(0.2f + 0.25f),
      "SetNormalized 74 " + Number(0.7f),
      "EndEdit 1 loading 0",            //
      "ReleaseMouse",
  };
  EXPECT_EQ(host->log().calls, expected);
  EXPECT_EQ(host->guiHost().beginIndices, std::vector<int>{kParam});
  EXPECT_EQ(host->guiHost().endIndices, std::vector<int>{kParam});
  EXPECT_EQ(host->frame()->GetCaptureView(), nullptr);
}

TEST_F(CwKnobTest, TheStripFrameIsTheTruncatedValueTimes130) {
  struct Case {
    float value;
    int frame;
  };
  const Case cases[] = {{1.0f, 130}, {0.999f, 129}, {0.0f, 0}, {0.5f, 65}, {0.0077f, 1}, {0.0076f, 0}};
  EditorTestHost host(MakeEditor(/*bind=*/false));
  for (const Case& c : cases) {
    knob_->SetValue(c.value, 0);
    host.Paint();
    EXPECT_EQ(knob_->GetFrameIndex(), c.frame) << c.value;
    EXPECT_EQ(host.Pixel(kKnobRect.left, kKnobRect.top), FrameRgb(c.frame)) << c.value;
    EXPECT_EQ(host.Pixel(kKnobRect.right - 1, kKnobRect.bottom - 1), FrameRgb(c.frame)) << c.value;
  }
}

TEST_F(CwKnobTest, ADisabledKnobDrawsNothingAndIgnoresPresses) {
  auto host = OpenAt(0.6f);
  int paints = host->paintCount();
  knob_->SetEnabled(0);
  host->Paint();
  EXPECT_EQ(host->paintCount(), paints + 1) << "disabling redraws the knob";
  EXPECT_EQ(host->Pixel(kKnobX, kKnobY), kBackgroundRgb);

  host->Drag(kKnobX, kKnobY, kKnobX, kKnobY - 30);
  host->AdvanceClock(1000);
  host->Hold(VK_CONTROL, true);
  host->Click(kKnobX, kKnobY);
  host->Hold(VK_CONTROL, false);
  EXPECT_TRUE(host->log().calls.empty());
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), 0.6f);

  knob_->SetEnabled(1);
  host->Paint();
  EXPECT_EQ(host->Pixel(kKnobX, kKnobY), FrameRgb(78));  // trunc(0.6 x 130)
}

// The reset modifier (Ctrl, Alt under Pro Tools) or a double click resets the value to the
// parameter's default without starting a drag.
TEST_F(CwKnobTest, ResetClickSetsTheDefaultWithoutAGesture) {
  struct Case {
    const char* name;
    int hostKind;
    int modifier;
    bool doubleClick;
    bool resets;
  };
  const Case cases[] = {
      {"Ctrl-click", kHostVst, VK_CONTROL, false, true},
      {"Ctrl-click under DirectX", kHostDirectX, VK_CONTROL, false, true},
      {"Alt-click under Pro Tools", kHostProTools, VK_MENU, false, true},
      {"Ctrl-click under Pro Tools is fine adjustment", kHostProTools, VK_CONTROL, false, false},
      {"Alt-click outside Pro Tools", kHostVst, VK_MENU, false, false},
      {"double click", kHostVst, 0, true, true},
      {"plain click", kHostVst, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = OpenAt(0.6f, c.hostKind);
    float def = host->params().GetDefaultValue(kParam);
    ASSERT_NE(def, 0.6f);
    if (c.modifier) host->Hold(c.modifier, true);
    if (c.doubleClick)
      host->DoubleClick(kKnobX, kKnobY);
    else
      host->Click(kKnobX, kKnobY);
    if (c.modifier) host->Hold(c.modifier, false);
    EXPECT_FLOAT_EQ(knob_->GetValue(), c.resets ? def : 0.6f);
    // A double click's first click is a drag of its own; the resetting press starts none.
    int gestures = c.resets ? (c.doubleClick ? 1 : 0) : 1;
    EXPECT_EQ(host->log().Count("BeginEdit"), gestures);
    EXPECT_EQ(host->log().Count("EndEdit"), gestures);
    EXPECT_EQ(host->log().Count("SetValue 74 " + Number(def)), c.resets ? 1 : 0);
    EXPECT_EQ(host->frame()->GetCaptureView(), nullptr);
  }
}

TEST_F(CwKnobTest, TheSizingCursorShowsOnEveryMove) {
  auto host = OpenAt(0.5f);
  host->Move(5, 5);
  EXPECT_NE(desktop::CurrentCursorId(), kSizingCursor);
  host->Move(kKnobX, kKnobY);
  EXPECT_EQ(desktop::CurrentCursorId(), kSizingCursor) << "hovering";
  host->Press(kKnobX, kKnobY);
  host->Move(5, 5);
  EXPECT_EQ(desktop::CurrentCursorId(), kSizingCursor) << "dragging outside the knob";
  host->Release(5, 5);
  EXPECT_EQ(desktop::CurrentCursorId(), kSizingCursor) << "the release";
  knob_->SetEnabled(0);
  host->Move(kKnobX, kKnobY + 1);
  EXPECT_EQ(desktop::CurrentCursorId(), kSizingCursor) << "disabled";
}

// The first knob loads the shared strip, later knobs keep it whatever they name, and the last
// one frees it.
TEST_F(CwKnobTest, KnobsShareTheStripOfTheFirstAndTheLastFreesIt) {
  gCwKnobStrip.Free();
  WriteImage("dial_a.png", 4, 6, [](int, int) { return 0xFF0000FFu; });
  WriteImage("dial_b.png", 8, 8, [](int, int) { return 0xFFFF0000u; });
  CwKnobDesc a = gCwKnobDesc, b = gCwKnobDesc;
  a.image = "dial_a.png";
  b.image = "dial_b.png";
  int before = CwKnob::LiveCount();
  auto* first = new CwKnob(&kKnobRect, &a);
  auto* second = new CwKnob(&kKnobRect, &b);
  EXPECT_EQ(CwKnob::LiveCount(), before + 2);
  EXPECT_EQ(gCwKnobStrip.width, 4);
  EXPECT_EQ(gCwKnobStrip.height, 6);
  delete first;
  EXPECT_NE(gCwKnobStrip.handle, nullptr) << "a knob still uses the strip";
  delete second;
  EXPECT_EQ(gCwKnobStrip.handle, nullptr);
  EXPECT_EQ(gGuiLoadFailed, 0);
}

TEST_F(CwKnobTest, AMissingStripFlagsTheFailureAndTheKnobStillWorks) {
  gCwKnobStrip.Free();
  CwKnobDesc missing = gCwKnobDesc;
  missing.image = "no_such_dial.png";
  auto* frame = new CwFrame(&kFrameRect);
  knob_ = new CwKnob(&kKnobRect, &missing);
  frame->AddChild(knob_);
  knob_->Bind(0, 0, kParam, 1);
  EXPECT_EQ(gGuiLoadFailed, 1);
  EditorTestHost host(frame);
  host.params().Poke(kParam, 0.2f);
  host.Notify(CwNotifyRefreshAll);
  host.Drag(kKnobX, kKnobY, kKnobX, kKnobY - 50);
  EXPECT_NEAR(host.params().GetValue(kParam), 0.7f, 1e-6f);
}

}  // namespace
