/*
 * Opens the editor through the KvGuiFrameTest fixture and checks the frame it builds: the type,
 * rect and binding of every view after the toolbar, the section preset selectors, and the popup
 * menus. Each test calls Open() first. It then reaches views either by child index on frame_ or
 * through Command with a command argument, and drives them with Click, HostSets and queued menu
 * answers. View classes are told apart with dynamic_cast in IsKind, which also matches subclasses,
 * so a subclass has to be ruled out by hand wherever its base class has its own Kind.
 */
#include "editor/CwKvGuiFrame.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/CwDynPlot.h"
#include "editor/CwDynView.h"
#include "editor/CwEqBandEnableButton.h"
#include "editor/CwEqView.h"
#include "editor/CwKvAxisButton.h"
#include "gui/CwButton.h"
#include "gui/CwKnobCtl.h"
#include "gui/CwMeterBar.h"
#include "gui/CwMinMaxMeterBar.h"
#include "gui/CwPeakIndicator.h"
#include "gui/CwPopupMenuCtl.h"
#include "gui/CwPresetMenuPopup.h"
#include "gui/CwSliderCtl.h"
#include "gui/CwStaticText.h"
#include "gui/CwTabContainer.h"
#include "tests/editor/KvGuiFrameTest.h"

namespace {

// Gives one tag to each view class the tree is expected to hold; IsKind turns each tag into a
// dynamic_cast test.
enum Kind { kKnob, kSlider, kButton, kBandButton, kAxis, kPopup, kPresets, kTabs, kEqView, kDynView, kBar, kMinMax, kReadout };

// Answers whether v is of the class named by kind. A cast to a base class also succeeds for its
// subclasses, so kButton rejects the band-enable and axis buttons, and kPopup rejects the preset
// popup. Without that, a band button listed as kButton, or a preset selector listed as kPopup,
// would pass because of its base class.
bool IsKind(CwView* v, Kind kind) {
  switch (kind) {
    case kKnob: return dynamic_cast<CwKnobCtl*>(v) != nullptr;
    case kSlider: return dynamic_cast<CwSliderCtl*>(v) != nullptr;
    case kButton: return dynamic_cast<CwButton*>(v) && !dynamic_cast<CwEqBandEnableButton*>(v) &&
                         !dynamic_cast<CwKvAxisButton*>(v);
    case kBandButton: return dynamic_cast<CwEqBandEnableButton*>(v) != nullptr;
    case kAxis: return dynamic_cast<CwKvAxisButton*>(v) != nullptr;
    case kPopup: return dynamic_cast<CwPopupMenuCtl*>(v) && !dynamic_cast<CwPresetMenuPopup*>(v);
    case kPresets: return dynamic_cast<CwPresetMenuPopup*>(v) != nullptr;
    case kTabs: return dynamic_cast<CwTabContainer*>(v) != nullptr;
    case kEqView: return dynamic_cast<CwEqView*>(v) != nullptr;
    case kDynView: return dynamic_cast<CwDynView*>(v) != nullptr;
    case kBar: return dynamic_cast<CwMeterBar*>(v) != nullptr;
    case kMinMax: return dynamic_cast<CwMinMaxMeterBar*>(v) != nullptr;
    case kReadout: return dynamic_cast<CwPeakIndicator*>(v) != nullptr;
  }
  // Runs only for a value outside the enum, because every enumerator returns inside the switch; it
  // keeps the function from ending without a return value.
  return false;
}

// An empty subclass, so these tests get their own TEST_F group while using the fixture's Open,
// frame_, Command and input helpers.
class CwKvGuiFrameTest : public KvGuiFrameTest {};

// Every view of the tree, in child order (later children lie on top): where it is, what it is,
// and for controls the parameter and the message it is bound to when the editor opens on the
// factory defaults (band 0 selected, Comp1 shown).
TEST_F(CwKvGuiFrameTest, BuildsTheViewTreeFromTheLayout) {
  // Every test starts with Open(), and the checks below read frame_ only after it.
  Open();
  // Holds the expected state of one child view: a label printed on failure, its kind, its rect as
  // left, top, right, bottom, and, for controls, the first parameter index and the message id and
  // argument.
  struct Row {
    const char* what;
    Kind kind;
    CwRect rect;
    int param;  // -99: not a control
    int msgId;
    int msgArg;
  };
  // Rows with this value skip the control checks. The negative bindings -1 to -4 are real, so the
  // marker must differ from them: for example, Add is bound to -1 and the Gate range axis to -4.
  constexpr int kNotBound = -99;
  // The rows must stay in the exact child order, because the loop pairs rows[i] with child first +
  // i, so one inserted view shifts every later comparison. A parameter may appear more than once:
  // 66 is bound to both the Thresh knob and the Comp1 Thresh slider, and 92 to both Pre and Post,
  // which differ only by message argument 17 and 18.
  const Row rows[] = {
      {"dynamics tabs", kTabs, {346, 39, 678, 247}, kNotBound, 0, 0},
      {"EQ tabs", kTabs, {99, 259, 211, 284}, kNotBound, 0, 0},
      {"Freq", kKnob, {122, 306, 166, 356}, 2, 0, 0},
      {"Height", kKnob, {176, 306, 220, 356}, 4, 0, 0},
      {"Width", kKnob, {230, 306, 274, 356}, 3, 0, 0},
      {"Left", kKnob, {176, 389, 220, 439}, 98, 0, 0},
      {"Right", kKnob, {284, 389, 328, 439}, 96, 0, 0},
      {"Thresh", kKnob, {352, 235, 396, 285}, 66, 0, 0},
      {"Ratio", kKnob, {413, 235, 457, 285}, 67, 0, 0},
      {"Gain", kKnob, {474, 235, 518, 285}, 68, 0, 0},
      {"Attack", kKnob, {352, 302, 396, 352}, 69, 0, 0},
      {"Release", kKnob, {413, 302, 457, 352}, 70, 0, 0},
      {"Output", kKnob, {709, 291, 753, 341}, 99, 0, 0},
      {"EQ view", kEqView, {17, 47, 327, 252}, kNotBound, 0, 0},
      {"dynamics view", kDynView, {527, 237, 671, 390}, kNotBound, 0, 0},
      {"EQ Enable", kButton, {8, 269, 66, 301}, 94, 100, 9},
      {"Gate Enable", kButton, {344, 37, 402, 69}, 50, 100, 10},
      {"Comp1 Enable", kButton, {456, 37, 514, 69}, 64, 100, 11},
      {"Comp2 Enable", kButton, {568, 37, 626, 69}, 78, 100, 12},
      {"Add", kButton, {214, 254, 252, 286}, -1, 100, 13},
      {"Delete", kButton, {252, 254, 289, 286}, -1, 100, 14},
      {"EQ presets", kPresets, {15, 298, 113, 338}, -1, 0, 0},
      {"EQ Type", kPopup, {15, 340, 113, 380}, 1, 100, 16},
      {"Pre", kButton, {9, 385, 58, 416}, 92, 100, 17},
      {"Post", kButton, {58, 385, 106, 416}, 92, 100, 18},
      {"band On/Bypass", kBandButton, {278, 318, 336, 350}, 0, 0, 19},
      {"BW Hi Enable", kButton, {117, 382, 175, 414}, 97, 100, 20},
      {"BW Lo Enable", kButton, {225, 382, 283, 414}, 95, 100, 21},
      {"Gate presets", kPresets, {351, 66, 449, 106}, -1, 0, 0},
      {"Comp1 presets", kPresets, {463, 66, 561, 106}, -1, 0, 0},
      {"Comp2 presets", kPresets, {575, 66, 673, 106}, -1, 0, 0},
      {"SC Mon", kButton, {474, 326, 518, 358}, 74, 100, 25},
      {"Mode", kPopup, {350, 366, 428, 406}, 71, 100, 26},
      {"SC", kPopup, {441, 366, 519, 406}, 73, 100, 27},
      {"Knee", kPopup, {350, 408, 428, 448}, 65, 100, 28},
      {"Look", kPopup, {441, 408, 519, 448}, 72, 100, 29},
      {"Limiter", kButton, {702, 361, 760, 393}, 101, 100, 30},
      {"Gate range", kAxis, {433, 137, 445, 211}, -4, 100, 31},
      {"Comp1 range", kAxis, {545, 137, 557, 211}, -3, 100, 32},
      {"Comp2 range", kAxis, {657, 137, 669, 211}, -2, 100, 33},
      {"RTA", kButton, {291, 254, 335, 286}, -1, 100, 34},
      {"Gate Thresh", kSlider, {350, 130, 364, 215}, 52, 0, 0},
      {"Comp1 Thresh", kSlider, {462, 130, 476, 215}, 66, 0, 0},
      {"Comp2 Thresh", kSlider, {574, 130, 588, 215}, 80, 0, 0},
      {"output bar L", kBar, {704, 104, 715, 273}, kNotBound, 0, 0},
      {"output bar R", kBar, {747, 104, 758, 273}, kNotBound, 0, 0},
      {"read-out L", kReadout, {698, 80, 724, 94}, kNotBound, 0, 0},
      {"read-out R", kReadout, {737, 80, 763, 94}, kNotBound, 0, 0},
      {"limiter read-out", kReadout, {712, 398, 750, 414}, kNotBound, 0, 0},
      {"section meter", kMinMax, {546, 392, 665, 403}, kNotBound, 0, 0},
      {"Gate level", kMinMax, {365, 136, 376, 209}, kNotBound, 0, 0},
      {"Gate gain", kMinMax, {412, 136, 423, 209}, kNotBound, 0, 0},
      {"Comp1 level", kMinMax, {477, 136, 488, 209}, kNotBound, 0, 0},
      {"Comp1 gain", kMinMax, {524, 136, 535, 209}, kNotBound, 0, 0},
      {"Comp2 level", kMinMax, {589, 136, 600, 209}, kNotBound, 0, 0},
      {"Comp2 gain", kMinMax, {636, 136, 647, 209}, kNotBound, 0, 0},
  };
  // The toolbar's nine buttons and its preset name come first; the product's views follow.
  const int first = 10;
  // The count must match exactly: 10 leading children plus 56 rows gives 66. An extra or missing
  // view fails here, before any check of a single row.
  ASSERT_EQ(frame_->GetChildCount(), first + static_cast<int>(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    // Offsets the index by first, so rows[0] meets the first view after the toolbar.
    CwView* view = frame_->GetChild(first + static_cast<int>(i));
    // The ASSERT ends the test at the first missing child, so the code below never dereferences a
    // null view.
    ASSERT_NE(view, nullptr) << row.what;
    EXPECT_TRUE(IsKind(view, row.kind)) << row.what;
    CwRect r;
    view->GetRect(&r);
    EXPECT_EQ(r.left, row.rect.left) << row.what;
    EXPECT_EQ(r.top, row.rect.top) << row.what;
    EXPECT_EQ(r.right, row.rect.right) << row.what;
    EXPECT_EQ(r.bottom, row.rect.bottom) << row.what;
    // Tabs, plot views, meters and read-outs have no binding, so only their kind and rect are
    // checked.
    if (row.param == kNotBound) continue;
    // A bound row must name a CwCtlView; if it names anything else, the cast yields null and the
    // ASSERT ends the test.
    auto* control = dynamic_cast<CwCtlView*>(view);
    ASSERT_NE(control, nullptr) << row.what;
    // Only parameter slot 0 is compared, even for controls that might carry more slots.
    EXPECT_EQ(control->GetParamIndex(0), row.param) << row.what;
    EXPECT_EQ(control->GetMessageId(), row.msgId) << row.what;
    EXPECT_EQ(control->GetMessageArg(), row.msgArg) << row.what;
    // Knobs and sliders exchange normalised values, everything else units.
    EXPECT_EQ(control->IsNormalized(), row.kind == kKnob || row.kind == kSlider) << row.what;
  }
  // Only the far edges of the frame's own rect are compared, 783 and 465.
  CwRect frameRect;
  frame_->GetRect(&frameRect);
  EXPECT_EQ(frameRect.right, 783);
  EXPECT_EQ(frameRect.bottom, 465);
  // Checks the tab selection at open: the dynamics tabs are on tab 1 and the EQ tabs on tab 0.
  EXPECT_EQ(frame_->GetDynTabs()->GetSelectedTab(), 1);
  EXPECT_EQ(frame_->GetEqTabs()->GetSelectedTab(), 0);
  // The dynamics plot starts at section base 64, the same number as the Comp1 Enable button's
  // parameter in the rows above.
  EXPECT_EQ(frame_->GetDynView()->GetPlot()->GetSectionBase(), 64);
  // The global load-failure count must still be zero once the whole tree is built.
  EXPECT_EQ(gGuiLoadFailed, 0);
}

// The four section preset selectors: their section, parameters and factory rows.
TEST_F(CwKvGuiFrameTest, SectionPresetSelectors) {
  Open();
  // arg is the command argument that finds the selector. plug, rows and shown are the section
  // name, the number of menu items and the text the selector shows at open.
  struct Case {
    int arg;
    const char* plug;
    const char* firstRow;
    int rows;
    const char* shown;  // the preset the factory defaults match
  };
  // The EQ entry shows a cut name of 10 characters plus an ellipsis. Both compressors share one
  // table of 31 rows, and the gate's 10 rows match the table tested in KvDynSectionPresets_test.
  const Case cases[] = {
      {kKvCmdEqPreset, "Kelvarine 5 EQ", "4-band Default", 60, "4-band Def..."},
      {kKvCmdGatePreset, "Kelvarine 5 Gate", "Default", 10, ""},
      {kKvCmdComp1Preset, "Kelvarine 5 Comp", "Default", 31, "Default"},
      {kKvCmdComp2Preset, "Kelvarine 5 Comp", "Default", 31, "Default"},
  };
  for (const Case& c : cases) {
    // The view that Command returns for the argument must be a preset popup; otherwise the cast
    // gives null and the ASSERT stops the test.
    auto* selector = dynamic_cast<CwPresetMenuPopup*>(Command(c.arg));
    ASSERT_NE(selector, nullptr) << c.arg;
    EXPECT_EQ(selector->GetSectionPlug(), c.plug);
    EXPECT_EQ(selector->GetItemCount(), c.rows) << c.arg;
    EXPECT_EQ(selector->GetShownText(), c.shown) << c.arg;
  }
  // Choosing a factory row sets the section's parameters: "Tom Long Decay" on the gate.
  desktop::QueueMenuAnswerByText({"Factory", "Tom Long Decay"});
  // The answer queued on the line above is used by the menu that this click opens, so it has to be
  // queued before the click: it picks "Tom Long Decay" from the Factory submenu.
  Click(Centre(kKvLayoutGatePreset));
  // These values are compared as exact floats because the expected numbers are the table's own
  // literals for gate row 7, the same ones checked in KvDynSectionPresets_test.
  EXPECT_EQ(Value(KvDynIndex(kKvGate, kDynRatio)), 6.04681f);
  EXPECT_EQ(Value(KvDynIndex(kKvGate, kDynRelease)), 268.617f);
  // The shown name is cut to 10 characters plus "...", so "Tom Long Decay" becomes "Tom Long
  // D...".
  EXPECT_EQ(dynamic_cast<CwPresetMenuPopup*>(Command(kKvCmdGatePreset))->GetShownText(), "Tom Long D...");
}

TEST_F(CwKvGuiFrameTest, PopupsOfferTheirItems) {
  Open();
  // In every case lastEnabled equals items.size() - 1, so each popup is expected to have all its
  // items enabled: for example, 11 EQ types give 10.
  struct Case {
    int arg;
    std::vector<std::string> items;
    int lastEnabled;
  };
  const Case cases[] = {
      {kKvCmdEqType,
       {"Parametric", "Low shelf", "High Shelf", "Resonant Low Shelf", "Resonant High Shelf", "Vintage Low Shelf",
        "Vintage High Shelf", "Lowpass", "Highpass", "Notch", "Bandpass"},
       10},
      {kKvCmdMode, {"Clean Peak", "Clean RMS", "Vintage Peak", "Vintage RMS", "Vintage Warm"}, 4},
      {kKvCmdScMode,
       {"Off", "Internal EQ", "Internal EQ Compare", "Internal EQ Invert", "External EQ", "External EQ Compare",
        "External EQ Invert"},
       6},
      {kKvCmdKnee, {"Soft", "Medium", "Hard"}, 2},
      {kKvCmdLook, {"Off", "1 ms", "2 ms", "5 ms"}, 3},
  };
  for (const Case& c : cases) {
    auto* popup = dynamic_cast<CwPopupMenuCtl*>(Command(c.arg));
    ASSERT_NE(popup, nullptr) << c.arg;
    // The ASSERT checks the count before the loop indexes items, so GetItemText is never asked for
    // an item past the end.
    ASSERT_EQ(popup->GetItemCount(), static_cast<int>(c.items.size())) << c.arg;
    for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(popup->GetItemText(static_cast<int>(i)), c.items[i]);
    EXPECT_EQ(popup->GetFirstEnabled(), 0) << c.arg;
    EXPECT_EQ(popup->GetLastEnabled(), c.lastEnabled) << c.arg;
    // All five popups are expected to have the same cut length of 12.
    EXPECT_EQ(popup->GetCutLength(), 12) << c.arg;
  }
  // The EQ type popup selects by type value: Vint LS (3) is the sixth item.
  HostSets(KvBandParamIndex(0, kBandType), kEqVintageLowShelf);
  // The unchecked static_cast relies on the loop above having already found a popup at this
  // argument. The expected selected index is 5, not the type value, so a popup that used the raw
  // value as its index would fail here.
  EXPECT_EQ(static_cast<CwPopupMenuCtl*>(Command(kKvCmdEqType))->GetSelected(), 5);
}

}  // namespace
