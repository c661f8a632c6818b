#include "editor/CwDynPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/VnFxHostC.h"
#include "editor/CwDynView.h"
#include "effect/KvParamIndex.h"
#include "gui/CwCtlView.h"
#include "gui/CwFrame.h"
#include "tests/editor/EditorViewTestUtil.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/FxHostParamIFace.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestImages.h"

namespace {

// The dynamics view where the editor has it relative to a frame of its own: the plot's view
// coordinates are the editor's less (kLeft, kTop).
constexpr int kLeft = 20;
constexpr int kTop = 10;
constexpr CwRect kFrameRect{0, 0, 200, 180};
constexpr CwRect kDynRect{kLeft, kTop, kLeft + 144, kTop + 153};

// The plot's own arithmetic, written out independently: 119 x 119 pixels from (19, 18).
int ExpectX(double dB) { return static_cast<int>(19 + 119 * ((dB + 72.0) / 72.0)); }
int ExpectY(double dB) { return static_cast<int>(18 + 119 * (1.0 - (dB + 72.0) / 72.0)); }
double XToDbOf(int x) { return (x - 19) / 119.0 * 72.0 - 72.0; }
double YToDbOf(int y) { return (1.0 - (y - 18) / 119.0) * 72.0 - 72.0; }

class CwDynPlotTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SetGuiFolder(KV_IMAGE_DIR);
    fx_ = std::make_unique<FxHostParamIFace>(44100.0f, &log_);
    ASSERT_TRUE(fx_->ok());
  }

  // An editor showing the section of tab (0 Gate, 1 Comp1, 2 Comp2) with the given settings,
  // opened and painted, and an empty log.
  std::unique_ptr<EditorTestHost> Open(int tab, float thresh, float ratio, float gain, int knee = kKneeHard,
                                       int hostKind = 0) {
    base_ = tab == 0 ? kKvGate : tab == 1 ? kKvComp1 : kKvComp2;
    fx_->adapter().SetParamValue(base_ + kDynKnee, static_cast<float>(knee), 0);
    fx_->adapter().SetParamValue(base_ + kDynThresh, thresh, 0);
    fx_->adapter().SetParamValue(base_ + kDynRatio, ratio, 0);
    fx_->adapter().SetParamValue(base_ + kDynGain, gain, 0);
    auto* frame = new CwFrame(&kFrameRect);
    int fill[2] = {0, 0};  // black
    frame->SetBackground(kCwBackgroundFill, fill, nullptr);
    // The frame's knobs as plain controls (they take no room), bound as the frame binds them.
    const CwRect none{0, 0, 0, 0};
    thresh_ = new CwCtlView(&none, 0);
    ratio_ = new CwCtlView(&none, 0);
    gain_ = new CwCtlView(&none, 0);
    thresh_->Bind(0, 0, base_ + kDynThresh, 1);
    ratio_->Bind(0, 0, base_ + kDynRatio, 1);
    gain_->Bind(0, 0, base_ + kDynGain, 1);
    frame->AddChild(thresh_);
    frame->AddChild(ratio_);
    frame->AddChild(gain_);
    view_ = new CwDynView(&kDynRect);
    frame->AddChild(view_);
    view_->SetLinkedControls(thresh_, ratio_, gain_);
    plot_ = view_->GetPlot();
    plot_->SetSection(tab);
    EditorTestHost::Options options;
    options.paramIFace = fx_.get();
    options.log = &log_;
    options.hostKind = hostKind;
    auto host = std::make_unique<EditorTestHost>(frame, options);
    log_.Clear();
    return host;
  }

  float Value(int offset) {
    float value = 0.0f;
    fx_->adapter().GetParamValue(base_ + offset, &value);
    return value;
  }

  // Whether a handle image may cover plot point (x, y) or the rows checked around it.
  bool NearAHandle(int x, int y) const {
    for (int id = 0; id < CwDynPlot::kHandleCount; ++id)
      if (std::abs(plot_->GetHandle(id).x - x) <= 9 && std::abs(plot_->GetHandle(id).y - y) <= 13) return true;
    return false;
  }

  // A handle's position in editor coordinates.
  int HandleX(int id) const { return kLeft + plot_->GetHandle(id).x; }
  int HandleY(int id) const { return kTop + plot_->GetHandle(id).y; }

  CallLog log_;
  std::unique_ptr<FxHostParamIFace> fx_;
  int base_ = kKvComp1;
  CwCtlView* thresh_ = nullptr;
  CwCtlView* ratio_ = nullptr;
  CwCtlView* gain_ = nullptr;
  CwDynView* view_ = nullptr;
  CwDynPlot* plot_ = nullptr;
};

TEST_F(CwDynPlotTest, TheViewHoldsASquarePlotWithRoomForTheThresholdHandle) {
  auto host = Open(1, -30, 4, 0);
  CwRect rect;
  plot_->GetRect(&rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 144);
  EXPECT_EQ(rect.bottom, 153);
  EXPECT_EQ(plot_->GetPlotArea().innerWidth, 119);
  EXPECT_EQ(plot_->GetPlotArea().innerHeight, 119);
  EXPECT_EQ(plot_->GetLevels().size(), 119u);
}

TEST_F(CwDynPlotTest, MappingsRoundTripBetweenLevelsAndPixels) {
  auto host = Open(1, -30, 4, 0);
  for (int x = 19; x <= 138; ++x) {
    EXPECT_NEAR(plot_->XToDb(x), XToDbOf(x), 1e-4) << x;
    EXPECT_EQ(plot_->DbToX(plot_->XToDb(x) + 0.01f), x) << x;
  }
  for (int y = 18; y <= 137; ++y) {
    EXPECT_NEAR(plot_->YToDb(y), YToDbOf(y), 1e-4) << y;
    EXPECT_EQ(plot_->DbToY(plot_->YToDb(y) - 0.01f), y) << y;
  }
  EXPECT_EQ(plot_->DbToX(-72), 19);
  EXPECT_EQ(plot_->DbToX(0), 138);
  EXPECT_EQ(plot_->DbToY(0), 18);
  EXPECT_EQ(plot_->DbToY(-72), 137);
}

// Where the three handles stand for a section's settings.
TEST_F(CwDynPlotTest, HandlesStandWhereTheCurveIsSetByItsParameters) {
  struct Case {
    const char* name;
    int tab;
    float thresh, ratio, gain;
    int ratioX, ratioY;  // expected, plot coordinates
  };
  const Case cases[] = {
      // The output at 0 dB input: (1 - 1/4) x -30 = -22.5 dB, on the right edge.
      {"Comp1 -30 dB 4:1", 1, -30, 4, 0, 138, ExpectY(-22.5)},
      {"Comp2 with gain", 2, -20, 2, 6, 138, ExpectY(-4)},
      // Below the floor: the handle rides the floor where the curve leaves it, at
      // -26.3 + (-72 + 26.3) / 50 = -27.214 dB.
      {"Gate on the floor", 0, -26.3f, 50, 0, ExpectX(-26.3 + (-72 + 26.3) / 50), 137},
      // 1.1 x (-72 + 40) - 40 + 10 = -65.2 dB at -72 dB input: on the left edge.
      {"Gate on the left edge", 0, -40, 1.1f, 10, 19, ExpectY(1.1 * (-72 + 40) - 40 + 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(c.tab, c.thresh, c.ratio, c.gain);
    const CwDynPlot::Handle& ratio = plot_->GetHandle(CwDynPlot::kRatioHandle);
    const CwDynPlot::Handle& knee = plot_->GetHandle(CwDynPlot::kKneeHandle);
    const CwDynPlot::Handle& thresh = plot_->GetHandle(CwDynPlot::kThreshHandle);
    EXPECT_TRUE(ratio.valid && knee.valid && thresh.valid);
    EXPECT_EQ(ratio.x, c.ratioX);
    EXPECT_EQ(ratio.y, c.ratioY);
    EXPECT_EQ(knee.x, ExpectX(c.thresh));
    EXPECT_EQ(knee.y, ExpectY(c.thresh + c.gain));
    EXPECT_EQ(thresh.x, ExpectX(c.thresh));
    EXPECT_EQ(thresh.y, 149);  // on the bottom edge
  }
}

// The handle images by section, drawn ratio, threshold, knee: the gate's threshold triangle,
// drawn after its ratio handle, covers the ratio handle where they overlap.
TEST_F(CwDynPlotTest, HandlesAreDrawnFromTheSectionsImagesInTheirOrder) {
  struct Case {
    int tab;
    const char* ratioAndKnee;
    const char* threshold;
  };
  const Case cases[] = {
      {0, "Vornhelm_displayhandle_06.png", "Vornhelm_STANDARDS_displaytriangle_darkblue.png"},
      {1, "Vornhelm_displayhandle_02.png", "Vornhelm_STANDARDS_displaytriangle_brightorange.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    auto host = Open(c.tab, -26.3f, 50, 0);
    for (int id : {CwDynPlot::kRatioHandle, CwDynPlot::kKneeHandle, CwDynPlot::kThreshHandle}) {
      // The image's upper frame (8 x 8 about the handle); its marker is the top-left pixel.
      const char* image = id == CwDynPlot::kThreshHandle ? c.threshold : c.ratioAndKnee;
      ExpectMarker(*host, HandleX(id) - 8, HandleY(id) - 8, image, 0);
    }
  }
}

// The curve the effect computes, at computed places: every column's output level, and the
// anti-aliased curve over a fill in the screenshot.
TEST_F(CwDynPlotTest, TheCurveFollowsTheSectionsTransferCurve) {
  struct Case {
    const char* name;
    int tab;
    float thresh, ratio, gain;
  };
  const Case cases[] = {
      {"Comp1 4:1 at -30 dB", 1, -30, 4, 0},
      {"Comp2 2:1 at -40 dB, +6 dB", 2, -40, 2, 6},
      // The gate expands below its threshold by Ratio: its curve gets the slope 1/Ratio.
      {"Gate 2:1 at -40 dB", 0, -40, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(c.tab, c.thresh, c.ratio, c.gain, kKneeHard);
    const std::vector<float>& out = plot_->GetLevels();
    for (int i = 0; i < 119; ++i) {
      const double in = i * 72.0 / 118.0 - 72.0;
      double expected;
      if (c.tab == 0)
        expected = in < c.thresh ? c.thresh + c.gain + c.ratio * (in - c.thresh) : in + c.gain;
      else
        expected = in < c.thresh ? in + c.gain : c.thresh + c.gain + (in - c.thresh) / c.ratio;
      ASSERT_NEAR(out[static_cast<size_t>(i)], expected, 0.01) << "column " << i;
    }
    for (int i = 5; i < 118; i += 8) {
      const double level = (out[static_cast<size_t>(i)] + 72.0) / 72.0;
      if (level < 0.0 || level > 1.0) continue;
      const double y = 137.0 - 119.0 * level;
      if (NearAHandle(19 + i, static_cast<int>(y))) continue;
      const int x = kLeft + 19 + i;
      const int row = kTop + static_cast<int>(std::lround(y));
      SCOPED_TRACE(testing::Message() << "column " << i << " row " << row);
      EXPECT_GE(Green(host->Pixel(x, row)), 190u);  // at least 3/4 curve colour
      EXPECT_EQ(host->Pixel(x, row - 4), 0u);       // black above the curve
      if (y < 132) {
        EXPECT_EQ(host->Pixel(x, row + 4), kFadedFill30);  // the fill below it
      }
    }
  }
}

TEST_F(CwDynPlotTest, ARefreshOrADynamicsParameterRedrawsAndOthersDoNot) {
  struct Case {
    int code;
    int arg;
    bool redraws;
  };
  const Case cases[] = {{CwNotifyParamChanged, 66, true}, {CwNotifyParamChanged, 99, false},
                        {CwNotifyParamChanged, 50, true}, {CwNotifyParamChanged, 91, true},
                        {CwNotifyParamChanged, 49, false}, {CwNotifyParamChanged, 92, false},
                        {CwNotifyRefreshAll, 0, true},     {CwNotifyIdle, 0, false}};
  auto host = Open(1, -30, 4, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.arg);
    const int before = host->paintCount();
    host->Notify(c.code, c.arg);
    host->Paint();
    EXPECT_EQ(host->paintCount() - before, c.redraws ? 1 : 0);
  }
  // What the redraw shows: the knee handle moves with the new threshold.
  fx_->adapter().SetParamValue(66, -12, 0);
  host->Notify(CwNotifyParamChanged, 66);
  host->Paint();
  EXPECT_EQ(plot_->GetHandle(CwDynPlot::kKneeHandle).x, ExpectX(-12));
}

TEST_F(CwDynPlotTest, SectionsChooseTheirParametersAndOtherTabsChangeNothing) {
  auto host = Open(1, -30, 4, 0);
  const int expected[][2] = {{0, kKvGate}, {5, kKvGate}, {2, kKvComp2}, {-1, kKvComp2}, {1, kKvComp1}};
  for (const auto& row : expected) {
    plot_->SetSection(row[0]);
    EXPECT_EQ(plot_->GetSectionBase(), row[1]) << row[0];
  }
}

// Handles are tried ratio, knee, threshold; only drawn handles take presses.
TEST_F(CwDynPlotTest, APressGrabsTheFirstHandleWithinTenPixels) {
  // The gate's ratio handle (93, 137) and threshold handle (94, 149) overlap.
  auto host = Open(0, -26.3f, 50, 0);
  ASSERT_EQ(plot_->GetHandle(CwDynPlot::kRatioHandle).x, 93);
  struct Case {
    int x, y;  // plot coordinates
    int grabbed;  // -1: nothing
  };
  const Case cases[] = {{93, 140, CwDynPlot::kRatioHandle}, {94, 147, CwDynPlot::kThreshHandle},
                        {83, 127, CwDynPlot::kRatioHandle}, {82, 137, -1},
                        {103, 140, CwDynPlot::kThreshHandle}, {104, 149, -1},
                        {94, ExpectY(-26.3) - 10, CwDynPlot::kKneeHandle}, {94, ExpectY(-26.3) + 10, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    log_.Clear();
    host->Press(kLeft + c.x, kTop + c.y);
    EXPECT_EQ(host->lastResult(), c.grabbed >= 0 ? 1 : 0);
    if (c.grabbed >= 0) {
      EXPECT_EQ(plot_->GetGrabbedHandle(), c.grabbed);
    }
    host->Release(kLeft + c.x, kTop + c.y);
    EXPECT_EQ(log_.Count("BeginEdit"), c.grabbed >= 0 ? 1 : 0);
    EXPECT_EQ(log_.Count("EndEdit"), c.grabbed >= 0 ? 1 : 0);
  }
}

TEST_F(CwDynPlotTest, EveryHandleDragIsOneGestureOverThreshRatioAndGain) {
  auto host = Open(1, -30, 4, 0);
  host->Drag(HandleX(CwDynPlot::kRatioHandle), HandleY(CwDynPlot::kRatioHandle), HandleX(CwDynPlot::kRatioHandle),
             HandleY(CwDynPlot::kRatioHandle) - 10, 3);
  ASSERT_EQ(log_.Count("BeginEdit"), 1);
  ASSERT_EQ(log_.Count("EndEdit"), 1);
  EXPECT_EQ(host->guiHost().beginIndices, (std::vector<int>{66, 67, 68}));
  EXPECT_EQ(host->guiHost().endIndices, (std::vector<int>{66, 67, 68}));
}

// The compressor ratio handle: the mouse height sets the output at 0 dB input.
TEST_F(CwDynPlotTest, DraggingTheCompressorRatioHandleSetsTheRatio) {
  struct Case {
    const char* name;
    float thresh, gain;
    int toY;  // plot y of the drop point
  };
  const Case cases[] = {
      {"to 0 dB output with gain 0: 1:1", -30, 0, ExpectY(0)},
      {"above 0 dB: still 1:1", -30, 0, 5},
      {"between", -30, 0, ExpectY(-15)},
      {"at the knee output: 50:1", -30, 0, ExpectY(-30) + 1},
      {"below the knee output: 50:1", -30, 0, 130},
      {"with gain", -40, 6, ExpectY(-10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(1, c.thresh, 4, c.gain);
    const int x = HandleX(CwDynPlot::kRatioHandle), y = HandleY(CwDynPlot::kRatioHandle);
    host->Drag(x, y, x, kTop + c.toY, 4);
    const double e = YToDbOf(c.toY) - (c.thresh + c.gain);
    const double expected = std::clamp(e > 0 ? -c.thresh / e : 50.0, 1.0, 50.0);
    EXPECT_NEAR(Value(kDynRatio), expected, expected * 1e-4);
    EXPECT_FLOAT_EQ(Value(kDynThresh), c.thresh);
    EXPECT_FLOAT_EQ(Value(kDynGain), c.gain);
  }
}

// The gate ratio handle: the slope from the knee point to the mouse is the expansion ratio.
TEST_F(CwDynPlotTest, DraggingTheGateRatioHandleSetsTheSlopeFromTheKnee) {
  struct Case {
    const char* name;
    int toX, toY;  // plot coordinates of the drop point
  };
  const Case cases[] = {{"shallow", 40, 100}, {"steep", 90, 130}, {"right of the knee: 50", 110, 120},
                        {"above the knee: 1", 40, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(0, -30, 2, 0);
    const int kneeY = plot_->GetHandle(CwDynPlot::kKneeHandle).y;
    host->Drag(HandleX(CwDynPlot::kRatioHandle), HandleY(CwDynPlot::kRatioHandle), kLeft + c.toX, kTop + c.toY, 4);
    const double e = -30.0 - XToDbOf(c.toX);
    const double expected = std::clamp(e > 0 ? (YToDbOf(kneeY) - YToDbOf(c.toY)) / e : 50.0, 1.0, 50.0);
    EXPECT_NEAR(Value(kDynRatio), expected, expected * 1e-4);
  }
}

// The threshold handle, and the gate's knee handle, move the threshold along the bottom; a
// compressor's knee handle moves the threshold and the gain with the mouse.
TEST_F(CwDynPlotTest, ThresholdAndPlainKneeDragsFollowTheMouse) {
  struct Case {
    const char* name;
    int tab;
    int handle;
    int dx, dy;
    float thresh, gain;  // expected
  };
  const Case cases[] = {
      {"threshold handle", 1, CwDynPlot::kThreshHandle, 20, -30, 0, 0},
      {"gate knee", 0, CwDynPlot::kKneeHandle, -15, -40, 0, 0},
      {"compressor knee", 1, CwDynPlot::kKneeHandle, 10, -12, 0, 0},
      {"compressor knee past the right edge", 1, CwDynPlot::kKneeHandle, 90, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(c.tab, -30, 4, 0);
    const int x0 = plot_->GetHandle(c.handle).x, y0 = plot_->GetHandle(c.handle).y;
    host->Drag(kLeft + x0, kTop + y0, kLeft + x0 + c.dx, kTop + y0 + c.dy, 5);
    const double thresh = std::clamp(XToDbOf(x0 + c.dx), -72.0, 0.0);
    EXPECT_NEAR(Value(kDynThresh), thresh, 1e-3);
    const bool movesGain = c.tab == 1 && c.handle == CwDynPlot::kKneeHandle;
    EXPECT_NEAR(Value(kDynGain), movesGain ? std::clamp(YToDbOf(y0 + c.dy) - thresh, -24.0, 24.0) : 0.0, 1e-3);
    EXPECT_FLOAT_EQ(Value(kDynRatio), 4.0f);
  }
}

// A fine knee drag (Shift, or the right button) moves the knee while the output at 0 dB input
// stays: the threshold stays at or below -3 dB, the ratio within 1..50, the gain within
// -24..24, in whatever direction the mouse goes.
TEST_F(CwDynPlotTest, AFineKneeDragKeepsTheOutputAtZeroDbInput) {
  struct Case {
    const char* name;
    float thresh, ratio, gain;
    int dx, dy;
    bool rightButton;
  };
  const Case cases[] = {
      {"left and down", -30, 4, 0, -20, 15, false},
      {"right and up", -30, 4, 0, 20, -10, false},
      {"far right: the knee stops at -3 dB", -30, 4, 0, 200, 0, false},
      {"far up: ratio 50", -30, 4, 0, 0, -200, false},
      {"far down: ratio 1", -30, 4, 0, 0, 200, false},
      {"far left and down with gain", -20, 2, 6, -200, 200, false},
      {"with the right button", -30, 4, 0, -10, 5, true},
      {"top 0 dB", -24, 4, 18, 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(1, c.thresh, c.ratio, c.gain);
    const double top = c.thresh + c.gain - c.thresh / c.ratio;
    const int x = HandleX(CwDynPlot::kKneeHandle), y = HandleY(CwDynPlot::kKneeHandle);
    auto button = c.rightButton ? desktop::MouseButton::Right : desktop::MouseButton::Left;
    if (!c.rightButton) host->Hold(VK_SHIFT, true);
    host->Drag(x, y, x + c.dx, y + c.dy, 6, button);
    if (!c.rightButton) host->Hold(VK_SHIFT, false);
    const double t = Value(kDynThresh), r = Value(kDynRatio), g = Value(kDynGain);
    EXPECT_NEAR(t + g - t / r, top, 0.01);
    EXPECT_LE(t, -3.0);
    EXPECT_GE(r, 1.0);
    EXPECT_LE(r, 50.0);
    EXPECT_GE(g, -24.0);
    EXPECT_LE(g, 24.0);
    // The knee follows the mouse across, up to -3 dB.
    EXPECT_NEAR(t, std::min(std::clamp(XToDbOf(x - kLeft + c.dx), -72.0, 0.0), -3.0), 1e-3);
  }
}

// The fine drag's ratio, threshold and gain go out in this order, each on its own.
TEST_F(CwDynPlotTest, AFineKneeStepSetsRatioThresholdAndGainInThisOrder) {
  auto host = Open(1, -30, 4, 0);
  const int x = HandleX(CwDynPlot::kKneeHandle), y = HandleY(CwDynPlot::kKneeHandle);
  host->Hold(VK_SHIFT, true);
  host->Press(x, y);
  log_.Clear();
  host->Move(x - 10, y + 5);
  std::vector<std::string> sets;
  for (const std::string& call : log_.calls)
    if (call.rfind("Set", 0) == 0) sets.push_back(call.substr(0, call.find(' ', call.find(' ') + 1)));
  EXPECT_EQ(sets, (std::vector<std::string>{"SetValue 67", "SetValue 66", "SetValue 68"}));
  host->Release(x - 10, y + 5);
  host->Hold(VK_SHIFT, false);
}

// Letting go of Shift mid-drag continues as a plain drag from where the knee stands.
TEST_F(CwDynPlotTest, ReleasingShiftMidDragContinuesWithoutAJump) {
  auto host = Open(1, -30, 4, 0);
  int x = HandleX(CwDynPlot::kKneeHandle), y = HandleY(CwDynPlot::kKneeHandle);
  host->Hold(VK_SHIFT, true);
  host->Press(x, y);
  host->Move(x - 20, y + 6);
  host->Move(x - 25, y + 12);
  host->Hold(VK_SHIFT, false);
  plot_->UpdateHandles();
  const int kneeX = plot_->GetHandle(CwDynPlot::kKneeHandle).x;
  const int kneeY = plot_->GetHandle(CwDynPlot::kKneeHandle).y;
  // The first plain move without moving the mouse leaves the knee where it is...
  host->Move(x - 25, y + 12);
  plot_->UpdateHandles();
  EXPECT_EQ(plot_->GetHandle(CwDynPlot::kKneeHandle).x, kneeX);
  EXPECT_EQ(plot_->GetHandle(CwDynPlot::kKneeHandle).y, kneeY);
  // ...and the next ones move it with the mouse.
  host->Move(x - 15, y + 12);
  plot_->UpdateHandles();
  EXPECT_EQ(plot_->GetHandle(CwDynPlot::kKneeHandle).x, kneeX + 10);
  EXPECT_EQ(plot_->GetHandle(CwDynPlot::kKneeHandle).y, kneeY);
  host->Release(x - 15, y + 12);
}

// The plot's own settings reach the other controls at once.
TEST_F(CwDynPlotTest, ADragUpdatesTheLinkedKnobsAsItGoes) {
  auto host = Open(1, -30, 4, 0);
  const int x = HandleX(CwDynPlot::kRatioHandle), y = HandleY(CwDynPlot::kRatioHandle);
  host->Press(x, y);
  host->Move(x, kTop + ExpectY(-15));
  EXPECT_FLOAT_EQ(ratio_->GetValue(), fx_->GetNormalized(KvDynIndex(kKvComp1, kDynRatio)));
  EXPECT_NE(Value(kDynRatio), 4.0f);
  host->Release(x, kTop + ExpectY(-15));
}

}  // namespace
