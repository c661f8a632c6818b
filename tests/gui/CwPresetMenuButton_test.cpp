/*
 * Tests the toolbar's preset menu button. A click raises a popup menu with the factory presets,
 * the user presets saved for this product's plug and the preset commands, and the desktop fake
 * answers it from a queue. Choose queues the item id before the click, because the menu is shown
 * and answered inside the click, and can hold Shift around it. The checks cover the menu's layout
 * and ids, loading by choice, deleting by Shift-choice, and the Save As, Save, import, export,
 * reset and default commands with their dialogs. Results are read back from the user file on disk
 * and from the registry.
 */
#include "gui/CwPresetMenuButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwPresetFrame.h"
#include "platform/win32/desktop.h"
#include "resources/KvDialogResources.h"
#include "tests/support/PresetEditor.h"

namespace {

// A point inside the menu button, its rect, and its two-frame image strip: frame 1 is shown while
// the menu is open.
constexpr int kMenuX = 400, kMenuY = 15;
constexpr CwRect kMenuRect{381, 0, 422, 30};
constexpr const char* kStrip = "Vornhelm_STANDARDS_TB_PRESET_2st.png";

// Main item ids.
constexpr UINT kSaveAs = 3, kSave = 4, kUseAsDefault = 5, kImport = 6, kExport = 7, kReset = 8;
// Factory row r has id 201 + r (group offset 200, counted from 1), so row 0 is 201.
constexpr UINT Factory(int row) { return 201 + static_cast<UINT>(row); }
// User(k) is the k-th entry of the User submenu, which lists only this plug's presets, so it is
// not always the k-th preset in the file.
constexpr UINT User(int k) { return 401 + static_cast<UINT>(k); }

class CwPresetMenuButtonTest : public PresetFrameTest {
 protected:
  void Choose(UINT id, bool shift = false) {
    desktop::QueueMenuAnswer(id);
    // Shift is held only around the click, so the menu reads it while the choice is handled.
    if (shift) host().Hold(VK_SHIFT, true);
    host().Click(kMenuX, kMenuY);
    if (shift) host().Hold(VK_SHIFT, false);
  }
  CwButton* Button() { return frame()->GetToolbarButton(kCwToolbarPresetMenu); }
  std::string DefaultPreset() {
    char text[300] = "";
    DWORD size = sizeof text;
    return ReadRegistryString(gKelvarineInfo.settingsKey, "DefaultPreset", text, &size) ? text : "<none>";
  }
  // Separators become "-", so a whole menu can be compared as one list of strings.
  static std::vector<std::string> Texts(const std::vector<desktop::MenuItemRecord>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item.separator ? "-" : item.text);
    return texts;
  }
};

// The User submenu has "One" and "Two" only: "Gate Thing" and "Other Case" are saved under other
// plug names, the second differing only in case. "Two" was written to the file after the editor
// opened, so the list is read when the menu opens. The menu sits 27 pixels below the button's
// top-left corner in screen coordinates, and while it is open the button holds 1 and shows frame
// 1.
TEST_F(CwPresetMenuButtonTest, TheMenuOffersFactoryPresetsThisProductsUserPresetsAndTheCommands) {
  SeedUserPresets({{"One", kProductPlug, InRangeValues(1)},
                   {"Gate Thing", "Kelvarine 5 Gate", InRangeValues(2, 13, 51)},
                   {"Other Case", "kelvarine 5", InRangeValues(3)}});
  OpenEditor();
  // Saved by another instance after this one read the file.
  auto file = UserFile();
  file.push_back({"Two", kProductPlug, InRangeValues(4)});
  ASSERT_TRUE(WritePresetSpecs(presets->GetUserFilePath(), file));

  int valueWhileOpen = -1, frameWhileOpen = -1;
  WhileNextMenuOpen([&] {
    valueWhileOpen = static_cast<int>(Button()->GetValue());
    host().Paint();
    frameWhileOpen = ShownFrame(kMenuRect, kStrip);
  });
  desktop::QueueMenuDismiss();
  host().Click(kMenuX, kMenuY);

  EXPECT_EQ(valueWhileOpen, 1);
  EXPECT_EQ(frameWhileOpen, 1);
  EXPECT_EQ(Button()->GetValue(), 0.0f);
  host().Paint();
  EXPECT_EQ(ShownFrame(kMenuRect, kStrip), 0);
  EXPECT_EQ(desktop::LiveMenuCount(), 0);

  ASSERT_EQ(desktop::Menus().size(), 1u);
  const desktop::MenuRecord& menu = desktop::Menus()[0];
  EXPECT_EQ(menu.owner, host().window());
  POINT at = ScreenPoint(kMenuRect.left, kMenuRect.top);
  EXPECT_EQ(menu.x, at.x);
  EXPECT_EQ(menu.y, at.y + 27);
  EXPECT_EQ(Texts(menu.items), (std::vector<std::string>{"Factory", "User", "Save As...", "Save", "Use As Default",
                                                         "Import...", "Export...", "Reset..."}));
  // Ids count every main item from 1, the two submenu items included, so command id n is at
  // position n - 1.
  for (UINT id = kSaveAs; id <= kReset; ++id) EXPECT_EQ(menu.items[id - 1].id, id);
  const auto& factory = menu.items[0].submenu;
  ASSERT_EQ(factory.size(), static_cast<size_t>(kProductFactoryCount));
  for (int r = 0; r < kProductFactoryCount; ++r) {
    EXPECT_EQ(factory[static_cast<size_t>(r)].text, FactoryName(r));
    EXPECT_EQ(factory[static_cast<size_t>(r)].id, Factory(r));
  }
  const auto& user = menu.items[1].submenu;
  EXPECT_EQ(Texts(user), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(user[1].id, User(1));
}

// Use As Default is grayed for an empty name or a name marked "*". Choosing the grayed item closes
// the menu as dismissed, so no default is written; for "Mine" the name itself is stored.
TEST_F(CwPresetMenuButtonTest, UseAsDefaultOnlyForANameAsSaved) {
  struct Case {
    const char* name;
    bool grayed;
    std::string stored;
  };
  const Case cases[] = {{"", true, "<none>"}, {"Mine*", true, "<none>"}, {"Mine", false, "Mine"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    presets->SetCurrentNameQuiet(c.name);
    EditorOptions options;
    options.startValues = InRangeValues(5);  // no preset: the name stays as it is
    OpenEditor(options);
    Choose(kUseAsDefault);
    ASSERT_EQ(desktop::Menus().size(), 1u);
    EXPECT_EQ(desktop::Menus()[0].items[kUseAsDefault - 1].grayed, c.grayed);
    EXPECT_EQ(DefaultPreset(), c.stored);
    EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
  }
}

TEST_F(CwPresetMenuButtonTest, ChoosingAPresetLoadsIt) {
  const std::vector<float> one = InRangeValues(1), two = InRangeValues(2);
  SeedUserPresets({{"One", kProductPlug, one}, {"Gate Thing", "Kelvarine 5 Gate", InRangeValues(3, 13, 51)},
                   {"Two", kProductPlug, two}});
  struct Case {
    UINT id;
    int index;
    std::string name;
    std::vector<float> values;
  };
  // Each choice loads by id: User(1) is "Two" at kProductFactoryCount + 1, because "Gate Thing"
  // takes no index.
  const Case cases[] = {
      {Factory(3), 3, FactoryName(3), FactoryRow(3)},
      {User(1), kProductFactoryCount + 1, "Two", two},
      {Factory(kProductFactoryCount - 1), kProductFactoryCount - 1, FactoryName(kProductFactoryCount - 1),
       FactoryRow(kProductFactoryCount - 1)},
      {User(0), kProductFactoryCount, "One", one},
      {Factory(0), 0, "Default", FactoryRow(0)},
  };
  OpenEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.id);
    EXPECT_EQ(presets->GetCurrentIndex(), c.index);
    EXPECT_EQ(ShownName(), c.name);
    EXPECT_EQ(Values(), c.values);
  }
}

TEST_F(CwPresetMenuButtonTest, ShiftChoosingAUserPresetDeletesItAndLoadsThePresetBefore) {
  const PresetSpec one{"One", kProductPlug, InRangeValues(1)}, gate{"Gate Thing", "Kelvarine 5 Gate",
                                                                     InRangeValues(3, 13, 51)},
      two{"Two", kProductPlug, InRangeValues(2)};
  struct Case {
    int k;
    std::vector<PresetSpec> left;
    int index;
    std::string name;
    std::vector<float> values;
  };
  // Deleting "One", the first user preset, loads the last factory row; deleting "Two" loads "One".
  // "Gate Thing" stays in the file both times.
  const Case cases[] = {
      {0, {gate, two}, kProductFactoryCount - 1, FactoryName(kProductFactoryCount - 1),
       FactoryRow(kProductFactoryCount - 1)},
      {1, {one, gate}, kProductFactoryCount, "One", one.values},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    TearDown();
    SetUp();
    SeedUserPresets({one, gate, two});
    OpenEditor();
    Choose(User(c.k), true);
    EXPECT_EQ(UserFile(), c.left);
    EXPECT_EQ(presets->GetCurrentIndex(), c.index);
    EXPECT_EQ(ShownName(), c.name);
    EXPECT_EQ(Values(), c.values);
  }
}

// Saving, deleting, importing, exporting and resetting through the toolbar, with the user
// answering every question; the user file on disk is checked after each step.
TEST_F(CwPresetMenuButtonTest, SaveAsSaveDeleteImportExportAndResetThroughTheToolbar) {
  OpenEditor();
  const PresetSpec keep{"Gate Thing", "Kelvarine 5 Gate", InRangeValues(3, 13, 51)};
  SeedUserPresets({keep});

  // Save As: a new preset of the current values under the typed name.
  host().params().SetValue(4, 3.0f);
  EXPECT_EQ(ShownName(), "Default*");
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("Bright").Press(IDOK));
  Choose(kSaveAs);
  ASSERT_EQ(desktop::Dialogs().size(), 1u);
  EXPECT_EQ(desktop::Dialogs()[0].templateId, IDD_SAVE_PRESET_AS);
  EXPECT_EQ(desktop::Dialogs()[0].owner, host().window());
  const std::vector<float> bright = Values();
  EXPECT_EQ(UserFile(), (std::vector<PresetSpec>{keep, {"Bright", kProductPlug, bright}}));
  EXPECT_EQ(ShownName(), "Bright");
  // The new preset is the first user preset of this plug, so its index is kProductFactoryCount,
  // although "Gate Thing" comes before it in the file.
  EXPECT_EQ(presets->GetCurrentIndex(), kProductFactoryCount);

  // Save: the changed values under the plain name, in place of the old ones.
  host().params().SetValue(4, 6.0f);
  EXPECT_EQ(ShownName(), "Bright*");
  Choose(kSave);
  const std::vector<float> brighter = Values();
  EXPECT_EQ(UserFile(), (std::vector<PresetSpec>{keep, {"Bright", kProductPlug, brighter}}));
  EXPECT_EQ(ShownName(), "Bright");
  // Save writes in place without a dialog, so only the Save As dialog has been recorded.
  EXPECT_EQ(desktop::Dialogs().size(), 1u);

  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("Warm").Press(IDOK));
  host().params().SetValue(4, -3.0f);
  Choose(kSaveAs);
  const std::vector<float> warm = Values();
  EXPECT_EQ(UserFile(), (std::vector<PresetSpec>{keep, {"Bright", kProductPlug, brighter}, {"Warm", kProductPlug, warm}}));

  // Shift-choosing deletes from the file, and the preset before it is loaded.
  Choose(User(0), true);
  EXPECT_EQ(UserFile(), (std::vector<PresetSpec>{keep, {"Warm", kProductPlug, warm}}));
  EXPECT_EQ(ShownName(), FactoryName(kProductFactoryCount - 1));

  // Import, merging: a preset of the same name and plug is replaced.
  const std::string importFile = root_.File("import.txt");
  const PresetSpec crunch{"Crunch", kProductPlug, InRangeValues(6)}, newWarm{"Warm", kProductPlug, InRangeValues(7)};
  ASSERT_TRUE(WritePresetSpecs(importFile, {crunch, newWarm}));
  // No to the question makes the import merge: "Crunch" is appended and the imported "Warm"
  // replaces the saved one.
  desktop::QueueMessageBoxAnswer(IDNO);
  desktop::QueueFileDialogAnswer(importFile);
  Choose(kImport);
  ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Import Presets");
  const std::vector<PresetSpec> imported{keep, crunch, newWarm};
  EXPECT_EQ(UserFile(), imported);

  // Export to a new file: every user preset.
  const std::string exportFile = root_.File("export.txt");
  desktop::QueueMessageBoxAnswer(IDNO);
  desktop::QueueFileDialogAnswer(exportFile);
  Choose(kExport);
  EXPECT_EQ(ReadPresetSpecs(exportFile), imported);
  EXPECT_EQ(UserFile(), imported);

  // Reset asks first: No keeps everything, Yes empties the file.
  desktop::QueueMessageBoxAnswer(IDNO);
  Choose(kReset);
  EXPECT_EQ(UserFile(), imported);
  desktop::QueueMessageBoxAnswer(IDYES);
  Choose(kReset);
  EXPECT_TRUE(UserFile().empty());
  // Four message boxes: one for import, one for export and one for each reset; the last one asks
  // the reset question.
  EXPECT_EQ(desktop::MessageBoxes().size(), 4u);
  EXPECT_EQ(desktop::MessageBoxes()[3].text, "Delete all user presets?");
  EXPECT_EQ(desktop::LiveMenuCount(), 0);
}

// Whatever the menu did (here: nothing), the name is matched to the values again.
TEST_F(CwPresetMenuButtonTest, ADismissedMenuMatchesTheNameAgain) {
  OpenEditor();
  ASSERT_EQ(ShownName(), "Default");
  Poke(FactoryRow(9));
  desktop::QueueMenuDismiss();
  host().Click(kMenuX, kMenuY);
  EXPECT_EQ(ShownName(), FactoryName(9));
  EXPECT_EQ(presets->GetCurrentIndex(), 9);
  EXPECT_TRUE(host().log().Count("SetValue") == 0);
}

}  // namespace
