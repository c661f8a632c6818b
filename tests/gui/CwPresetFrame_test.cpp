/*
 * Tests the preset editor frame, opened and driven through the PresetFrameTest host. It checks the
 * toolbar buttons and what they are bound to, which preset opening shows, and how a changed value
 * marks the name with "*". It also checks that each load is wrapped in one host gesture with the
 * loading flag up, the A/B caches with copy and undo, previous and next stepping, stale indices,
 * and detaching on close. Each test clicks fixed toolbar points or sends notifications, then
 * compares the shown name, the parameter values, the preset manager's state and the host log.
 * Table tests call TearDown and SetUp for each case, so every case starts from a fresh instance,
 * registry and preset file.
 */
#include "gui/CwPresetFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamTable.h"
#include "gui/CwButton.h"
#include "gui/CwEditText.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwGuiHostIFace.h"
#include "gui/CwStaticText.h"
#include "platform/win32/desktop.h"
#include "tests/support/PresetEditor.h"

namespace {

// Parameter that toolbar button 0 (bypass) is bound to; every other toolbar button reports -1 for
// its first parameter index.
constexpr int kBypassParam = 100;

// Points inside the toolbar's buttons.
constexpr int kY = 15;
// Each x lies inside one toolbar button at height kY: kLeftX and kRightX step to the previous and
// next preset, kAX and kBX are the cache buttons, kUndoX undoes and kCopyX copies the active cache
// to the other.
constexpr int kBypassX = 20, kUndoX = 60, kCopyX = 100, kAX = 135, kBX = 160, kLeftX = 175, kRightX = 370;

// Adds to PresetFrameTest the registry default, reading of button rects and painted frames, log
// counting and a way to prepare cache B.
class CwPresetFrameTest : public PresetFrameTest {
 protected:
  // Opening reads this value, so it must be written before OpenEditor; the assertion fails the
  // test if the write does not return 1.
  void SetDefaultPreset(const std::string& name) {
    ASSERT_EQ(WriteRegistryString(gKelvarineInfo.settingsKey, "DefaultPreset", name.c_str()), 1);
  }
  CwRect RectOf(int button) {
    CwRect r;
    frame()->GetToolbarButton(button)->GetRect(&r);
    return r;
  }
  // Frame of the button's image strip that the last paint left inside its rect; after a value
  // change the tests paint again before reading it.
  int ShownButtonFrame(int button) {
    return ShownFrame(RectOf(button), frame()->GetToolbarButton(button)->GetDesc().image);
  }
  // Number of host log entries that Count matches against the prefix; "SetValue" counts parameter
  // writes and "BeginEdit 103 loading 1" counts load gestures.
  int Logged(const std::string& prefix) { return host().log().Count(prefix); }
  // Cache B holds these values under this name; cache A stays active.
  void FillCacheB(const std::vector<float>& values, const char* name) {
    // Switches to B, writes the values and name there, clears the modified flag so B's name is not
    // marked, and switches back so A is active again; values needs at least kProductParams
    // entries.
    presets->ToggleCache();
    for (int i = 0; i < kProductParams; ++i) presets->SetValue(i, values[static_cast<size_t>(i)]);
    presets->SetCurrentNameQuiet(name);
    presets->ClearModified();
    presets->ToggleCache();
  }
};

// Cache A is active, so button 3 shows frame 2; the bypass button shows frame 0 while the effect
// is on.
TEST_F(CwPresetFrameTest, TheToolbarShowsEveryButtonAtItsPlaceBoundToItsMessage) {
  OpenEditor();
  // The bypass button shows the inverted Enable (on: state 0); cache A is active.
  const int frames[kCwToolbarButtonCount] = {0, 0, 0, 2, 0, 0, 0, 0, 0};
  for (int i = 0; i < kCwToolbarButtonCount; ++i) {
    SCOPED_TRACE(i);
    CwButton* button = frame()->GetToolbarButton(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetParent(), frame());
    EXPECT_EQ(button->GetMessageId(), CwNotifyToolbar);
    EXPECT_EQ(button->GetMessageArg(), i);
    EXPECT_EQ(button->GetParamIndex(0), i == 0 ? kBypassParam : -1);
    EXPECT_EQ(button->IsNormalized(), 0);
    EXPECT_EQ(ShownButtonFrame(i), frames[i]);
  }
  CwRect name;
  frame()->GetNameText()->GetRect(&name);
  EXPECT_EQ(name.left, 187);
  EXPECT_EQ(name.right, 361);  // spans x 187..360
  EXPECT_EQ(name.top, 6);
  EXPECT_EQ(name.bottom, 24);
  EXPECT_EQ(frame()->GetNameText()->GetMaxLength(), 63);
  EXPECT_EQ(frame()->GetNameText()->GetAlign(), 18);

  // The bypass button sets its parameter like any bound button.
  host().Click(kBypassX, kY);
  // Clicking bypass writes 0 to its parameter, and after the next paint the button shows frame 2.
  EXPECT_EQ(host().params().GetValue(kBypassParam), 0.0f);
  host().Paint();
  EXPECT_EQ(ShownButtonFrame(kCwToolbarBypass), 2);
}

// Opening keeps a non-empty current name and loads the registry default only when the instance
// still holds the defaults. Values of a factory preset are matched to that preset without any
// write, and values of no preset leave the name empty at index 0. A default that names no preset
// falls back to "Default" and writes nothing. The 255-character user preset is loaded, but its
// name is cut to the name field's 63 characters. User presets are indexed after the factory rows,
// so "Mine" is at kProductFactoryCount.
TEST_F(CwPresetFrameTest, OpeningShowsTheCurrentPresetOrStartsWithTheUsersDefault) {
  const std::vector<float> mine = InRangeValues(1);
  const std::string longName(255, 'L');
  struct Case {
    const char* what;
    std::optional<std::string> defaultPreset;
    const char* currentName;    // the instance's current name before the editor opens
    std::vector<float> start;   // the instance's values (empty: the defaults)
    std::string name;           // shown afterwards
    std::vector<float> values;  // afterwards
    int index;
    int loads;  // SetValue calls made by opening
  };
  const Case cases[] = {
      {"default names a user preset", "Mine", "", {}, "Mine", mine, kProductFactoryCount, kProductParams},
      {"default names a factory preset", FactoryName(5), "", {}, FactoryName(5), FactoryRow(5), 5,
       kProductParams},
      {"a default of 255 characters", longName, "", {}, longName.substr(0, 63), InRangeValues(2),
       kProductFactoryCount + 1, kProductParams},
      {"default names nothing", "Gone", "", {}, "Default", FactoryRow(0), 0, 0},
      {"no default", std::nullopt, "", {}, "Default", FactoryRow(0), 0, 0},
      {"values of another factory preset", "Mine", "", FactoryRow(3), FactoryName(3), FactoryRow(3), 3, 0},
      {"values of no preset", "Mine", "", InRangeValues(3), "", InRangeValues(3), 0, 0},
      {"a named current preset", "Mine", "Mine*", {}, "Mine*", FactoryRow(0), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Both user presets are saved for this product's plug, so both are candidates for the default.
    SeedUserPresets({{"Mine", kProductPlug, mine}, {longName, kProductPlug, InRangeValues(2)}});
    if (c.defaultPreset) SetDefaultPreset(*c.defaultPreset);
    presets->SetCurrentNameQuiet(c.currentName);
    EditorOptions options;
    options.startValues = c.start;
    OpenEditor(options);

    EXPECT_EQ(ShownName(), c.name);
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(presets->GetCurrentIndex(), c.index);
    EXPECT_EQ(Logged("SetValue"), c.loads);
    // Opening leaves no registry key open, including when it reads the default.
    EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
    // Attached before the views open: matching works and loads go through the editor.
    EXPECT_EQ(frame()->presetMgr, presets.get());
    EXPECT_EQ(presets->GetFrame(), frame());
  }
}

// The default load is one host gesture: a single BeginEdit/EndEdit pair with the loading flag up
// wraps every write, and the flag is down again afterwards.
TEST_F(CwPresetFrameTest, TheDefaultPresetIsLoadedOnceAsOneGestureAndNotOnReopening) {
  const std::vector<float> mine = InRangeValues(1);
  SeedUserPresets({{"Mine", kProductPlug, mine}});
  SetDefaultPreset("Mine");
  OpenEditor();
  EXPECT_EQ(ShownName(), "Mine");
  EXPECT_STREQ(presets->GetCurrentName(), "Mine");
  EXPECT_EQ(Logged("BeginEdit 103 loading 1"), 1);
  EXPECT_EQ(Logged("EndEdit 103 loading 1"), 1);
  EXPECT_EQ(host().guiHost().loading, 0);
  EXPECT_EQ(host().guiHost().beginIndices.size(), 103u);

  // On reopening the instance already holds "Mine" under that name, so no value is written and no
  // gesture is opened.
  CloseEditor();
  OpenEditor();
  EXPECT_EQ(ShownName(), "Mine");
  EXPECT_EQ(Logged("SetValue"), 0);
  EXPECT_EQ(Logged("BeginEdit"), 0);
  // One undo step takes the instance back to the defaults it started with.
  host().Click(kUndoX, kY);
  EXPECT_EQ(Values(), FactoryRow(0));
}

// A change appends "*" once, and a later change, even one back to the preset's values, neither
// adds a second mark nor removes it. An empty name stays empty. In the "Mine" case, changing the
// values to equal factory row 3 leaves "Mine" as it was. A value the host changes through Poke
// marks the name only when CwNotifyParamChanged arrives.
TEST_F(CwPresetFrameTest, ChangingAParameterMarksThePresetNameOnce) {
  std::vector<float> nearRow3 = FactoryRow(3);
  nearRow3[30] += 1.0f;
  struct Case {
    const char* what;
    const char* name;  // current name when the editor opens
    std::vector<float> start;
    std::function<void(EditorTestHost&)> change;
    const char* shown;
  };
  const Case cases[] = {
      {"a click on bypass", "Default", {}, [](EditorTestHost& h) { h.Click(kBypassX, kY); }, "Default*"},
      {"a second change",
       "Default",
       {},
       [](EditorTestHost& h) {
         // The first click marks the name, and the second puts bypass back to the value "Default"
         // holds.
         h.Click(kBypassX, kY);
         h.Click(kBypassX, kY);  // back at the values of "Default"
         h.params().SetValue(4, 3.0f);
       },
       "Default*"},
      {"a change to the values of another preset", "Mine", nearRow3,
       [&](EditorTestHost& h) { h.params().SetValue(30, FactoryRow(3)[30]); }, "Mine"},
      {"no name to mark", "", InRangeValues(4), [](EditorTestHost& h) { h.Click(kBypassX, kY); }, ""},
      {"a change the host reports later",
       "Default",
       {},
       [](EditorTestHost& h) {
         // Poke changes the host's value without telling the editor; the notification after it is
         // what reaches the frame.
         h.params().Poke(4, 3.0f);
         h.Notify(CwNotifyParamChanged, 4);
       },
       "Default*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    presets->SetCurrentNameQuiet(c.name);
    EditorOptions options;
    options.startValues = c.start;
    OpenEditor(options);
    ASSERT_EQ(ShownName(), c.name);
    c.change(host());
    EXPECT_EQ(ShownName(), c.shown);
    EXPECT_STREQ(presets->GetCurrentName(), c.shown);
  }
}

// A host that reports each value back at its next idle (a VST host's automation echo) sends
// the values a load set: the preset just loaded keeps its name unmarked, also when it holds
// fewer values than the product (the rest were set to 0, and it matches no preset); the first
// change of a value marks it.
TEST_F(CwPresetFrameTest, AJustLoadedPresetIsNotMarkedByTheHostReportingItsValues) {
  // Loads each preset by CwNotifyPresetChanged with aux = index + 1, then lets the echoing host
  // report every value at idle. The name must stay unmarked through that idle, and only a real
  // change afterwards marks it.
  struct Case {
    const char* what;
    intptr_t aux;  // the preset's index + 1
    std::string name;
  };
  const Case cases[] = {
      {"a user preset with fewer values", kProductFactoryCount + 1, "Short"},
      {"a user preset with every value", kProductFactoryCount + 2, "Full"},
      {"a factory preset", 4 + 1, FactoryName(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // "Short" holds 10 values, fewer than the product has; "Full" holds a value for every
    // parameter.
    SeedUserPresets({{"Short", kProductPlug, InRangeValues(5, 10)}, {"Full", kProductPlug, InRangeValues(6)}});
    EditorOptions options;
    options.echo = ParamEcho::AtIdle;
    OpenEditor(options);
    host().Notify(CwNotifyPresetChanged, 0, nullptr, c.aux);
    ASSERT_EQ(ShownName(), c.name);
    host().Idle();
    EXPECT_EQ(ShownName(), c.name);
    EXPECT_EQ(presets->GetCurrentName(), c.name);

    const KvParamSpec& spec = gKvParams[4];
    // Writes max when the value is at min and min otherwise, so the value always changes as long
    // as the two bounds differ.
    host().params().Poke(4, Values(4, 1)[0] == spec.minValue ? spec.maxValue : spec.minValue);
    host().Notify(CwNotifyParamChanged, 4);
    EXPECT_EQ(ShownName(), c.name + "*");
    host().Idle();
    EXPECT_EQ(ShownName(), c.name + "*");
  }
}

// Zero-size rect for a view that only listens for notifications.
constexpr CwRect kNoRect{0, 0, 0, 0};

// A view that notes the loading flag each time a parameter change reaches the editor.
class LoadingWatch : public CwView {
 public:
  explicit LoadingWatch(std::vector<int>* seen) : CwView(&kNoRect, 0), seen_(seen) {}
  void OnNotify(const CwEvent* event) override {
    // Records the host interface's loading flag each time a parameter change reaches this view.
    if (event->code == CwNotifyParamChanged) seen_->push_back(GetFrame()->GetGuiHostIFace()->loading);
  }

 private:
  std::vector<int>* seen_;
};

// Loads a factory preset and then a user preset by notification, and checks that every parameter
// change seen during the load found the loading flag up and that the flag is down afterwards.
TEST_F(CwPresetFrameTest, ChangesCausedByLoadingAPresetAreNotedWhileTheLoadingFlagIsUp) {
  SeedUserPresets({{"Short", kProductPlug, InRangeValues(5, 10)}});
  std::vector<int> seen;
  EditorOptions options;
  // The build hook adds the watcher to the frame while the editor is built, so it receives the
  // frame's notifications.
  options.build = [&](CwPresetFrame* f) { f->AddChild(new LoadingWatch(&seen)); };
  OpenEditor(options);
  struct Case {
    const char* what;
    intptr_t aux;
    const char* name;
  };
  const Case cases[] = {
      {"a factory preset", 4 + 1, nullptr},
      {"a user preset", kProductFactoryCount + 1, "Short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case so the checks only see the notifications of this load.
    seen.clear();
    host().Notify(CwNotifyPresetChanged, 0, nullptr, c.aux);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0);
    EXPECT_EQ(host().guiHost().loading, 0);
    EXPECT_EQ(ShownName(), c.name ? c.name : FactoryName(4));
  }
  // The user preset holds 10 values: the rest of the parameters are set to 0 (within range).
  std::vector<float> expected = InRangeValues(5, 10);
  // Parameters after the tenth are written as 0 clamped into their range; with a range of, say,
  // 1..5 the expected value would be 1.
  for (int i = 10; i < kProductParams; ++i)
    expected.push_back(std::clamp(0.0f, gKvParams[static_cast<size_t>(i)].minValue,
                                  gKvParams[static_cast<size_t>(i)].maxValue));
  EXPECT_EQ(Values(), expected);
}

// Either cache button switches to the other cache, even the button of the cache that is already
// active. The switch loads that cache's values and name as one gesture. Afterwards the active
// cache's button holds 1.0 and, once painted, shows frame 2.
TEST_F(CwPresetFrameTest, EachCacheButtonSwitchesToTheOtherCache) {
  const std::vector<float> bee = InRangeValues(2);
  struct Case {
    const char* what;
    bool startInB;
    int clickX;
    int cache;
  };
  const Case cases[] = {
      {"B while A is active", false, kBX, 1},
      {"A while A is active", false, kAX, 1},
      {"A while B is active", true, kAX, 0},
      {"B while B is active", true, kBX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    FillCacheB(bee, "Bee");
    if (c.startInB) presets->ToggleCache();
    EditorOptions options;
    // When B starts active the instance must already hold B's values, so opening matches "Bee"
    // instead of loading anything.
    options.startValues = c.startInB ? bee : std::vector<float>{};
    OpenEditor(options);
    EXPECT_EQ(ShownName(), c.startInB ? "Bee" : "Default");
    EXPECT_EQ(ShownButtonFrame(kCwToolbarCacheA), c.startInB ? 0 : 2);
    EXPECT_EQ(ShownButtonFrame(kCwToolbarCacheB), c.startInB ? 2 : 0);
    // Cleared so the gesture counts below see only the click.
    host().log().Clear();

    host().Click(c.clickX, kY);
    EXPECT_EQ(presets->GetActiveCache(), c.cache);
    EXPECT_EQ(frame()->GetActiveCache(), c.cache);
    EXPECT_EQ(frame()->GetToolbarButton(kCwToolbarCacheA)->GetValue(), c.cache == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(frame()->GetToolbarButton(kCwToolbarCacheB)->GetValue(), c.cache == 1 ? 1.0f : 0.0f);
    host().Paint();
    EXPECT_EQ(ShownButtonFrame(kCwToolbarCacheA), c.cache == 0 ? 2 : 0);
    EXPECT_EQ(ShownButtonFrame(kCwToolbarCacheB), c.cache == 1 ? 2 : 0);
    EXPECT_EQ(Values(), c.cache == 1 ? bee : FactoryRow(0));
    EXPECT_EQ(ShownName(), c.cache == 1 ? "Bee" : "Default");
    EXPECT_EQ(Logged("BeginEdit 103 loading 1"), 1);
    EXPECT_EQ(Logged("EndEdit 103 loading 1"), 1);
    EXPECT_EQ(host().guiHost().loading, 0);
  }
}

// Copy writes the active cache A into B as one gesture and leaves A active; switching to B then
// shows the copied values under A's marked name.
TEST_F(CwPresetFrameTest, CopyMakesTheOtherCacheTheSameAndUndoStepsBack) {
  OpenEditor();
  host().params().SetValue(4, 3.0f);
  host().Click(kCopyX, kY);
  EXPECT_EQ(Logged("BeginEdit 103 loading 1"), 1);
  EXPECT_EQ(Logged("EndEdit 103 loading 1"), 1);
  EXPECT_EQ(presets->GetActiveCache(), 0);
  std::vector<float> copied = Values();
  host().Click(kBX, kY);
  EXPECT_EQ(Values(), copied);
  EXPECT_EQ(ShownName(), "Default*");

  // Undo works per cache: B's last step is the copy's values, reached by loading a preset.
  host().Click(kRightX, kY);  // the next preset after "Default"
  EXPECT_EQ(ShownName(), FactoryName(1));
  // The first undo returns B to the copied values and marked name, and a second undo brings the
  // loaded factory preset back.
  host().Click(kUndoX, kY);
  EXPECT_EQ(Values(), copied);
  EXPECT_EQ(ShownName(), "Default*");
  host().Click(kUndoX, kY);
  EXPECT_EQ(Values(), FactoryRow(1));
  EXPECT_EQ(ShownName(), FactoryName(1));
}

// Left and right step through factory rows and then this plug's user presets, and they wrap at
// both ends. In these cases index 66 is the last factory row and 67, 68 are "One" and "Two". "Gate
// Thing" is saved for another plug, so it takes no index.
TEST_F(CwPresetFrameTest, PreviousAndNextStepThroughFactoryThenUserPresetsWithWrapping) {
  const std::vector<float> one = InRangeValues(1), two = InRangeValues(2);
  SeedUserPresets({{"One", kProductPlug, one},
                   {"Gate Thing", "Kelvarine 5 Gate", InRangeValues(3, 13, 51)},
                   {"Two", kProductPlug, two}});
  struct Case {
    int from;
    int x;
    int to;
    std::string name;
    std::vector<float> values;
  };
  const Case cases[] = {
      {0, kLeftX, 68, "Two", two},
      {68, kRightX, 0, "Default", FactoryRow(0)},
      {66, kRightX, 67, "One", one},
      {67, kRightX, 68, "Two", two},
      {5, kLeftX, 4, FactoryName(4), FactoryRow(4)},
      {67, kLeftX, 66, FactoryName(66), FactoryRow(66)},
  };
  OpenEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    presets->SetCurrentIndex(c.from);
    host().Click(c.x, kY);
    EXPECT_EQ(presets->GetCurrentIndex(), c.to);
    EXPECT_EQ(ShownName(), c.name);
    EXPECT_EQ(Values(), c.values);
  }
}

// An index that names no preset any more (deleted elsewhere) loads nothing, but the change
// group and the host's gesture it opened are closed: later loads are undo steps again.
TEST_F(CwPresetFrameTest, AStaleIndexAppliesNothingButClosesItsGroupAndGesture) {
  SeedUserPresets({{"One", kProductPlug, InRangeValues(1)}});
  OpenEditor();
  host().Click(kRightX, kY);  // factory row 1
  host().log().Clear();
  // aux names index kProductFactoryCount + 5, past the only user preset seeded.
  host().Notify(CwNotifyPresetChanged, 0, nullptr, kProductFactoryCount + 5 + 1);
  EXPECT_EQ(Logged("SetValue"), 0);
  EXPECT_EQ(Logged("BeginEdit 103 loading 1"), 1);
  EXPECT_EQ(Logged("EndEdit 103 loading 1"), 1);
  EXPECT_EQ(host().guiHost().loading, 0);
  EXPECT_EQ(ShownName(), FactoryName(1));
  EXPECT_EQ(Values(), FactoryRow(1));

  host().Click(kLeftX, kY);  // counts back from the last preset that exists: row 66
  EXPECT_EQ(Values(), FactoryRow(66));
  host().Click(kUndoX, kY);
  EXPECT_EQ(Values(), FactoryRow(1));
}

// The preset frame does not handle CwNotifyFocusOut itself; the notification reaches the
// underlying frame, which clears the key focus the click gave the edit field.
TEST_F(CwPresetFrameTest, NotificationsItDoesNotHandleReachTheFrame) {
  CwEditText* text = nullptr;
  EditorOptions options;
  options.build = [&](CwPresetFrame* f) {
    CwRect r{500, 100, 600, 120};
    text = new CwEditText(&r, "Vornhelm_STANDARDS_displayfont_blue.png", kCwSelectionFontImage, &kCwDisplayFontWidths,
                          "12", 63);
    f->AddChild(text);
  };
  OpenEditor(options);
  host().Click(550, 110);
  ASSERT_EQ(frame()->GetKeyFocus(), text);
  host().Notify(CwNotifyFocusOut);
  EXPECT_EQ(frame()->GetKeyFocus(), nullptr);
}

// Close and CloseEditor both clear the preset manager's frame pointer, and reopening attaches the
// new frame again.
TEST_F(CwPresetFrameTest, ClosingTheEditorDetachesItFromThePresetManager) {
  OpenEditor();
  EXPECT_EQ(presets->GetFrame(), frame());
  frame()->Close();
  EXPECT_EQ(presets->GetFrame(), nullptr);

  OpenEditor();
  CloseEditor();
  EXPECT_EQ(presets->GetFrame(), nullptr);
  // Nothing reaches the gone editor: no target to apply to, no frame to match with or to own
  // a dialog.
  presets->ToggleCache();
  char name[kPresetNameSize];
  // With no frame attached, matching and Save As both return 0, and Save As opens no dialog.
  EXPECT_EQ(presets->MatchCurrentValues(name, nullptr, 0, kProductParams, kProductPlug, 0, nullptr), 0);
  EXPECT_EQ(presets->SavePresetAs(nullptr, 0, kProductParams), 0);
  EXPECT_TRUE(desktop::Dialogs().empty());
}

}  // namespace
