#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/CwEqBandEnableButton.h"
#include "editor/CwDynPlot.h"
#include "editor/CwDynView.h"
#include "editor/CwEqView.h"
#include "editor/CwKvGuiFrame.h"
#include "gui/CwButton.h"
#include "gui/CwKnobCtl.h"
#include "gui/CwPopupMenuCtl.h"
#include "gui/CwSliderCtl.h"
#include "gui/CwTabContainer.h"
#include "tests/editor/KvGuiFrameTest.h"

namespace {

class CwKvGuiFrameBandsTest : public KvGuiFrameTest {};

constexpr int kOff = 0, kByp = 1, kOn = 2;
using Enables = std::array<int, kKvBandCount>;

double DefaultFreq(int band) { return 200.0 * std::pow(1.258925412, band); }

// Band management through the Add and Delete buttons, from a set of band Enables.
TEST_F(CwKvGuiFrameBandsTest, AddAndDeleteBands) {
  enum Action { kNothing, kAdd, kDelete };
  struct Case {
    const char* what;
    Enables enables;
    int select;  // band selected before the action (-2: as the editor opened)
    Action action;
    int wantSelected;
    bool wantAddEnabled;
    int addedBand;  // switched on with its defaults, or -1
  };
  const Case cases[] = {
      {"all off: nothing selected", {kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}, -2, kNothing, -1,
       true, -1},
      {"all off, Add", {kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}, -2, kAdd, 0, true, 0},
      {"four on, Add", {kOn, kOn, kOn, kOn, kOff, kOff, kOff, kOff, kOff, kOff}, -2, kAdd, 4, true, 4},
      {"nine on, Add fills the gap", {kOn, kOn, kOn, kOn, kOn, kOn, kOff, kOn, kOn, kOn}, 2, kAdd, 6, false, 6},
      {"ten on: Add disabled", {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn}, -2, kNothing, 0, false, -1},
      {"ten on, Add does nothing", {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn}, 3, kAdd, 3, false, -1},
      {"ten on, delete band 0", {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn}, 0, kDelete, 9, true, -1},
      {"delete finds the bypassed band below", {kOff, kOff, kOn, kOff, kOff, kByp, kOff, kOff, kOff, kOff}, 2,
       kDelete, 5, true, -1},
      {"delete the last active band", {kOff, kOff, kOff, kOn, kOff, kOff, kOff, kOff, kOff, kOff}, 3, kDelete, -1,
       true, -1},
      {"bypassed band is selected at opening", {kOff, kOff, kOff, kOff, kOff, kOff, kOff, kByp, kOff, kOff}, -2,
       kNothing, 7, true, -1},
      {"delete with nothing selected", {kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}, -2, kDelete,
       -1, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetEnables(c.enables);
    Open();
    if (c.select >= -1) frame_->SelectBand(c.select);
    const int selectedBefore = frame_->GetSelectedBand();
    if (c.action == kAdd) Click(Centre(kKvLayoutAddBand));
    if (c.action == kDelete) Click(Centre(kKvLayoutDeleteBand));

    EXPECT_EQ(frame_->GetSelectedBand(), c.wantSelected);
    EXPECT_EQ(frame_->GetEqView()->GetSelectedBand(), c.wantSelected);
    EXPECT_EQ(Command(kKvCmdAddBand)->IsEnabled() != 0, c.wantAddEnabled);
    // The band controls follow the selection.
    const int selected = frame_->GetSelectedBand();
    const bool on = selected >= 0;
    EXPECT_EQ(frame_->GetKnob(kKvKnobFreq)->IsEnabled() != 0, on);
    EXPECT_EQ(Command(kKvCmdEqType)->IsEnabled() != 0, on);
    EXPECT_EQ(Command(kKvCmdDeleteBand)->IsEnabled() != 0, on);
    EXPECT_EQ(Command(kKvCmdBandEnable)->IsEnabled() != 0, on);
    if (on) {
      EXPECT_EQ(frame_->GetKnob(kKvKnobFreq)->GetParamIndex(0), KvBandParamIndex(selected, kBandFreq));
      EXPECT_EQ(frame_->GetKnob(kKvKnobHeight)->GetParamIndex(0), KvBandParamIndex(selected, kBandHeight));
      EXPECT_EQ(frame_->GetKnob(kKvKnobWidth)->GetParamIndex(0), KvBandParamIndex(selected, kBandWidth));
      EXPECT_EQ(Command(kKvCmdEqType)->GetParamIndex(0), KvBandParamIndex(selected, kBandType));
      EXPECT_EQ(Command(kKvCmdBandEnable)->GetParamIndex(0), KvBandParamIndex(selected, kBandEnable));
    }
    for (int b = 0; b < kKvBandCount; ++b) {
      int want = c.enables[b];
      if (b == c.addedBand) want = kOn;
      if (c.action == kDelete && b == selectedBefore) want = kOff;
      EXPECT_EQ(Value(KvBandParamIndex(b, kBandEnable)), want) << "band " << b;
    }
    if (c.addedBand >= 0) {
      EXPECT_EQ(Value(KvBandParamIndex(c.addedBand, kBandType)), kEqParametric);
      EXPECT_NEAR(Value(KvBandParamIndex(c.addedBand, kBandFreq)), DefaultFreq(c.addedBand), 0.01);
      EXPECT_EQ(Value(KvBandParamIndex(c.addedBand, kBandWidth)), 1.0f);
      EXPECT_EQ(Value(KvBandParamIndex(c.addedBand, kBandHeight)), 0.0f);
    }
    Close();
  }
}

// A pixel of a loaded opaque bitmap as the screen shows it (rows are stored bottom-up).
uint32_t BitmapPixel(const CwBitmap& bitmap, int x, int y) {
  DIBSECTION ds{};
  GetObjectA(bitmap.handle, sizeof ds, &ds);
  const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  return bits[static_cast<size_t>(bitmap.height - 1 - y) * bitmap.width + x] & 0xFFFFFFu;
}

// A disabled button shows its frame at 40 percent over the panel: every byte where the enabled
// frame showed F over the panel's P becomes P + 0.4 (F - P), give or take the rounding. Add with
// ten bands on, Delete with no band. The band button with no band at all lights nothing: dimmed,
// it shows the unlit frame of an On band, not Bypass.
TEST_F(CwKvGuiFrameBandsTest, DisabledButtonsAndTheBandButtonWithoutABandAreDimmed) {
  const Enables oneOn = {kOn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff};
  const Enables allOn = {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn};
  const Enables allOff = {kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff};
  struct Case {
    const char* what;
    int layout;
    int command;
    Enables disabled;  // the enabled look comes from one band that is On
  };
  const Case cases[] = {{"Add with ten bands", kKvLayoutAddBand, kKvCmdAddBand, allOn},
                        {"Delete with no band", kKvLayoutDeleteBand, kKvCmdDeleteBand, allOff},
                        {"the band button with no band", kKvLayoutBandEnable, kKvCmdBandEnable, allOff}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CwRect r = KvLayoutRect(c.layout);
    SetEnables(oneOn);
    Open();
    host_->RepaintAll();
    ASSERT_TRUE(Command(c.command)->IsEnabled());
    const desktop::WindowImage enabled = host_->Capture();
    Close();
    SetEnables(c.disabled);
    Open();
    host_->RepaintAll();
    ASSERT_FALSE(Command(c.command)->IsEnabled());
    const desktop::WindowImage disabled = host_->Capture();
    const CwBitmap* panel = frame_->GetPanel(frame_->GetDynTabs()->GetSelectedTab());
    int worst = 0, framed = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const size_t i = static_cast<size_t>(y) * enabled.width + x;
        const uint32_t p = BitmapPixel(*panel, x, y);
        if ((enabled.pixels[i] & 0xFFFFFFu) != p) ++framed;
        for (int shift : {0, 8, 16}) {
          const int beneath = static_cast<int>((p >> shift) & 0xFF);
          const int shown = static_cast<int>((enabled.pixels[i] >> shift) & 0xFF);
          const int dimmed = static_cast<int>((disabled.pixels[i] >> shift) & 0xFF);
          const int want = static_cast<int>(std::lround(beneath + 0.4 * (shown - beneath)));
          worst = std::max(worst, std::abs(dimmed - want));
        }
      }
    EXPECT_GT(framed, r.Width() * r.Height() / 2);
    EXPECT_LE(worst, 2);
    Close();
  }
}

TEST_F(CwKvGuiFrameBandsTest, WrapBandIndex) {
  const int cases[][3] = {{0, -1, 9}, {9, 1, 0}, {4, 1, 5}, {4, -1, 3}};
  for (const auto& c : cases) EXPECT_EQ(CwWrapBandIndex(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// The EQ view's double click switches the first free band on where it was clicked.
TEST_F(CwKvGuiFrameBandsTest, DoubleClickOnTheDisplayAddsABandThere) {
  SetEnables({kOn, kOn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff});
  Open();
  const CwEqView* view = frame_->GetEqView();
  const int x = 150, y = 90;  // view coordinates
  host_->DoubleClick(17 + x, 47 + y);
  EXPECT_EQ(frame_->GetSelectedBand(), 2);
  EXPECT_EQ(Value(KvBandParamIndex(2, kBandEnable)), kOn);
  EXPECT_NEAR(Value(KvBandParamIndex(2, kBandFreq)), view->XToFreq(x), 0.5);
  EXPECT_NEAR(Value(KvBandParamIndex(2, kBandHeight)), view->YToDb(y), 1e-4);
}

// Clicking through the tabs, in every order, re-binds the shared controls without changing a
// single parameter: each selector is re-bound before its range narrows.
TEST_F(CwKvGuiFrameBandsTest, SwitchingTabsInEveryCombinationChangesNoParameter) {
  // Selections that lie outside the narrowed ranges of the other bindings.
  fx_->adapter().SetParamValue(KvDynIndex(kKvComp1, kDynMode), kModeVintageWarm, 0);
  fx_->adapter().SetParamValue(KvDynIndex(kKvComp2, kDynMode), kModeVintageRms, 0);
  fx_->adapter().SetParamValue(KvDynIndex(kKvGate, kDynScEqType), kEqLowpass, 0);
  fx_->adapter().SetParamValue(KvDynIndex(kKvComp1, kDynScEqType), kEqNotch, 0);
  fx_->adapter().SetParamValue(KvDynIndex(kKvComp2, kDynScEqType), kEqHighpass, 0);
  fx_->adapter().SetParamValue(KvBandParamIndex(0, kBandType), kEqParametric, 0);
  Open();
  const auto before = AllValues();
  const KvPoint tabs[] = {DynTab(0), DynTab(1), DynTab(2), EqTab(0), EqTab(1), EqTab(2), EqTab(3)};
  for (const KvPoint& a : tabs) {
    for (const KvPoint& b : tabs) {
      Click(a);
      Click(b);
      const auto after = AllValues();
      for (int i = 0; i < kKvParamCount; ++i)
        ASSERT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)])
            << "parameter " << i << " after tabs at " << a.x << " then " << b.x << "," << b.y;
    }
  }
}

// A side-chain EQ tab binds the shared controls to that section's side-chain EQ; the EQ tab
// gives the selected band back.
TEST_F(CwKvGuiFrameBandsTest, SideChainTabsBindTheSharedControls) {
  Open();
  frame_->SelectBand(2);
  struct Case {
    int tab;
    int freq, width, type;
  };
  const Case cases[] = {{1, 62, 63, 61}, {2, 76, 77, 75}, {3, 90, 91, 89}};
  auto* type = static_cast<CwPopupMenuCtl*>(Command(kKvCmdEqType));
  for (const Case& c : cases) {
    Click(EqTab(c.tab));
    EXPECT_EQ(frame_->GetSection(), c.tab);
    EXPECT_EQ(frame_->GetEqView()->GetSection(), c.tab);
    EXPECT_EQ(frame_->GetKnob(kKvKnobFreq)->GetParamIndex(0), c.freq);
    EXPECT_EQ(frame_->GetKnob(kKvKnobWidth)->GetParamIndex(0), c.width);
    EXPECT_EQ(type->GetParamIndex(0), c.type);
    EXPECT_EQ(type->GetFirstEnabled(), 7);
    EXPECT_EQ(type->GetLastEnabled(), 10);
    EXPECT_FALSE(frame_->GetKnob(kKvKnobHeight)->IsEnabled());
    EXPECT_TRUE(frame_->GetKnob(kKvKnobFreq)->IsEnabled());
    EXPECT_TRUE(type->IsEnabled());
    EXPECT_FALSE(Command(kKvCmdAddBand)->IsEnabled());
    EXPECT_FALSE(Command(kKvCmdDeleteBand)->IsEnabled());
    // The band-enable button serves no band here.
    EXPECT_EQ(Command(kKvCmdBandEnable)->GetParamIndex(0), -1);
    EXPECT_EQ(Command(kKvCmdBandEnable)->GetValue(), 1.0f);
  }
  Click(EqTab(0));
  EXPECT_EQ(frame_->GetSection(), 0);
  EXPECT_EQ(frame_->GetSelectedBand(), 2);
  EXPECT_EQ(frame_->GetKnob(kKvKnobFreq)->GetParamIndex(0), KvBandParamIndex(2, kBandFreq));
  EXPECT_EQ(frame_->GetKnob(kKvKnobHeight)->GetParamIndex(0), KvBandParamIndex(2, kBandHeight));
  EXPECT_EQ(type->GetParamIndex(0), KvBandParamIndex(2, kBandType));
  EXPECT_EQ(type->GetFirstEnabled(), 0);
  EXPECT_EQ(type->GetLastEnabled(), 10);
  EXPECT_EQ(Command(kKvCmdBandEnable)->GetParamIndex(0), KvBandParamIndex(2, kBandEnable));
  EXPECT_TRUE(Command(kKvCmdDeleteBand)->IsEnabled());
  EXPECT_TRUE(frame_->GetKnob(kKvKnobHeight)->IsEnabled());
}

// The Height and Width knobs are enabled only when the band's type reads them.
TEST_F(CwKvGuiFrameBandsTest, TypeDecidesWhichKnobsWork) {
  struct Case {
    int type;
    bool height, width;
  };
  const Case cases[] = {{kEqParametric, true, true}, {kEqLowShelf, true, false}, {kEqVintageHighShelf, true, true},
                        {kEqLowpass, false, false},  {kEqNotch, false, true},    {kEqResonantLowShelf, true, true}};
  Open();
  for (const Case& c : cases) {
    HostSets(KvBandParamIndex(0, kBandType), static_cast<float>(c.type));
    EXPECT_EQ(frame_->GetKnob(kKvKnobHeight)->IsEnabled() != 0, c.height) << c.type;
    EXPECT_EQ(frame_->GetKnob(kKvKnobWidth)->IsEnabled() != 0, c.width) << c.type;
  }
}

// A dynamics tab re-binds the dynamics controls; the gate offers only the clean modes.
TEST_F(CwKvGuiFrameBandsTest, DynamicsTabsBindTheSectionControls) {
  Open();
  auto* mode = static_cast<CwPopupMenuCtl*>(Command(kKvCmdMode));
  const int bases[] = {50, 64, 78};
  for (int tab : {0, 2, 1}) {
    Click(DynTab(tab));
    const int base = bases[tab];
    EXPECT_EQ(frame_->GetDynBase(), base);
    EXPECT_EQ(frame_->GetDynView()->GetPlot()->GetSectionBase(), base);
    EXPECT_EQ(frame_->GetDynTabs()->GetSelectedTab(), tab);
    const int knobs[] = {kKvKnobThresh, kKvKnobRatio, kKvKnobGain, kKvKnobAttack, kKvKnobRelease};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(frame_->GetKnob(knobs[k])->GetParamIndex(0), base + 2 + k);
    EXPECT_EQ(mode->GetParamIndex(0), base + 7);
    EXPECT_EQ(Command(kKvCmdLook)->GetParamIndex(0), base + 8);
    EXPECT_EQ(Command(kKvCmdKnee)->GetParamIndex(0), base + 1);
    EXPECT_EQ(Command(kKvCmdScMode)->GetParamIndex(0), base + 9);
    EXPECT_EQ(Command(kKvCmdScMon)->GetParamIndex(0), base + 10);
    EXPECT_EQ(mode->GetLastEnabled(), tab == 0 ? 1 : 4);
    // The thresh sliders stay with their sections.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(frame_->GetThreshSlider(s)->GetParamIndex(0), bases[s] + 2);
  }
  // The window's background is the panel of the section shown.
  Click(DynTab(0));
  host_->Paint();
  const uint32_t gatePanel = host_->Pixel(344, 300);
  Click(DynTab(2));
  host_->Paint();
  EXPECT_NE(host_->Pixel(344, 300), gatePanel);
}

}  // namespace
