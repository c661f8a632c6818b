/*
 * Tests the section preset popup, which puts the factory rows of kTable and the user presets
 * stored under the section's plug into one list of kRows plus user items. Each test builds the
 * editor through Open, which sets the store to FactoryRow(0) with the section overlaid and adds
 * the popup and a PresetChangeCounter to the frame. Choose queues the simulated menu's answer and
 * then clicks the value text. Step clicks the step button, with Shift held to go backward. The
 * tests check the menu, the shown name and its modification mark, saving, stepping with
 * wrap-around, deletion, zero-filling, undo grouping and stale indices.
 */
#include "gui/CwPresetMenuPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effect/KvParamTable.h"
#include "gui/CwPresetFrame.h"
#include "gui/CwStaticText.h"
#include "platform/win32/desktop.h"
#include "resources/KvDialogResources.h"
#include "tests/support/PresetEditor.h"

namespace {

// A gate-like section of 13 parameters from 51, with a small table of its own.
constexpr int kFirst = 51;
// The section covers parameters 51 to 63, so Values(kFirst, kCount) reads exactly these.
constexpr int kCount = 13;
constexpr const char* kGatePlug = "Kelvarine 5 Gate";

// The three rows come from seeds 1 to 3 and so differ from each other. kTable keeps pointers into
// these vectors, so they are defined before it and must live as long as it does.
const std::vector<float> kRow0 = InRangeValues(1, kCount, kFirst);
const std::vector<float> kRow1 = InRangeValues(2, kCount, kFirst);
const std::vector<float> kRow2 = InRangeValues(3, kCount, kFirst);
// Row 1's name is longer than the popup's cut length of 10, so it is shown as its first ten
// characters plus "...": "Room Mic-t...".
const CwSectionPreset kTable[] = {
    {"Tight", kRow0.data()},
    {"Room Mic-triggered by Snare", kRow1.data()},
    {"Loose", kRow2.data()},
};
constexpr int kRows = 3;

// The popup's place (a gate selector's) and points on its value text and step button.
constexpr CwRect kPopupRect{351, 66, 449, 106};
// Both points lie inside kPopupRect: the first on the value text, which opens the menu, and the
// second on the step button.
constexpr int kTextX = 380, kTextY = 86, kStepX = 430, kStepY = 88;
// A point on the editor toolbar's undo button.
constexpr int kUndoX = 60, kToolbarY = 15;

// These are the command ids the popup's menu uses: 3 and 4 for the save items, factory rows from
// 201 and the section's user presets from 401. For example, Row(1) is 202 and User(1) is 402.
constexpr UINT kSaveAs = 3, kSave = 4;
constexpr UINT Row(int r) { return 201 + static_cast<UINT>(r); }
constexpr UINT User(int k) { return 401 + static_cast<UINT>(k); }

// Counts the preset-change notifications that reach the editor.
class PresetChangeCounter : public CwView {
 public:
  // The rect is empty and the counter pointer belongs to the fixture, which outlives the editor.
  explicit PresetChangeCounter(int* count) : CwView(&kNone, 0), count_(count) {}
  void OnNotify(const CwEvent* event) override {
    // Only preset-change notifications are counted. Every other code is ignored.
    if (event->code == CwNotifyPresetChanged) ++*count_;
  }

 private:
  static constexpr CwRect kNone{0, 0, 0, 0};
  int* count_;
};

class CwPresetMenuPopupTest : public PresetFrameTest {
 protected:
  // The editor with the popup "Gate"; the store starts at the defaults with the section at
  // sectionValues (when given).
  void Open(const std::vector<float>& sectionValues = {}) {
    // Callers pass kCount values or none. An empty vector copies nothing and leaves the factory
    // defaults in place.
    std::vector<float> start = FactoryRow(0);
    std::copy(sectionValues.begin(), sectionValues.end(), start.begin() + kFirst);
    EditorOptions options;
    options.startValues = start;
    // The build callback runs while OpenEditor builds the frame, so popup_ is set only after Open
    // returns.
    options.build = [this](CwPresetFrame* f) {
      popup_ = new CwPresetMenuPopup(&kPopupRect, &gCwGatePresetPopupDesc, "Gate", kFirst, kTable, kRows, kCount);
      f->AddChild(popup_);
      f->AddChild(new PresetChangeCounter(&presetChanges_));
    };
    OpenEditor(options);
  }
  // The answer has to be queued before the click, because the click tracks the menu and takes the
  // queued id as the choice. Shift is held across the click so that it is down when the popup
  // handles the choice.
  void Choose(UINT id, bool shift = false) {
    desktop::QueueMenuAnswer(id);
    if (shift) host().Hold(VK_SHIFT, true);
    host().Click(kTextX, kTextY);
    if (shift) host().Hold(VK_SHIFT, false);
  }
  void Step(bool forward) {
    if (!forward) host().Hold(VK_SHIFT, true);
    host().Click(kStepX, kStepY);
    if (!forward) host().Hold(VK_SHIFT, false);
  }
  std::string Shown() { return popup_->GetShownText(); }
  std::vector<float> Section() { return Values(kFirst, kCount); }

  CwPresetMenuPopup* popup_ = nullptr;
  int presetChanges_ = 0;
};

// Only presets whose plug equals the section's plug exactly are offered. "Lower Case" differs only
// in case, "Short Plug" lacks the last letter and "Whole" has the product's plug, so the user
// submenu holds "Mine" and "Yours", and the item count is 3 + 2 = 5.
TEST_F(CwPresetMenuPopupTest, ItsMenuOffersTheTableAndOnlyTheSectionsOwnUserPresets) {
  SeedUserPresets({{"Mine", kGatePlug, InRangeValues(4, kCount, kFirst)},
                   {"Lower Case", "kelvarine 5 gate", InRangeValues(4, kCount, kFirst)},
                   {"Whole", kProductPlug, InRangeValues(4)},
                   {"Short Plug", "Kelvarine 5 Gat", InRangeValues(4, kCount, kFirst)},
                   {"Yours", kGatePlug, InRangeValues(5, kCount, kFirst)}});
  Open();
  EXPECT_EQ(popup_->GetSectionPlug(), kGatePlug);
  EXPECT_EQ(popup_->GetCutLength(), 10);
  EXPECT_EQ(popup_->GetItemCount(), kRows + 2);
  // A dismissed menu returns no command, so the click only records the menu.
  desktop::QueueMenuDismiss();
  host().Click(kTextX, kTextY);

  ASSERT_EQ(desktop::Menus().size(), 1u);
  const desktop::MenuRecord& menu = desktop::Menus()[0];
  EXPECT_EQ(menu.owner, host().window());
  // The menu opens at the popup's left edge in screen coordinates, 27 pixels below its top.
  POINT at = ScreenPoint(kPopupRect.left, kPopupRect.top);
  EXPECT_EQ(menu.x, at.x);
  EXPECT_EQ(menu.y, at.y + 27);
  ASSERT_EQ(menu.items.size(), 4u);
  const char* main[] = {"Factory", "User", "Save As...", "Save"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(menu.items[i].text, main[i]);
  EXPECT_TRUE(menu.items[0].hasSubmenu);
  EXPECT_TRUE(menu.items[1].hasSubmenu);
  EXPECT_EQ(menu.items[2].id, kSaveAs);
  EXPECT_EQ(menu.items[3].id, kSave);
  ASSERT_EQ(menu.items[0].submenu.size(), 3u);
  EXPECT_EQ(menu.items[0].submenu[1].text, "Room Mic-triggered by Snare");
  EXPECT_EQ(menu.items[0].submenu[1].id, Row(1));
  ASSERT_EQ(menu.items[1].submenu.size(), 2u);
  EXPECT_EQ(menu.items[1].submenu[0].text, "Mine");
  EXPECT_EQ(menu.items[1].submenu[1].text, "Yours");
  EXPECT_EQ(menu.items[1].submenu[1].id, User(1));
  // Every menu created for tracking has been destroyed again.
  EXPECT_EQ(desktop::LiveMenuCount(), 0);

  // Another section of the same product has a plug of its own.
  CwRect r{0, 0, 98, 40};
  // The popup is built on its own, without a frame, only to read the plug it makes for another
  // section name.
  CwPresetMenuPopup comp(&r, &gCwCompPresetPopupDesc, "Comp", 65, kTable, kRows, kCount);
  EXPECT_EQ(comp.GetSectionPlug(), "Kelvarine 5 Comp");
}

TEST_F(CwPresetMenuPopupTest, TheNameShowsTheMatchingPresetCutAndMarksABrokenMatchOnce) {
  SeedUserPresets({{"Own", kGatePlug, kRow2}});
  struct Case {
    const char* what;
    std::vector<float> start;
    std::function<void(EditorTestHost&)> change;
    const char* before;
    const char* after;
  };
  // "Two changes" shows that the mark stays once set, even after a value returns to its preset's.
  // In the third case, Poke changes the section to all of kRow1 except index 7, without notifying.
  // The SetValue on index 7 then completes kRow1, so the name matches "Room Mic-t..." again
  // instead of being marked. kRow2 matches both the user preset "Own" and the row "Loose", and the
  // user preset wins. Changes at kFirst - 1 and at kFirst + kCount lie outside the section and
  // leave the name as it was.
  const Case cases[] = {
      {"a long name, then a change", kRow1, [](EditorTestHost& h) { h.params().SetValue(kFirst + 4, 1.5f); },
       "Room Mic-t...", "Room Mic-t...*"},
      {"two changes",
       kRow0,
       [](EditorTestHost& h) {
         h.params().SetValue(kFirst + 4, 1.5f);
         h.params().SetValue(kFirst, kRow0[0]);  // back at "Tight": the mark stays
       },
       "Tight", "Tight*"},
      {"a change to another preset's values", kRow0,
       [](EditorTestHost& h) {
         std::vector<float> near = kRow1;
         near[7] = kRow0[7];
         for (int i = 0; i < kCount; ++i) h.params().Poke(kFirst + i, near[static_cast<size_t>(i)]);
         h.params().SetValue(kFirst + 7, kRow1[7]);
       },
       "Tight", "Room Mic-t..."},
      {"user presets first", kRow2, [](EditorTestHost&) {}, "Own", "Own"},
      {"no match, no mark", InRangeValues(9, kCount, kFirst),
       [](EditorTestHost& h) { h.params().SetValue(kFirst + 4, 1.5f); }, "", ""},
      {"a change outside the section", kRow1, [](EditorTestHost& h) { h.params().SetValue(kFirst - 1, 0.0f); },
       "Room Mic-t...", "Room Mic-t..."},
      {"a change just past the section", kRow1,
       [](EditorTestHost& h) { h.params().SetValue(kFirst + kCount, 0.0f); }, "Room Mic-t...", "Room Mic-t..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh editor and store, so a mark or a saved preset does not carry
    // over into the next case.
    TearDown();
    SetUp();
    SeedUserPresets({{"Own", kGatePlug, kRow2}});
    Open(c.start);
    EXPECT_EQ(Shown(), c.before);
    c.change(host());
    EXPECT_EQ(Shown(), c.after);
  }
}

// Save takes the full name from GetCurrentText, not the shown text with its cut and mark. A name
// that is shown is saved without any dialog.
TEST_F(CwPresetMenuPopupTest, SaveStoresUnderTheFullNameWithoutTheMark) {
  Open(kRow1);
  host().params().SetValue(kFirst + 4, 1.5f);
  ASSERT_EQ(Shown(), "Room Mic-t...*");
  EXPECT_EQ(popup_->GetCurrentText(), "Room Mic-triggered by Snare");
  const std::vector<float> changed = Section();
  Choose(kSave);
  EXPECT_TRUE(desktop::Dialogs().empty());
  EXPECT_EQ(UserFile(), (std::vector<PresetSpec>{{"Room Mic-triggered by Snare", kGatePlug, changed}}));
  // The saved preset matches now; every name was matched again.
  EXPECT_EQ(Shown(), "Room Mic-t...");
  // Saving sends at least one preset-change notification.
  EXPECT_GE(presetChanges_, 1);

  // Save with nothing shown asks for a name, as Save As does.
  host().params().SetValue(kFirst + 4, 3.0f);
  // The notification matches every name again and drops the mark. The new values match no preset,
  // so nothing is shown.
  host().Notify(CwNotifyPresetChanged);
  ASSERT_EQ(Shown(), "");
  // Each dialog answer is queued before its own Choose. With no name shown, Save opens a name
  // dialog, as Save As does, so the two choices open two dialogs.
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("Kick").Press(IDOK));
  Choose(kSave);
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("Snare").Press(IDOK));
  Choose(kSaveAs);
  ASSERT_EQ(desktop::Dialogs().size(), 2u);
  EXPECT_EQ(desktop::Dialogs()[1].templateId, IDD_SAVE_PRESET_AS);
  const std::vector<float> now = Section();
  EXPECT_EQ(UserFile(), (std::vector<PresetSpec>{{"Room Mic-triggered by Snare", kGatePlug, changed},
                                                 {"Kick", kGatePlug, now},
                                                 {"Snare", kGatePlug, now}}));
  // Whole presets are not touched: only the section's values were stored.
  EXPECT_EQ(UserFile()[1].values.size(), static_cast<size_t>(kCount));
}

// The stepping order is the table rows, then the user presets under the section's plug, wrapping
// at both ends. "Whole" has the product's plug, so it is skipped. Without user presets the wrap
// stays within the three rows. For example, stepping back from Row(0) gives "U1" with user presets
// and "Loose" without them.
TEST_F(CwPresetMenuPopupTest, SteppingWrapsThroughTableRowsThenTheSectionsUserPresets) {
  const std::vector<float> u0 = InRangeValues(4, kCount, kFirst), u1 = InRangeValues(5, kCount, kFirst);
  struct Case {
    const char* what;
    bool withUserPresets;
    UINT startId;
    bool forward;
    std::string name;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"forward from the last user preset", true, User(1), true, "Tight", kRow0},
      {"backward from the first row", true, Row(0), false, "U1", u1},
      {"forward from the last row", true, Row(2), true, "U0", u0},
      {"backward from the first row, no user presets", false, Row(0), false, "Loose", kRow2},
      {"forward from the last row, no user presets", false, Row(2), true, "Tight", kRow0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.withUserPresets)
      SeedUserPresets({{"U0", kGatePlug, u0}, {"Whole", kProductPlug, InRangeValues(4)}, {"U1", kGatePlug, u1}});
    Open();
    Choose(c.startId);
    // The count is taken after Choose, which may notify, so that only the step is measured.
    const int changes = presetChanges_;
    Step(c.forward);
    EXPECT_EQ(popup_->GetCurrentText(), c.name);
    EXPECT_EQ(Section(), c.values);
    EXPECT_EQ(presetChanges_, changes);  // stepping broadcasts nothing
  }
}

// The name shown is where stepping goes on from, also when it was matched rather than chosen
// (after a whole preset was loaded, say).
TEST_F(CwPresetMenuPopupTest, SteppingGoesOnFromThePresetShown) {
  // Stepping forward from the matched row 1 applies row 2. Poke then makes the section kRow0
  // without notifying, and the notification matches "Tight" again. A backward step from "Tight"
  // wraps to the last row, "Loose". Had it started from the "Loose" chosen earlier, it would have
  // given "Room Mic-t...".
  Open(kRow1);
  ASSERT_EQ(Shown(), "Room Mic-t...");
  Step(true);
  EXPECT_EQ(Shown(), "Loose");
  EXPECT_EQ(Section(), kRow2);
  Poke(kRow0, kFirst);
  host().Notify(CwNotifyPresetChanged);
  Step(false);
  EXPECT_EQ(Shown(), "Loose");
}

// User(1) is "U1", the second of the section's user presets even though it is the third entry in
// the file. Shift deletes it, so no SetValue is logged, the section keeps its values and exactly
// one notification is sent. The item count drops to kRows + 1.
TEST_F(CwPresetMenuPopupTest, ShiftChoosingAUserPresetDeletesItWithoutApplyingIt) {
  const PresetSpec u0{"U0", kGatePlug, InRangeValues(4, kCount, kFirst)}, whole{"Whole", kProductPlug,
                                                                                 InRangeValues(4)},
      u1{"U1", kGatePlug, InRangeValues(5, kCount, kFirst)};
  SeedUserPresets({u0, whole, u1});
  const std::vector<float> mine = InRangeValues(9, kCount, kFirst);  // no preset's
  Open(mine);
  // The log is cleared so that only calls made by the choice are counted.
  host().log().Clear();
  Choose(User(1), true);
  EXPECT_EQ(UserFile(), (std::vector<PresetSpec>{u0, whole}));
  EXPECT_EQ(host().log().Count("SetValue"), 0);
  EXPECT_EQ(Section(), mine);
  EXPECT_EQ(presetChanges_, 1);
  EXPECT_EQ(popup_->GetItemCount(), kRows + 1);
  // The selection moved back by one, to U0; the next step wraps to the first row.
  EXPECT_EQ(popup_->GetSelected(), kRows + 0);
  Step(true);
  EXPECT_EQ(popup_->GetCurrentText(), "Tight");
}

// The 10-value preset sets the section's first ten parameters. Each of the last three parameters,
// 61 to 63, gets exactly one SetValue of 0. The stored value is 0 clamped into that parameter's
// range, so a parameter whose minimum is above 0 holds its minimum.
TEST_F(CwPresetMenuPopupTest, APresetOfFewerValuesSetsTheRestOfTheSectionToZero) {
  const std::vector<float> ten = InRangeValues(6, 10, kFirst);
  SeedUserPresets({{"Ten", kGatePlug, ten}});
  Open(kRow1);
  host().log().Clear();
  Choose(User(0));
  for (int i = 10; i < kCount; ++i)
    EXPECT_EQ(host().log().Count("SetValue " + std::to_string(kFirst + i) + " 0"), 1) << kFirst + i;
  std::vector<float> expected = ten;
  for (int i = 10; i < kCount; ++i) {
    const KvParamSpec& spec = gKvParams[static_cast<size_t>(kFirst + i)];
    expected.push_back(std::clamp(0.0f, spec.minValue, spec.maxValue));
  }
  EXPECT_EQ(Section(), expected);
  EXPECT_EQ(popup_->GetCurrentText(), "Ten");
}

// ShownName is the whole preset's name. Applying a section row sends no BeginEdit and leaves the
// loading flag down, so the whole preset "Whole" is shown as modified. One click on undo brings
// back every value from before, and the section matches row 1 again. A second click on the same
// button brings kRow2 back.
TEST_F(CwPresetMenuPopupTest, ApplyingIsOneUndoStepWithoutTheLoadingFlag) {
  Open(kRow1);
  ASSERT_EQ(ShownName(), "");  // the whole preset matches nothing
  presets->SetCurrentNameQuiet("Whole");
  host().Notify(CwNotifyPresetChanged);
  ASSERT_EQ(ShownName(), "Whole");
  const std::vector<float> before = Values();
  Choose(Row(2));
  EXPECT_EQ(Section(), kRow2);
  EXPECT_EQ(Shown(), "Loose");
  // The loading flag stayed down: the whole preset is now modified.
  EXPECT_EQ(ShownName(), "Whole*");
  EXPECT_EQ(host().log().Count("BeginEdit"), 0);
  host().Click(kUndoX, kToolbarY);
  EXPECT_EQ(Values(), before);
  EXPECT_EQ(Shown(), "Room Mic-t...");
  host().Click(kUndoX, kToolbarY);
  EXPECT_EQ(Section(), kRow2);
}

// A user preset deleted elsewhere after the popup counted its items: stepping onto it applies
// nothing, and its change group is closed (later applies are undo steps again).
TEST_F(CwPresetMenuPopupTest, AStaleUserIndexAppliesNothingButClosesItsGroup) {
  SeedUserPresets({{"U0", kGatePlug, InRangeValues(4, kCount, kFirst)}});
  Open();
  Choose(Row(2));
  ASSERT_EQ(popup_->GetItemCount(), kRows + 1);
  SeedUserPresets({});
  host().log().Clear();
  Step(true);
  EXPECT_EQ(host().log().Count("SetValue"), 0);
  EXPECT_EQ(Section(), kRow2);
  EXPECT_EQ(Shown(), "Loose");

  // Undo returns to kRow2 rather than to an earlier state. This shows that applying Row(1) was a
  // step of its own, so the stale step's group had been closed.
  Choose(Row(1));
  host().Click(kUndoX, kToolbarY);
  EXPECT_EQ(Section(), kRow2);
}

TEST_F(CwPresetMenuPopupTest, ADismissedMenuMatchesEveryNameAgain) {
  Open(kRow1);
  // Both Pokes change values quietly, so only the dismissal below matches the names again.
  Poke(FactoryRow(9));
  Poke(kRow0, kFirst);
  desktop::QueueMenuDismiss();
  host().Click(kTextX, kTextY);
  // The dismissal sends one notification and the section matches "Tight".
  EXPECT_EQ(presetChanges_, 1);
  EXPECT_EQ(Shown(), "Tight");
  // A click beside the value text opens nothing.
  host().Click(352, 68);
  EXPECT_EQ(desktop::Menus().size(), 1u);
}

}  // namespace
