/*
 * Tests CwSlider: where the thumb is drawn for a value, and how a drag changes the value relative
 * to the press, with the whole extent being the full range and modifiers giving finer steps. The
 * tests also check the order of notifications and edit calls, how a disabled slider is drawn and
 * handles a press, resets on a Ctrl press or a double click, the cursor, and a missing thumb
 * image. The fixture writes a solid 14 x 10 thumb and builds a black frame holding a recording
 * container with one slider bound to kParam. OpenAt sets the value before the host opens and
 * clears the log afterwards.
 */
#include "gui/CwSlider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/util/VnGlobals.h"
#include "effect/KvParamTable.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

// "Comp1 SC Mon": a 0..1 parameter, so normalised and unit values are the same number.
constexpr int kParam = 74;
constexpr CwRect kFrameRect{0, 0, 140, 130};
constexpr CwRect kVertical{20, 10, 34, 110};     // 100 high: one pixel is a hundredth
constexpr CwRect kHorizontal{20, 10, 120, 24};   // 100 wide
constexpr int kThumbW = 14;
constexpr int kThumbH = 10;
constexpr uint32_t kThumbArgb = 0xFFC08040u;
constexpr int kArrowCursor = 32512;  // IDC_ARROW
constexpr int kHandCursor = 32649;   // IDC_HAND

// A colour byte as the loader stores it for an opaque pixel, then faded to alpha a.
uint32_t Loaded(uint32_t c) { return c * 255 >> 8; }
// For example, Loaded(0xC0) = 192 * 255 >> 8 = 191, and Faded(0xC0, 89) = 191 * 89 >> 8 = 66.
uint32_t Faded(uint32_t c, uint32_t a) { return Loaded(c) * a >> 8; }
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
// What the editor shows of the thumb over the black background, plain and disabled (alpha
// trunc(0.35 x 255) = 89).
const uint32_t kThumbRgb = Rgb(Loaded(0xC0), Loaded(0x80), Loaded(0x40));
const uint32_t kDimmedRgb = Rgb(Faded(0xC0, 89), Faded(0x80, 89), Faded(0x40, 89));

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

class CwSliderTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // The range must be exactly 1, so that the expected normalised values can be compared directly
    // with the host's values.
    ASSERT_EQ(gKvParams[kParam].maxValue - gKvParams[kParam].minValue, 1.0f);
    WriteImage("thumb.png", kThumbW, kThumbH, [](int, int) { return kThumbArgb; });
  }

  // A black frame with a recording container holding one slider, bound normalised to kParam
  // with message argument 7.
  CwFrame* MakeEditor(int flags, const CwRect& rect) {
    auto* frame = new CwFrame(&kFrameRect);
    int black[2] = {0, 0};
    // The black fill makes every pixel away from the thumb read as 0.
    frame->SetBackground(kCwBackgroundFill, black, nullptr);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    CwSliderDesc desc{flags, "thumb.png", 0.1f};
    slider_ = new CwSlider(&rect, &desc);
    parent_->AddChild(slider_);
    parent_->Name(slider_, "slider");
    // The 7 given here is the arg that the press and release notifications carry.
    slider_->Bind(0, 7, kParam, 1);
    return frame;
  }

  std::unique_ptr<EditorTestHost> OpenAt(float value, int flags = 0, const CwRect& rect = kVertical,
                                         int hostKind = kHostVst) {
    EditorTestHost::Options options;
    options.hostKind = hostKind;
    options.open = false;
    auto host = std::make_unique<EditorTestHost>(MakeEditor(flags, rect), options);
    host->params().Poke(kParam, value);
    host->Open();
    host->log().Clear();
    parent_->SetLog(&host->log());
    return host;
  }

  RecordingContainer* parent_ = nullptr;
  CwSlider* slider_ = nullptr;
};

TEST_F(CwSliderTest, ValueToPosPlacesTheThumbTopLeft) {
  struct Case {
    int flags;
    CwRect rect;
    float value;
    int x, y;
  };
  // The vertical travel is the height less the thumb, 100 - 10 = 90, and the result is truncated:
  // 0.5 gives 45 and inverted 0.25 gives trunc(22.5) = 22. The horizontal cases move over the full
  // width of 100, so 1.0 gives x = 100.
  const Case cases[] = {
      {0, {0, 0, 14, 100}, 1.0f, 0, 0},  // value 1 at the top
      {0, {0, 0, 14, 100}, 0.0f, 0, 90},
      {0, {0, 0, 14, 100}, 0.5f, 0, 45},
      {0, {0, 0, 14, 100}, 0.25f, 0, 67},  // trunc(90 x 0.75)
      {0, {0, 0, 14, 100}, 1.5f, 0, 0},    // clamped
      {0, {0, 0, 14, 100}, -1.0f, 0, 90},
      {kCwSliderInverted, {0, 0, 14, 100}, 1.0f, 0, 90},
      {kCwSliderInverted, {0, 0, 14, 100}, 0.25f, 0, 22},
      {kCwSliderHorizontal, {0, 0, 100, 14}, 0.25f, 25, 0},
      {kCwSliderHorizontal, {0, 0, 100, 14}, 1.0f, 100, 0},
      {kCwSliderHorizontal | kCwSliderInverted, {0, 0, 100, 14}, 0.25f, 75, 0},
  };
  for (const Case& c : cases) {
    CwSliderDesc desc{c.flags, "thumb.png", 0.1f};
    CwSlider slider(&c.rect, &desc);
    int pos[2] = {-1, -1};
    slider.ValueToPos(c.value, pos);
    EXPECT_EQ(pos[0], c.x) << "flags " << c.flags << " value " << c.value;
    EXPECT_EQ(pos[1], c.y) << "flags " << c.flags << " value " << c.value;
  }
}

// The drag is relative to the press and the whole view height (width) is the full range;
// the fine modifier gives a tenth of the speed.
TEST_F(CwSliderTest, DragMovesTheValueByTheViewExtent) {
  struct Case {
    const char* name;
    int flags;
    int hostKind;
    float start;
    int dx, dy;
    int modifier;
    desktop::MouseButton button;
    float expected;
  };
  const auto L = desktop::MouseButton::Left;
  // 25 pixels of 100 is 0.25. Shift, the right button and Ctrl under the kHostProTools host kind
  // each cut this to 0.025. Values past the end clamp to 1, and moves across the slider's axis
  // change nothing.
  const Case cases[] = {
      {"25 up", 0, kHostVst, 0.5f, 0, -25, 0, L, 0.75f},
      {"25 up with Shift", 0, kHostVst, 0.5f, 0, -25, VK_SHIFT, L, 0.525f},
      {"25 up with the right button", 0, kHostVst, 0.5f, 0, -25, 0, desktop::MouseButton::Right, 0.525f},
      {"25 up with Ctrl under Pro Tools", 0, kHostProTools, 0.5f, 0, -25, VK_CONTROL, L, 0.525f},
      {"sideways moves do nothing", 0, kHostVst, 0.5f, 40, 0, 0, L, 0.5f},
      {"inverted, 25 up", kCwSliderInverted, kHostVst, 0.5f, 0, -25, 0, L, 0.25f},
      {"past the top", 0, kHostVst, 0.9f, 0, -25, 0, L, 1.0f},
      {"horizontal, 25 right", kCwSliderHorizontal, kHostVst, 0.5f, 25, 0, 0, L, 0.75f},
      {"horizontal, 10 left", kCwSliderHorizontal, kHostVst, 0.5f, -10, 0, 0, L, 0.4f},
      {"horizontal inverted, 25 right", kCwSliderHorizontal | kCwSliderInverted, kHostVst, 0.5f, 25, 0, 0, L, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CwRect& rect = (c.flags & kCwSliderHorizontal) ? kHorizontal : kVertical;
    auto host = OpenAt(c.start, c.flags, rect, c.hostKind);
    // The press lands 5 pixels inside the rect, wherever the thumb is, because the drag is
    // relative to the press.
    int x = rect.left + 5, y = rect.top + 5;
    if (c.modifier) host->Hold(c.modifier, true);
    host->Drag(x, y, x + c.dx, y + c.dy, 5, c.button);
    if (c.modifier) host->Hold(c.modifier, false);
    EXPECT_NEAR(slider_->GetValue(), c.expected, 1e-6f);
    EXPECT_NEAR(host->params().GetValue(kParam), c.expected, 1e-6f);
  }
}

TEST_F(CwSliderTest, APressDoesNotMoveTheThumbAndFineChangesTakeANewReference) {
  auto host = OpenAt(0.8f);
  // A single click, even far from the thumb, sends no value.
  host->Click(27, 105);  // far below the thumb
  EXPECT_FLOAT_EQ(slider_->GetValue(), 0.8f);
  EXPECT_EQ(host->log().Count("SetNormalized"), 0);

  // Advancing the clock stops the next press from counting as a double click, which would reset
  // the value.
  host->AdvanceClock(1000);
  host->Press(27, 60);
  // Moving 10 pixels down from the press gives 0.8 - 0.1 = 0.7.
  host->Move(27, 70);  // 0.7
  host->Hold(VK_SHIFT, true);
  host->Move(27, 70);  // the reference moves here
  host->Move(27, 50);  // 20 up, fine
  host->Release(27, 50);
  host->Hold(VK_SHIFT, false);
  // The fine move of 20 pixels up counts from the new reference: 0.7 + 0.02 = 0.72.
  EXPECT_NEAR(slider_->GetValue(), 0.72f, 1e-6f);
}

TEST_F(CwSliderTest, PressAndReleaseNotificationsWhenFlagged) {
  for (int flags : {0, static_cast<int>(kCwSliderNotifyPress)}) {
    SCOPED_TRACE(flags);
    auto host = OpenAt(0.5f, flags);
    host->Drag(27, 60, 27, 50);
    // A 10-pixel drag up from 0.5 sets 0.6. The edit begins before the capture and ends before the
    // release.
    std::vector<std::string> expected = {"BeginEdit 1 loading 0", "CaptureMouse", "SetNormalized 74 " + Number(0.6f),
                                         "EndEdit 1 loading 0", "ReleaseMouse"};
    if (flags) {
      // With the flag, notification 101 comes first and 102 comes right after the value is set.
      expected.insert(expected.begin(), "Notify 101 arg 7 from slider");
      expected.insert(expected.begin() + 4, "Notify 102 arg 7 from slider");
    }
    EXPECT_EQ(host->log().calls, expected);
  }
}

// Disabled: the thumb stays where it was last drawn, faded once to 35 %, and a press is
// still a gesture, without a value.
TEST_F(CwSliderTest, ADisabledSliderShowsTheFadedThumbAndStillTakesAGesture) {
  auto host = OpenAt(0.5f);
  // At 0.5 the thumb's top is 45 pixels down. The point is 3 pixels inside the thumb.
  const int thumbX = kVertical.left + 3, thumbY = kVertical.top + 45 + 3;
  EXPECT_EQ(host->Pixel(thumbX, thumbY), kThumbRgb);

  int paints = host->paintCount();
  slider_->SetEnabled(0);
  host->Paint();
  // Disabling alone draws nothing, so the plain thumb stays until a full repaint.
  EXPECT_EQ(host->paintCount(), paints) << "disabling does not redraw";
  EXPECT_EQ(host->Pixel(thumbX, thumbY), kThumbRgb);

  host->RepaintAll();
  EXPECT_EQ(host->Pixel(thumbX, thumbY), kDimmedRgb);
  // A disabled slider keeps the thumb where it was, not at the position for value 0.
  EXPECT_EQ(host->Pixel(thumbX, kVertical.top + 90 + 3), 0u) << "not at the disabled value 0";
  host->RepaintAll();
  // If the fade were applied again on each repaint, the pixel would be darker than kDimmedRgb.
  EXPECT_EQ(host->Pixel(thumbX, thumbY), kDimmedRgb) << "faded only once";

  host->Press(27, 60);
  host->Move(27, 30);
  EXPECT_EQ(desktop::CurrentCursorId(), kArrowCursor);
  host->Release(27, 30);
  // A press on a disabled slider still opens and closes an edit gesture and captures the mouse,
  // but sets no value.
  const std::vector<std::string> expected = {"BeginEdit 1 loading 0", "CaptureMouse", "EndEdit 1 loading 0",
                                             "ReleaseMouse"};
  EXPECT_EQ(host->log().calls, expected);
  EXPECT_FLOAT_EQ(host->params().GetValue(kParam), 0.5f);

  slider_->SetEnabled(1);
  host->RepaintAll();
  EXPECT_EQ(host->Pixel(thumbX, thumbY), kThumbRgb);
}

TEST_F(CwSliderTest, AResetClickStillCapturesUntilTheRelease) {
  auto host = OpenAt(0.3f);
  float def = host->params().GetDefaultValue(kParam);
  ASSERT_NE(def, 0.3f);
  host->Hold(VK_CONTROL, true);
  host->Press(27, 60);
  host->Hold(VK_CONTROL, false);
  EXPECT_FLOAT_EQ(slider_->GetValue(), def);
  EXPECT_EQ(host->frame()->GetCaptureView(), slider_);
  // The reset sets the default before the gesture begins, and the slider keeps the capture.
  const std::vector<std::string> pressed = {"SetValue 74 " + Number(def), "SetNormalized 74 " + Number(def),
                                            "BeginEdit 1 loading 0", "CaptureMouse"};
  EXPECT_EQ(host->log().calls, pressed);
  host->Move(27, 50);  // the drag goes on from the default
  host->Release(27, 50);
  // The drag goes on from the default: 10 pixels up adds 0.1.
  EXPECT_NEAR(slider_->GetValue(), def + 0.1f, 1e-6f);
  EXPECT_EQ(host->frame()->GetCaptureView(), nullptr);
  EXPECT_EQ(host->log().Count("EndEdit"), 1);

  host->AdvanceClock(1000);
  host->DoubleClick(27, 60);
  EXPECT_FLOAT_EQ(slider_->GetValue(), def) << "a double click resets too";
}

TEST_F(CwSliderTest, ArrowWhileHoveringHandWhileDragging) {
  auto host = OpenAt(0.5f);
  // Hovering shows the arrow. The hand is shown only from the press until the release.
  host->Move(27, 60);
  EXPECT_EQ(desktop::CurrentCursorId(), kArrowCursor);
  host->Press(27, 60);
  EXPECT_EQ(desktop::CurrentCursorId(), kHandCursor);
  host->Move(27, 40);
  EXPECT_EQ(desktop::CurrentCursorId(), kHandCursor);
  host->Release(27, 40);
  EXPECT_EQ(desktop::CurrentCursorId(), kArrowCursor);
}

TEST_F(CwSliderTest, AMissingThumbFlagsTheFailureAndTheSliderStillWorks) {
  auto* frame = new CwFrame(&kFrameRect);
  CwSliderDesc desc{0, "no_such_thumb.png", 0.1f};
  slider_ = new CwSlider(&kVertical, &desc);
  frame->AddChild(slider_);
  slider_->Bind(0, 0, kParam, 1);
  // The failure flag is set as soon as the slider is built.
  EXPECT_EQ(gGuiLoadFailed, 1);
  EditorTestHost host(frame);
  host.params().Poke(kParam, 0.5f);
  host.Notify(CwNotifyRefreshAll);
  host.Drag(27, 60, 27, 40);
  // Even without a thumb image, 20 pixels up from 0.5 gives 0.7.
  EXPECT_NEAR(host.params().GetValue(kParam), 0.7f, 1e-6f);
}

}  // namespace
