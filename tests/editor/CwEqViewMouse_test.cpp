// The EQ display under the mouse: grabbing and dragging handles through the linked knobs,
// selection, deletion and adding bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/editor/CwEqViewTest.h"

namespace {

class CwEqViewMouseTest : public CwEqViewTest {
 protected:
  // A band handle in editor coordinates.
  int HX(int band) const { return kLeft + view_->GetBandHandle(band).x; }
  int HY(int band) const { return kTop + view_->GetBandHandle(band).y; }
};

// A band-limit handle moves its filter's frequency only, through its knob.
TEST_F(CwEqViewMouseTest, ABandLimitHandleMovesHorizontallyThroughItsKnob) {
  struct Case {
    const char* name;
    int enableIndex;
    float freq;
    int dx;
  };
  const Case cases[] = {{"BW Hi right", kKvBwHiEnable, 40, 30},
                        {"BW Lo left", kKvBwLoEnable, 10000, -45},
                        {"BW Lo past the right end", kKvBwLoEnable, 10000, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseEffect();
    Set(c.enableIndex, 1);
    Set(c.enableIndex + 1, c.freq);
    auto host = Open();
    const CwEqView::Handle& handle =
        c.enableIndex == kKvBwHiEnable ? view_->GetBwHiHandle() : view_->GetBwLoHandle();
    const int x = kLeft + handle.x, y = kTop + handle.y;
    const float height = height_->GetValue(), freq = freq_->GetValue();
    host->Drag(x + 2, y - 3, x + 2 + c.dx, y + 40, 4);
    const float expected = std::clamp((handle.x + c.dx - 23) / 274.0f, 0.0f, 1.0f);
    CwCtlView* knob = c.enableIndex == kKvBwHiEnable ? bwHi_ : bwLo_;
    EXPECT_FLOAT_EQ(knob->GetValue(), expected);
    EXPECT_NEAR(Get(c.enableIndex + 1), FreqOfX(23 + 274 * expected), FreqOfX(23 + 274 * expected) * 1e-4);
    EXPECT_EQ(height_->GetValue(), height);
    EXPECT_EQ(freq_->GetValue(), freq);
    EXPECT_EQ(host->guiHost().beginIndices, (std::vector<int>{2, 4, 3, 98, 96}));
    EXPECT_EQ(log_.Count("EndEdit"), 1);
  }
}

// A band handle moves the band's frequency across and its height up and down, the plot's top
// being +range dB and its bottom -range dB.
TEST_F(CwEqViewMouseTest, ABandHandleSetsFrequencyAndHeight) {
  struct Case {
    DWORD range;
    int dx, dy;
  };
  const Case cases[] = {{24, 20, -35}, {24, -60, 50}, {12, 10, -20}, {12, 0, -300}, {6, 0, 300}, {6, -300, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range << " dB, " << c.dx << ", " << c.dy);
    WriteRegistryDword(gKelvarineInfo.settingsKey, "KVEQRange", c.range);
    UseEffect();
    SetBand(3, kEqParametric, 1000, 1, 0);
    auto host = Open(nullptr, 3);
    const int x = view_->GetBandHandle(3).x, y = view_->GetBandHandle(3).y;
    // Grabbed 3 pixels off its centre: the handle keeps that offset to the mouse.
    host->Drag(kLeft + x + 3, kTop + y - 2, kLeft + x + 3 + c.dx, kTop + y - 2 + c.dy, 5);
    const double r = c.range;
    const double t = std::clamp((y + c.dy - 19) / 175.0, 0.0, 1.0);
    EXPECT_NEAR(Get(BandParam(3, kBandHeight)), r * (1 - 2 * t), 1e-3);
    const double freq = FreqOfX(std::clamp(x + c.dx, 23, 23 + kN));
    EXPECT_NEAR(Get(BandParam(3, kBandFreq)), freq, freq * 1e-4);
    EXPECT_NEAR(Get(BandParam(3, kBandWidth)), 1.0, 1e-6);
  }
}

// The fine modifier (Shift, or the right button) widens the band: 1/200 of the Width's
// normalised range per pixel right or up.
TEST_F(CwEqViewMouseTest, AFineDragSetsTheWidth) {
  struct Case {
    const char* name;
    int dx, dy;
    bool rightButton;
    float added;
  };
  const Case cases[] = {
      {"20 right and 10 up", 20, -10, false, 0.15f}, {"50 left", -50, 0, false, -0.25f},
      {"30 down", 0, 30, false, -0.15f},             {"right button", 20, -10, true, 0.15f},
      {"far up: the top", 0, -400, false, 1.0f},     {"far left: the bottom", -400, 0, false, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseEffect();
    SetBand(2, kEqParametric, 500, 1, 6);
    auto host = Open(nullptr, 2);
    const float start = width_->GetValue();
    const float height = Get(BandParam(2, kBandHeight)), freq = Get(BandParam(2, kBandFreq));
    if (!c.rightButton) host->Hold(VK_SHIFT, true);
    host->Drag(HX(2), HY(2), HX(2) + c.dx, HY(2) + c.dy, 4,
               c.rightButton ? desktop::MouseButton::Right : desktop::MouseButton::Left);
    if (!c.rightButton) host->Hold(VK_SHIFT, false);
    EXPECT_NEAR(width_->GetValue(), std::clamp(start + c.added, 0.0f, 1.0f), 1e-6);
    EXPECT_EQ(Get(BandParam(2, kBandHeight)), height);
    EXPECT_EQ(Get(BandParam(2, kBandFreq)), freq);
  }
}

// Pressing Shift mid-drag starts the width from there; letting go of it goes on moving the
// handle from where it stands, without a jump.
TEST_F(CwEqViewMouseTest, ChangingTheFineModifierMidDragDoesNotJump) {
  UseEffect();
  SetBand(2, kEqParametric, 500, 1, 6);
  auto host = Open(nullptr, 2);
  const int x = HX(2), y = HY(2);
  host->Press(x, y);
  host->Move(x + 10, y - 10);
  const float width = width_->GetValue();
  host->Hold(VK_SHIFT, true);
  host->Move(x + 15, y - 20);
  EXPECT_NEAR(width_->GetValue(), width, 1e-6);  // the fine drag starts here
  host->Move(x + 25, y - 20);
  EXPECT_NEAR(width_->GetValue(), width + 0.05f, 1e-6);
  view_->UpdateHandles();
  const CwEqView::Handle before = view_->GetBandHandle(2);
  host->Hold(VK_SHIFT, false);
  host->Move(x + 25, y - 20);
  view_->UpdateHandles();
  EXPECT_NEAR(view_->GetBandHandle(2).x, before.x, 1);
  EXPECT_NEAR(view_->GetBandHandle(2).y, before.y, 1);
  host->Move(x + 45, y - 10);
  view_->UpdateHandles();
  EXPECT_NEAR(view_->GetBandHandle(2).x, before.x + 20, 1);
  EXPECT_NEAR(view_->GetBandHandle(2).y, before.y + 10, 1);
  EXPECT_NEAR(width_->GetValue(), width + 0.05f, 1e-6);
  host->Release(x + 45, y - 10);
}

// A knob the frame disabled (a type without height, a side-chain EQ's height) refuses drags.
TEST_F(CwEqViewMouseTest, ADisabledKnobRefusesTheDrag) {
  UseEffect();
  SetBand(1, kEqNotch, 400, 1, 0);
  auto host = Open(nullptr, 1);
  height_->SetEnabled(0);
  const int x = view_->GetBandHandle(1).x;
  host->Drag(HX(1), HY(1), HX(1) + 20, HY(1) - 40, 4);
  EXPECT_EQ(Get(BandParam(1, kBandHeight)), 0.0f);
  EXPECT_NEAR(Get(BandParam(1, kBandFreq)), FreqOfX(x + 20), FreqOfX(x + 20) * 0.03);
  EXPECT_EQ(log_.Count("SetNormalized 6 "), 0);
}

// Where handles lie on top of each other the selected band wins, and band 0 takes the selected
// band's turn (so with band 7 selected, band 2 comes before band 0). A
// click on a band's handle selects it through the frame (not in a side-chain section).
TEST_F(CwEqViewMouseTest, ThePressGoesToTheSelectedBandFirst) {
  struct Case {
    const char* name;
    int selected;
    int section;
    int expected;
  };
  const Case cases[] = {{"selected 5", 5, 0, 5}, {"selected 2", 2, 0, 2}, {"selected 7", 7, 0, 2},
                        {"selected 0", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseEffect();
    for (int b : {0, 2, 5}) SetBand(b, kEqParametric, 1000, 1, 3);
    SetBand(7, kEqParametric, 200, 1, 0);
    auto host = Open(nullptr, c.selected, c.section);
    host->Click(HX(5), HY(5));
    EXPECT_EQ(view_->GetSelectedBand(), c.expected);
    EXPECT_EQ(log_.Count("SelectBand " + std::to_string(c.expected)), 1);
    EXPECT_EQ(log_.Count("BeginEdit"), 1);
  }
}

TEST_F(CwEqViewMouseTest, ASideChainHandleDragsWithoutSelecting) {
  UseEffect();
  Set(KvDynIndex(kKvGate, kDynScEqFreq), 1000);
  auto host = Open(nullptr, 4, 1);
  // The frame binds the knobs to the side-chain EQ and disables the height.
  freq_->Bind(0, 0, KvDynIndex(kKvGate, kDynScEqFreq), 1);
  width_->Bind(0, 0, KvDynIndex(kKvGate, kDynScEqWidth), 1);
  height_->Bind(0, 0, 0, 1);
  height_->SetEnabled(0);
  host->Drag(HX(0), HY(0), HX(0) + 30, HY(0) - 30, 3);
  EXPECT_EQ(log_.Count("SelectBand"), 0);
  EXPECT_EQ(view_->GetSelectedBand(), 4);
  EXPECT_NEAR(Get(KvDynIndex(kKvGate, kDynScEqFreq)), FreqOfX(view_->FreqToX(1000) + 30), 20.0);
  EXPECT_EQ(Get(0), 0.0f);  // the height knob stands on parameter 0 and is refused
  EXPECT_EQ(host->guiHost().beginIndices, (std::vector<int>{62, 63, 98, 96}));
}

// Ctrl-click (Ctrl alone) selects the band and asks the frame to delete it (command 14) in the
// EQ section; a side-chain section drags instead.
TEST_F(CwEqViewMouseTest, CtrlClickDeletesTheBandInTheEqSectionOnly) {
  struct Case {
    const char* name;
    int section;
    std::vector<int> keys;
    bool deletes;
  };
  const Case cases[] = {{"Ctrl", 0, {VK_CONTROL}, true},
                        {"Ctrl in a side-chain section", 3, {VK_CONTROL}, false},
                        {"Ctrl and Shift", 0, {VK_CONTROL, VK_SHIFT}, false},
                        {"Ctrl and Alt", 0, {VK_CONTROL, VK_MENU}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseEffect();
    SetBand(0, kEqParametric, 300, 1, 0);
    SetBand(6, kEqParametric, 3000, 1, 0);
    auto host = Open(nullptr, 0, c.section);
    for (int key : c.keys) host->Hold(key, true);
    const int band = c.section == 0 ? 6 : 0;
    host->Click(HX(band), HY(band));
    for (int key : c.keys) host->Hold(key, false);
    EXPECT_EQ(log_.Count("Notify 100 arg 14"), c.deletes ? 1 : 0);
    EXPECT_EQ(log_.Count("BeginEdit"), c.deletes ? 0 : 1);
    if (c.section == 0) {
      EXPECT_EQ(view_->GetSelectedBand(), 6);
    }
  }
}

// A double click in the EQ section asks the frame for a band at the point's frequency and
// height; the new band's handle is then under the mouse and the press drags it.
TEST_F(CwEqViewMouseTest, ADoubleClickAddsABandWhereItIs) {
  UseEffect();
  auto host = Open();
  const int x = 150, y = 60;
  host->DoubleClick(kLeft + x, kTop + y);
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_NEAR(added_[0].first, FreqOfX(x), FreqOfX(x) * 1e-5);
  EXPECT_NEAR(added_[0].second, 24 - 48 * (y - 19) / 175.0, 1e-4);
  EXPECT_EQ(view_->GetSelectedBand(), addBand_);
  EXPECT_EQ(view_->GetBandHandle(addBand_).shown, 1);
  EXPECT_NEAR(view_->GetBandHandle(addBand_).x, x, 1);
  EXPECT_NEAR(view_->GetBandHandle(addBand_).y, y, 1);
  EXPECT_EQ(log_.Count("BeginEdit"), 1);
}

TEST_F(CwEqViewMouseTest, ADoubleClickAddsNothingInASideChainSectionOrWhenNoBandIsFree) {
  UseEffect();
  {
    auto host = Open(nullptr, 0, 2);
    host->DoubleClick(kLeft + 150, kTop + 60);
    EXPECT_TRUE(added_.empty());
  }
  addAnswer_ = 0;
  auto host = Open();
  host->DoubleClick(kLeft + 150, kTop + 60);
  EXPECT_EQ(added_.size(), 1u);
  EXPECT_EQ(view_->GetBandHandle(addBand_).shown, 0);
  EXPECT_EQ(log_.Count("BeginEdit"), 0);
}

// A press beside every handle is taken but starts nothing.
TEST_F(CwEqViewMouseTest, APressBesideTheHandlesDoesNothing) {
  UseEffect();
  SetBand(0, kEqParametric, 1000, 1, 0);
  auto host = Open();
  host->Press(HX(0) + 10, HY(0));
  EXPECT_EQ(host->lastResult(), 1);
  host->Release(HX(0) + 10, HY(0));
  host->Press(HX(0), HY(0) - 11);
  host->Release(HX(0), HY(0) - 11);
  EXPECT_EQ(log_.Count("BeginEdit"), 0);
  EXPECT_EQ(log_.Count("SetNormalized"), 0);
}

}  // namespace
