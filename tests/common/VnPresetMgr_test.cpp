/*
 * Tests VnPresetMgr, which keeps a plug-in's user presets in a text file in the maker folder and
 * reads them into a VnPresetList. It also holds the two value caches with their undo, the current
 * preset's name and index, and the lookups that match parameter values against factory rows and
 * user presets. The fixture runs on a test desktop rooted in a temporary folder, with recording
 * implementations of the parameter interface and GUI host that log every call; OpenInstance wires
 * a manager to them as a freshly opened editor would. Most tests prepare a user file with
 * PresetText, act through the manager, then read the file back with ReadPresets and inspect the
 * recorded message boxes.
 */
#include "common/VnPresetMgr.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/VnPluginC.h"
#include "common/util/VnGlobals.h"
#include "common/util/VnRegistry.h"
#include "effect/ConvertLegacyPreset.h"
#include "resources/KvDialogResources.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "tests/support/RecordingGuiHost.h"
#include "tests/support/RecordingParamIFace.h"
#include "tests/support/TestDesktop.h"

namespace {

// The plug name of whole presets; section presets use longer plug names such as the Gate and EQ
// ones below. kParams is the value count of a whole preset, and kFactoryCount is the number of
// factory rows, which the user presets follow in index order.
constexpr const char* kPlug = "Kelvarine 5";
constexpr int kParams = 103;
constexpr int kVersion = 547;
constexpr int kFactoryCount = 67;

struct PresetSpec {
  std::string name;
  std::string plug;
  std::vector<float> values;
};

// Values that differ per index and per seed, all exactly representable.
std::vector<float> Values(float seed, int count = kParams) {
  // With seed 1 the values cycle through 1, 1.25, ..., 2.75 every eight indices; quarter steps are
  // exact in binary, so values that were written and read compare with ==.
  std::vector<float> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[static_cast<size_t>(i)] = seed + 0.25f * static_cast<float>(i % 8);
  return values;
}

// Factory row 0 as a vector; OpenInstance records it as the starting values, and tests use it to
// build presets that match the parameters.
std::vector<float> Row0() {
  const float* row = gPlugin->desc->factoryPresets[0].values;
  return std::vector<float>(row, row + kParams);
}

// The bytes the preset writer makes for these presets.
std::string PresetText(const std::vector<PresetSpec>& presets) {
  // Going through WritePreset keeps the expected bytes in step with the writer; each preset is
  // created, filled, written and freed in turn.
  TempDir dir;
  std::string path = dir.File("p.txt");
  FILE* file = std::fopen(path.c_str(), "wb");
  for (const PresetSpec& spec : presets) {
    VnPreset* preset = NewPreset(spec.name.c_str(), spec.plug.c_str(), kVersion, static_cast<int>(spec.values.size()));
    std::copy(spec.values.begin(), spec.values.end(), preset->values);
    WritePreset(file, preset);
    DeletePreset(preset);
  }
  std::fclose(file);
  return ReadFileBytes(path);
}

// Returns an empty list when the file cannot be opened; otherwise it copies every read preset out,
// so the list can be freed before returning.
std::vector<PresetSpec> ReadPresets(const std::string& path) {
  std::vector<PresetSpec> out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return out;
  VnPresetList list;
  PresetListInit(&list);
  ReadPresetFile(file, &list);
  std::fclose(file);
  for (VnPreset* p = list.head; p; p = p->next)
    out.push_back({p->name, p->plug, std::vector<float>(p->values, p->values + p->numParams)});
  ClearPresetList(&list);
  return out;
}

// Joining plug and name keeps presets of the same name under different plugs apart, as with the
// two Crunch presets.
std::vector<std::string> Names(const VnPresetList* list) {
  std::vector<std::string> names;
  for (const VnPreset* p = list->head; p; p = p->next) names.push_back(std::string(p->plug) + ":" + p->name);
  return names;
}

class PresetMgrTest : public DesktopTest {
 protected:
  // The maker folder under a leaf of the temporary root: "AppData" holds this user's file, and
  // "ProgramData" holds the all-users seed.
  std::string MakerFolder(const char* leaf = "AppData") const { return root_.path() + "/" + leaf + "/Vornhelm"; }
  std::string UserFile() const { return MakerFolder() + "/Kelvarine 5 Presets.txt"; }

  void WriteUserFile(const std::string& bytes) {
    std::filesystem::create_directories(MakerFolder());
    ASSERT_TRUE(WriteFileBytes(UserFile(), bytes));
  }

  // Constructing a manager locates, creates or seeds the user file and reads it, so every test
  // writes its files before calling this.
  std::unique_ptr<VnPresetMgr> NewMgr() { return std::make_unique<VnPresetMgr>(kPlug, kParams, kVersion); }

  // As the adapter and the preset frame leave a new instance with its editor open: the
  // defaults recorded in cache A, undo reset, frame and target attached.
  std::unique_ptr<VnPresetMgr> OpenInstance() {
    auto mgr = NewMgr();
    std::vector<float> row0 = Row0();
    // Names the active cache, stores every row 0 value and clears the modified mark, so the
    // recording does not count as an edit.
    auto record = [&](const char* name) {
      mgr->SetCurrentNameQuiet(name);
      for (int i = 0; i < kParams; ++i) mgr->SetValue(i, row0[static_cast<size_t>(i)]);
      mgr->ClearModified();
    };
    // Cache A is recorded under an empty name and B under "Default"; the second toggle leaves A
    // active. ResetUndo then drops whatever the recording left to undo.
    record("");
    mgr->ToggleCache();
    record("Default");
    mgr->ToggleCache();
    mgr->ResetUndo();
    // The parameter interface reports its sets to the manager through this pointer. The frame must
    // be open and attached before lookups or Save As can read values or show a dialog. The log is
    // cleared so tests count only their own calls.
    params.presetMgr = mgr.get();
    frame.Open(nullptr, &params, &host);
    frame.presetMgr = mgr.get();
    mgr->SetFrame(&frame);
    mgr->SetTarget(&params);
    log.Clear();
    return mgr;
  }

  // Texts of the message boxes the test desktop has recorded, in the order shown.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : desktop::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  CallLog log;
  RecordingParamIFace params{&log};
  RecordingGuiHost host{&log};
  CwFrame frame;
};

// --- Locating the user file ---

TEST_F(PresetMgrTest, FirstStartCreatesAnEmptyUserFile) {
  // With no user file and no seed, the constructor creates an empty file at the user path, reads
  // no presets and shows no message.
  auto mgr = NewMgr();
  EXPECT_EQ(mgr->GetUserFilePath(), UserFile());
  ASSERT_TRUE(std::filesystem::is_regular_file(UserFile()));
  EXPECT_EQ(std::filesystem::file_size(UserFile()), 0u);
  EXPECT_EQ(mgr->GetUserPresets()->head, nullptr);
  EXPECT_EQ(mgr->GetUserCount(), 0);
  EXPECT_TRUE(desktop::MessageBoxes().empty());
}

// The all-users seed is copied byte for byte and every preset in it is listed, but GetUserCount
// counts only presets of kPlug, so the Gate section preset leaves it at 1.
TEST_F(PresetMgrTest, SeedsTheUserFileFromTheAllUsersFolder) {
  std::string seed = PresetText({{"Warm", kPlug, Values(1)}, {"Tight", "Kelvarine 5 Gate", Values(2, 14)}});
  std::filesystem::create_directories(MakerFolder("ProgramData"));
  ASSERT_TRUE(WriteFileBytes(MakerFolder("ProgramData") + "/Kelvarine 5 Presets.txt", seed));
  auto mgr = NewMgr();
  EXPECT_EQ(ReadFileBytes(UserFile()), seed);
  EXPECT_EQ(Names(mgr->GetUserPresets()), (std::vector<std::string>{"Kelvarine 5:Warm", "Kelvarine 5 Gate:Tight"}));
  EXPECT_EQ(mgr->GetUserCount(), 1);
}

// The folder in the PresetPath registry value, with or without a trailing separator, supplies the
// seed when the all-users folder has none; when both exist, the all-users seed wins.
TEST_F(PresetMgrTest, SeedsFromTheRegistryPresetPath) {
  struct Case {
    const char* folderSuffix;  // what the installer wrote after the folder
    bool commonSeedToo;        // the all-users seed exists as well and wins
    const char* expected;
  };
  const Case cases[] = {{"/", false, "FromPresetPath"},
                        {"", false, "FromPresetPath"},
                        {"/", true, "FromCommon"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("suffix '") + c.folderSuffix + "' common " + (c.commonSeedToo ? "yes" : "no"));
    // Each case starts from a fresh desktop and temporary root, so the files and registry value of
    // the previous case do not carry over.
    TearDown();
    SetUp();
    std::string folder = root_.path() + "/Install dir";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(
        WriteFileBytes(folder + "/Kelvarine 5 Presets.txt", PresetText({{"FromPresetPath", kPlug, Values(3)}})));
    if (c.commonSeedToo) {
      std::filesystem::create_directories(MakerFolder("ProgramData"));
      ASSERT_TRUE(WriteFileBytes(MakerFolder("ProgramData") + "/Kelvarine 5 Presets.txt",
                                 PresetText({{"FromCommon", kPlug, Values(4)}})));
    }
    ASSERT_TRUE(WriteRegistryString(gPlugin->desc->productInfo->settingsKey, "PresetPath",
                                    (folder + c.folderSuffix).c_str()));
    auto mgr = NewMgr();
    EXPECT_EQ(Names(mgr->GetUserPresets()), (std::vector<std::string>{std::string(kPlug) + ":" + c.expected}));
    std::filesystem::remove_all(MakerFolder());
    std::filesystem::remove_all(MakerFolder("ProgramData"));
  }
}

// An existing user file, even one that differs from the seed, is read as it stands and left byte
// for byte unchanged.
TEST_F(PresetMgrTest, AnExistingUserFileIsNeverReplacedBySeed) {
  std::string mine = PresetText({{"Mine", kPlug, Values(5)}});
  WriteUserFile(mine);
  std::filesystem::create_directories(MakerFolder("ProgramData"));
  ASSERT_TRUE(WriteFileBytes(MakerFolder("ProgramData") + "/Kelvarine 5 Presets.txt",
                             PresetText({{"Seed", kPlug, Values(6)}})));
  auto mgr = NewMgr();
  EXPECT_EQ(ReadFileBytes(UserFile()), mine);
  EXPECT_EQ(Names(mgr->GetUserPresets()), (std::vector<std::string>{"Kelvarine 5:Mine"}));
}

// A plain file sitting at the maker folder's path makes creating the folder fail. The constructor
// reports this, and the user file it then cannot create, in two boxes and carries on with an empty
// list.
TEST_F(PresetMgrTest, AMakerFolderThatCannotBeMadeIsReported) {
  std::filesystem::create_directories(root_.path() + "/AppData");
  ASSERT_TRUE(WriteFileBytes(MakerFolder(), "a file where the folder should be"));
  auto mgr = NewMgr();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Could not create Application Data\\Vornhelm folder.",
                                                      "Could not create new User preset file."}));
  EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Error");  // the system's own caption
  EXPECT_EQ(mgr->GetUserPresets()->head, nullptr);
  // Saving then fails visibly, and the file in the way is left alone.
  desktop::ClearMessageBoxes();
  EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, "X"), 0);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Could not create new User preset file."}));
  EXPECT_EQ(ReadFileBytes(MakerFolder()), "a file where the folder should be");
}

// The traces reach debug output only when gHostKind is kHostProTools. Each trace begins with a
// source marker and the set time of day, 14:03:27. The garbage user file read by the constructor
// gives the syntax error line, and loading a missing path gives the fopen line.
TEST_F(PresetMgrTest, ProToolsBuildsTraceFailedOpensAndUnreadableFiles) {
  WriteUserFile("garbage\r\n");
  desktop::SetTimeOfDay(14, 3, 27);
  for (int hostKind : {kHostVst, kHostProTools}) {
    SCOPED_TRACE(hostKind);
    desktop::ClearDebugOutput();
    gHostKind = hostKind;
    auto mgr = NewMgr();
    EXPECT_EQ(mgr->LoadUserPresets((root_.path() + "/missing.txt").c_str()), 0);
    if (hostKind == kHostProTools) {
      EXPECT_EQ(desktop::DebugOutput(),
                "common/VnPresetMgr(779) : [14:03:27] preset file syntax error\n"
                "common/VnPresetMgr(723) : [14:03:27] fopen err 0\n");
    } else {
      EXPECT_EQ(desktop::DebugOutput(), "");
    }
  }
}

// --- Values, undo, caches ---

TEST_F(PresetMgrTest, ValuesOutsideTheParametersAreIgnored) {
  // Indices outside 0..kParams - 1 are ignored on set and read back as -1, and NaN and infinity
  // leave the value alone. Only a set that really changes the value raises the modified mark.
  auto mgr = OpenInstance();
  float before = mgr->GetValue(kParams - 1);
  mgr->SetValue(kParams, 7.0f);
  mgr->SetValue(-1, 7.0f);
  EXPECT_EQ(mgr->GetValue(kParams), -1.0f);
  EXPECT_EQ(mgr->GetValue(-1), -1.0f);
  EXPECT_EQ(mgr->GetValue(kParams - 1), before);
  EXPECT_EQ(mgr->GetCurrent()->modified, 0);
  mgr->SetValue(4, std::nanf(""));
  mgr->SetValue(4, INFINITY);
  EXPECT_EQ(mgr->GetValue(4), Row0()[4]);
  mgr->SetValue(3, mgr->GetValue(3));  // the same value is no change
  EXPECT_EQ(mgr->GetCurrent()->modified, 0);
  mgr->SetValue(3, mgr->GetValue(3) + 1.0f);
  EXPECT_EQ(mgr->GetCurrent()->modified, 1);
}

// Steps: B begin group, E end group, S<v> set parameter kParam (a band frequency) to v (as the host would, through
// the parameter interface), U undo, T toggle caches, C copy to the other cache. After every
// step the parameter and the preset manager must agree on the listed value.
TEST_F(PresetMgrTest, UndoSequences) {
  // Trace of the first case: B opens a group, S100 and S200 change the value inside it, and E
  // closes them as one step. The first U returns to d, and the second U brings back 200, so
  // undoing an undo restores what it removed. In the toggle case, after T the value is cache B's
  // d; U finds nothing recorded on B; the final T shows A's 100.
  struct Case {
    const char* name;
    const char* steps;
    std::vector<float> expected;  // the parameter after each step
  };
  constexpr int kParam = 7;
  const float d = Row0()[kParam];
  const Case cases[] = {
      {"two sets in one group are one step", "B S100 S200 E U U", {d, 100, 200, 200, d, 200}},
      {"nested groups are one step", "B B S100 E S200 E U", {d, d, 100, 100, 200, 200, d}},
      {"a group that changed nothing keeps the step before", "B S100 E B E U", {d, 100, 100, 100, 100, d}},
      {"a value set back within the group is no step", "B S100 S200 E B S300 S200 E U",
       {d, 100, 200, 200, 200, 300, 200, 200, d}},
      {"undo of the other cache is its own", "B S100 E T B S300 E U T", {d, 100, 100, d, d, 300, 300, d, 100}},
      {"a toggle inside a group records nothing on either cache", "B S100 E B T E U T",
       {d, 100, 100, 100, d, d, d, 100}},
      {"an end without a begin does nothing", "E B S100 E E U", {d, d, 100, 100, 100, d}},
      {"copy then toggle shows the copy", "B S400 E C T", {d, 400, 400, 400, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mgr = OpenInstance();
    // Every case starts with the parameter at d, whatever the previous case left.
    params.Poke(kParam, d);
    std::istringstream steps(c.steps);
    std::string step;
    size_t n = 0;
    while (steps >> step) {
      switch (step[0]) {
        case 'B': mgr->BeginChange(); break;
        case 'E': mgr->EndChange(); break;
        case 'S': params.SetValue(kParam, std::stof(step.substr(1))); break;
        case 'U': mgr->Undo(); break;
        case 'T': mgr->ToggleCache(); break;
        case 'C': mgr->CopyToOtherCache(); break;
      }
      // Stops a case before it reads past its expected list when it has more steps than values.
      ASSERT_LT(n, c.expected.size());
      EXPECT_EQ(params.GetValue(kParam), c.expected[n]) << "after step " << n << " " << step;
      EXPECT_EQ(mgr->GetValue(kParam), c.expected[n]) << "after step " << n << " " << step;
      ++n;
    }
    EXPECT_EQ(n, c.expected.size());
  }
}

// Each toggle pushes all kParams values through the parameter interface, so two toggles log twice
// kParams sets and restore A's 300 at index 7. CopyToOtherCache only fills the inactive cache and
// sends nothing, which the final toggle reveals.
TEST_F(PresetMgrTest, ToggleAppliesEveryValueAndCopyAppliesNothing) {
  auto mgr = OpenInstance();
  params.SetValue(7, 300.0f);  // cache A now differs from B at 7
  log.Clear();
  mgr->ToggleCache();
  EXPECT_EQ(mgr->GetActiveCache(), 1);
  EXPECT_EQ(log.Count("SetValue "), kParams);
  EXPECT_EQ(params.GetValue(7), Row0()[7]);
  mgr->ToggleCache();
  EXPECT_EQ(mgr->GetActiveCache(), 0);
  EXPECT_EQ(log.Count("SetValue "), 2 * kParams);
  EXPECT_EQ(params.Values(), [] {
    auto v = Row0();
    v[7] = 300.0f;
    return v;
  }());
  // Values applied while switching are not recorded as edits.
  EXPECT_EQ(mgr->GetCurrent()->modified, 0);

  log.Clear();
  mgr->CopyToOtherCache();
  EXPECT_TRUE(log.calls.empty());
  mgr->ToggleCache();
  EXPECT_EQ(params.GetValue(7), 300.0f);
}

// --- Selection and lookup ---

class PresetMgrUserFileTest : public PresetMgrTest {
 protected:
  // The user file holds a whole Crunch, an EQ section preset also called Crunch with 50 values,
  // and Mine holding exactly row 0. Only the two whole presets belong to kPlug, so they take
  // indices kFactoryCount and kFactoryCount + 1.
  void SetUp() override {
    PresetMgrTest::SetUp();
    WriteUserFile(PresetText({{"Crunch", kPlug, Values(1)},
                              {"Crunch", "Kelvarine 5 EQ", Values(1, 50)},
                              {"Mine", kPlug, Row0()}}));
  }
};

// Indices run over the factory rows and then the two user presets, from 0 to kFactoryCount + 1,
// and wrap at both ends. A start out of range acts as the nearest end: from 500, previous gives
// kFactoryCount; from -3, next gives 1.
TEST_F(PresetMgrUserFileTest, PreviousAndNextWrapOverFactoryAndUserPresets) {
  struct Case {
    int start;
    bool next;
    int expected;
  };
  const Case cases[] = {{0, false, kFactoryCount + 1},
                        {kFactoryCount + 1, true, 0},
                        {kFactoryCount - 1, true, kFactoryCount},
                        {5, false, 4},
                        {500, false, kFactoryCount},
                        {-3, true, 1}};
  auto mgr = OpenInstance();
  for (const Case& c : cases) {
    mgr->SetCurrentIndex(c.start);
    c.next ? mgr->SelectNext() : mgr->SelectPrevious();
    EXPECT_EQ(mgr->GetCurrentIndex(), c.expected) << c.start << (c.next ? " next" : " previous");
  }
}

// User presets are searched before factory rows, so Mine is found at its user index, and a factory
// name gives its row. Without a frame nothing is found and the call returns 0.
TEST_F(PresetMgrUserFileTest, FindsByNameUserPresetsFirst) {
  auto mgr = OpenInstance();
  const VnFactoryPreset* table = gPlugin->desc->factoryPresets;
  int index = -1;
  EXPECT_EQ(mgr->FindPresetIndex("Mine", table, kFactoryCount, kParams, kPlug, 0, &index), 1);
  EXPECT_EQ(index, kFactoryCount + 1);
  EXPECT_EQ(mgr->FindPresetIndex(table[3].name, table, kFactoryCount, kParams, kPlug, 0, &index), 1);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(mgr->FindPresetIndex("Nobody", table, kFactoryCount, kParams, kPlug, 0, &index), 0);
  mgr->SetFrame(nullptr);
  EXPECT_EQ(mgr->FindPresetIndex("Mine", table, kFactoryCount, kParams, kPlug, 0, &index), 0);
}

// A value within 0.01 of the stored one counts as equal: 0.009 off still matches, 0.02 off does
// not. Mine matches before factory row 0, which holds the same values, so the name and index
// reported are the user preset's.
TEST_F(PresetMgrUserFileTest, MatchingFindsAUserPresetWithinTheToleranceBeforeAFactoryRow) {
  auto mgr = OpenInstance();
  const VnFactoryPreset* table = gPlugin->desc->factoryPresets;
  char name[kPresetNameSize] = "unchanged";
  int index = -1;
  // "Mine" holds row 0's values; the parameters are off by at most 0.01.
  params.Poke(10, Row0()[10] + 0.009f);
  params.Poke(11, Row0()[11] - 0.009f);
  EXPECT_EQ(mgr->MatchCurrentValues(name, table, kFactoryCount, kParams, kPlug, 0, &index), 1);
  EXPECT_STREQ(name, "Mine");
  EXPECT_EQ(index, kFactoryCount + 1);
  // Off by more: no preset has these values.
  params.Poke(10, Row0()[10] + 0.02f);
  EXPECT_EQ(mgr->MatchCurrentValues(name, table, kFactoryCount, kParams, kPlug, 0, &index), 0);
  // Without the editor nothing can be read.
  params.Poke(10, Row0()[10]);
  mgr->SetFrame(nullptr);
  EXPECT_EQ(mgr->MatchCurrentValues(name, table, kFactoryCount, kParams, kPlug, 0, &index), 0);
}

TEST_F(PresetMgrTest, APresetWithFewerValuesNeverMatches) {
  // Its 20 values equal the parameters' first 20, and a section preset of the same count
  // under another plug is not looked at.
  std::vector<float> row0 = Row0();
  WriteUserFile(PresetText({{"Short", kPlug, std::vector<float>(row0.begin(), row0.begin() + 20)}}));
  auto mgr = OpenInstance();
  const VnFactoryPreset* table = gPlugin->desc->factoryPresets;
  char name[kPresetNameSize];
  int index = -1;
  EXPECT_EQ(mgr->MatchCurrentValues(name, table, kFactoryCount, kParams, kPlug, 0, &index), 1);
  EXPECT_STREQ(name, "Default");
  EXPECT_EQ(index, 0);
}

TEST_F(PresetMgrTest, MatchingASectionComparesItsRangeOnly) {
  std::vector<float> row0 = Row0();
  std::vector<float> gate(row0.begin() + 50, row0.begin() + 64);
  WriteUserFile(PresetText({{"Gate Same", "Kelvarine 5 Gate", gate}}));
  auto mgr = OpenInstance();
  char name[kPresetNameSize];
  params.Poke(0, 999.0f);  // outside the section
  // Asked for 14 values under the Gate plug starting at parameter 50, the match compares
  // parameters 50 to 63 only; no factory table is passed, and the index pointer may be null.
  EXPECT_EQ(mgr->MatchCurrentValues(name, nullptr, 0, 14, "Kelvarine 5 Gate", 50, nullptr), 1);
  EXPECT_STREQ(name, "Gate Same");
}

// A 400-character name is copied as kPresetNameMax characters plus the terminator; the '#' at
// kPresetNameSize shows that nothing is written past the buffer size.
TEST_F(PresetMgrTest, LongNamesAreCutToTheNameBuffer) {
  std::string longName(400, 'n');
  WriteUserFile(PresetText({{longName, kPlug, Row0()}}));
  auto mgr = OpenInstance();
  std::vector<char> name(kPresetNameSize + 16, '#');
  ASSERT_EQ(mgr->MatchCurrentValues(name.data(), nullptr, 0, kParams, kPlug, 0, nullptr), 1);
  EXPECT_EQ(std::string(name.data()), std::string(kPresetNameMax, 'n'));
  EXPECT_EQ(name[kPresetNameSize], '#');
}

// --- Saving ---

TEST_F(PresetMgrUserFileTest, SavingCutsTheModifiedMarkAndReplacesThePresetOfThatName) {
  // Save with a null name uses the current name without its trailing '*' mark. It replaces the
  // whole preset of that name and plug, clears the modified flag, and writes through a temporary
  // file that must be gone afterwards.
  auto mgr = OpenInstance();
  mgr->SetCurrentName("Crunch*");
  params.SetValue(2, 42.0f);
  EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, nullptr), 1);
  EXPECT_STREQ(mgr->GetCurrentName(), "Crunch");
  EXPECT_EQ(mgr->GetCurrent()->modified, 0);
  auto saved = ReadPresets(UserFile());
  ASSERT_EQ(saved.size(), 3u);
  // The section preset of the same name stays; the whole preset moves to the end.
  EXPECT_EQ(saved[0].plug, "Kelvarine 5 EQ");
  EXPECT_EQ(saved[1].name, "Mine");
  EXPECT_EQ(saved[2].name, "Crunch");
  EXPECT_EQ(saved[2].plug, kPlug);
  EXPECT_EQ(saved[2].values[2], 42.0f);
  EXPECT_EQ(saved[2].values.size(), static_cast<size_t>(kParams));
  EXPECT_EQ(mgr->GetUserCount(), 2);
  EXPECT_TRUE(desktop::MessageBoxes().empty());
  EXPECT_FALSE(std::filesystem::exists(UserFile() + ".tmp"));
}

// A section save stores parameters 50 to 63 under the section plug, strips the mark from the given
// name and leaves the whole preset's current name alone. A range that reaches past the parameters,
// 95 + 14 = 109 > 103, is refused.
TEST_F(PresetMgrUserFileTest, ASectionSaveStoresItsRangeAndLeavesTheCurrentName) {
  auto mgr = OpenInstance();
  mgr->SetCurrentName("Whole");
  params.SetValue(52, -30.0f);
  EXPECT_EQ(mgr->SavePreset("Kelvarine 5 Gate", 50, 14, "Tight*"), 1);
  EXPECT_STREQ(mgr->GetCurrentName(), "Whole");
  auto saved = ReadPresets(UserFile());
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[3].name, "Tight");
  EXPECT_EQ(saved[3].plug, "Kelvarine 5 Gate");
  ASSERT_EQ(saved[3].values.size(), 14u);
  EXPECT_EQ(saved[3].values[2], -30.0f);
  EXPECT_EQ(saved[3].values[0], Row0()[50]);
  // The section preset is in the file and in the list, not among this plug's presets.
  EXPECT_EQ(mgr->GetUserCount(), 2);
  EXPECT_EQ(mgr->SavePreset("Kelvarine 5 Gate", 95, 14, "Out of range"), 0);
}

// A quote, a control character, an empty name or a name that starts with the mark is refused with
// one message, and the file is not touched.
TEST_F(PresetMgrUserFileTest, NamesThatCannotBeStoredAreRefused) {
  auto mgr = OpenInstance();
  std::string before = ReadFileBytes(UserFile());
  for (const char* name : {"Say \"hi\"", "tab\there", "", "*starts with the mark"}) {
    SCOPED_TRACE(name);
    desktop::ClearMessageBoxes();
    EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, name), 0);
    EXPECT_EQ(desktop::MessageBoxes().size(), 1u);
    EXPECT_EQ(ReadFileBytes(UserFile()), before);
  }
}

TEST_F(PresetMgrTest, APresetReadWithATabInItsNameNeverBlocksSaving) {
  // Typed names may not hold control characters, but a file edited by hand may: such a preset
  // is read, so it must be written back with the others.
  const std::string odd = "preset name = \"Tab\there\", plug = Kelvarine 5, version = 547, numparam = 1\r\n0.5\r\n";
  WriteUserFile(odd);
  auto mgr = OpenInstance();
  EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, "New"), 1);
  auto saved = ReadPresets(UserFile());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].name, "Tab\there");
  EXPECT_EQ(saved[0].values, std::vector<float>{0.5f});
  EXPECT_EQ(saved[1].name, "New");
}

TEST_F(PresetMgrTest, HandEditedHeadersNeverBlockSavingOrDeleting) {
  // Headers the reader takes although no typed name could make them; each must be written
  // back as it was read, and must not stop the presets around it from being saved.
  const struct {
    const char* what;
    const char* header;
    const char* name;
    const char* plug;
  } cases[] = {
      {"a bare name holding quotes", "preset name = Hand \"Edited\", plug = Kelvarine 5, version = 547, numparam = 2",
       "Hand \"Edited\"", kPlug},
      {"a quoted plug holding a comma", "preset name = \"A\", plug = \"Kelvarine, 5\", version = 547, numparam = 2",
       "A", "Kelvarine, 5"},
      {"a quoted plug holding a carriage return",
       "preset name = \"A\", plug = \"Kelvarine\r5\", version = 547, numparam = 2", "A", "Kelvarine\r5"},
      {"a quoted plug with a leading blank", "preset name = \"A\", plug = \" Kelvarine 5\", version = 547, numparam = 2",
       "A", " Kelvarine 5"},
      {"a bare plug holding a quote", "preset name = \"A\", plug = Kelvarine \"5\", version = 547, numparam = 2", "A",
       "Kelvarine \"5\""},
      {"a tab in a quoted name", "preset name = \"Tab\there\", plug = Kelvarine 5, version = 547, numparam = 2",
       "Tab\there", kPlug},
  };
  // Each odd header sits between two ordinary presets, which shows both that the odd preset is
  // kept and that its neighbours still parse after the file is rewritten.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string before = PresetText({{"Before", kPlug, Values(1)}});
    const std::string after = PresetText({{"After", kPlug, Values(2)}});
    WriteUserFile(before + c.header + "\r\n0.5 -12.25\r\n" + after);
    auto mgr = NewMgr();
    ASSERT_EQ(PresetListCount(mgr->GetUserPresets()), 3);

    EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, "New"), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    auto saved = ReadPresets(UserFile());
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[1].name, c.name);
    EXPECT_EQ(saved[1].plug, c.plug);
    EXPECT_EQ(saved[1].values, (std::vector<float>{0.5f, -12.25f}));
    EXPECT_EQ(saved[3].name, "New");
    // Written in the header's own form: the file reads the same in any earlier version.
    const std::string bytes = ReadFileBytes(UserFile());
    // The header must reappear exactly as it was read, not in the form the writer gives typed
    // names.
    EXPECT_EQ(bytes.substr(before.size(), std::strlen(c.header)), c.header);

    // The odd preset is second in the list; deleting it rewrites the file without it and keeps
    // Before, After and New.
    VnPreset* odd = mgr->GetUserPresets()->head->next;
    ASSERT_STREQ(odd->name, c.name);
    EXPECT_EQ(mgr->DeleteUserPreset(odd), 1);
    std::vector<std::string> left;
    for (const PresetSpec& p : ReadPresets(UserFile())) left.push_back(p.name);
    EXPECT_EQ(left, (std::vector<std::string>{"Before", "After", "New"}));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  }
}

TEST_F(PresetMgrTest, ASavedPresetMatchesTheValuesItWasSavedFrom) {
  // Values six digits cannot carry (a frequency of 15000.37 Hz) must read back within the
  // matching tolerance, or the name of the preset just saved is not shown.
  auto mgr = OpenInstance();
  params.SetValue(2, 15000.37f);
  params.SetValue(52, -37.123457f);
  ASSERT_EQ(mgr->SavePreset(nullptr, 0, kParams, "Precise"), 1);
  ASSERT_EQ(mgr->SavePreset("Kelvarine 5 Gate", 50, 14, "Precise gate"), 1);
  auto fresh = NewMgr();
  fresh->SetFrame(&frame);
  char name[kPresetNameSize];
  EXPECT_EQ(fresh->MatchCurrentValues(name, nullptr, 0, kParams, kPlug, 0, nullptr), 1);
  EXPECT_STREQ(name, "Precise");
  EXPECT_EQ(fresh->MatchCurrentValues(name, nullptr, 0, 14, "Kelvarine 5 Gate", 50, nullptr), 1);
  EXPECT_STREQ(name, "Precise gate");
  EXPECT_EQ(ReadPresets(UserFile())[0].values[2], 15000.37f);
}

// A user file as the product writes it: whole presets and section presets.
std::string RealUserFile() {
  // Row 45 with two values changed, one of which needs more than six digits, mixed with EQ, Gate
  // and Comp1 section presets cut out of other rows at their offsets.
  const VnFactoryPreset* rows = gPlugin->desc->factoryPresets;
  auto row = [&](int r, int first = 0, int count = kParams) {
    return std::vector<float>(rows[r].values + first, rows[r].values + first + count);
  };
  std::vector<float> tweaked = row(45);
  tweaked[2] = 15000.37f;
  tweaked[60] = -23.5f;
  return PresetText({{"Kick for Dave", kPlug, row(1)},
                     {"Bass v4 mine", kPlug, tweaked},
                     {"Air", "Kelvarine 5 EQ", row(22, 0, 50)},
                     {"Tight", "Kelvarine 5 Gate", row(3, 50, 14)},
                     {"Vox - Take 3 (final)", kPlug, row(52)},
                     {"Glue", "Kelvarine 5 Comp1", row(32, 64, 14)}});
}

// Changes 1 to 3 places of text: a byte replaced, inserted or deleted, a run deleted or
// doubled. New bytes are mostly those that carry the format's structure.
std::string Mutate(std::string text, std::mt19937& random) {
  // Kind 0 replaces a byte, 1 inserts one, 2 deletes one, 3 deletes a run of up to 40 bytes, and 4
  // doubles such a run. The coin picks a structure byte two times in three. The structure index
  // stops at sizeof - 2 to skip the terminating NUL, and a run is cut at the end of the text.
  static const char kStructure[] = "\"\",,\r\n \t=;-.e0123456789ap";
  std::uniform_int_distribution<int> changes(1, 3), kind(0, 4), coin(0, 2), anyByte(0, 255), run(1, 40);
  std::uniform_int_distribution<size_t> structure(0, sizeof kStructure - 2);
  auto newByte = [&] { return coin(random) ? kStructure[structure(random)] : static_cast<char>(anyByte(random)); };
  for (int n = changes(random); n > 0 && !text.empty(); --n) {
    size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
    size_t length = std::min(static_cast<size_t>(run(random)), text.size() - at);
    switch (kind(random)) {
      case 0: text[at] = newByte(); break;
      case 1: text.insert(at, 1, newByte()); break;
      case 2: text.erase(at, 1); break;
      case 3: text.erase(at, length); break;
      default: text.insert(at, text.substr(at, length)); break;
    }
  }
  return text;
}

TEST_F(PresetMgrTest, NoMutationOfARealUserFileStopsTheUserSaving) {
  // Whatever a hand edit or a broken disk did to the file, saving a new preset works: it
  // succeeds or says what is wrong with that file, keeps every preset that could be read and
  // never makes the next save fail.
  const std::string real = RealUserFile();
  // A fixed seed makes the 1500 trials the same on every run, so a failure can be reproduced from
  // its trace.
  std::mt19937 random(20000);
  int readInPart = 0, oddHeaders = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    const std::string mutated = Mutate(real, random);
    SCOPED_TRACE(testing::PrintToString(mutated));
    std::filesystem::remove_all(MakerFolder());
    WriteUserFile(mutated);
    desktop::ClearMessageBoxes();

    // The expected list is what the reader itself gets from the mutated file; a result other than
    // 1 marks a file that was read only in part.
    VnPresetList expected;
    PresetListInit(&expected);
    FILE* file = std::fopen(UserFile().c_str(), "rb");
    const bool complete = ReadPresetFile(file, &expected) == 1;
    std::fclose(file);
    readInPart += !complete;
    // Counts presets with headers that no typed name could produce, like those in
    // HandEditedHeadersNeverBlockSavingOrDeleting.
    for (const VnPreset* p = expected.head; p; p = p->next)
      oddHeaders += std::strchr(p->name, '"') || std::strpbrk(p->plug, ",\r") || std::strchr(" \t", p->plug[0]);
    // Two fresh managers save in turn, the second reading the file the first left. The section
    // save must succeed in every trial, even when the whole save before it failed.
    const int results[] = {NewMgr()->SavePreset(nullptr, 0, kParams, "Fuzz new 1"),
                           NewMgr()->SavePreset("Kelvarine 5 Gate", 50, 14, "Fuzz new 2")};

    // Every message shown must name the user file.
    for (const std::string& text : MessageTexts()) EXPECT_NE(text.find(UserFile()), std::string::npos) << text;
    EXPECT_EQ(results[1], 1);
    if (results[0] == 1) {
      // Only a file read in part is worth telling about, and it is kept whole first.
      EXPECT_EQ(MessageTexts().size(), complete ? 0u : 1u);
      if (!complete) {
        EXPECT_EQ(ReadFileBytes(UserFile() + ".bak"), mutated);
      }
    } else {
      EXPECT_FALSE(MessageTexts().empty());
    }
    // A new instance without a host has recorded no values: both new presets hold zeros.
    if (results[0] == 1) PresetListAppend(&expected, NewPreset("Fuzz new 1", kPlug, kVersion, kParams));
    PresetListAppend(&expected, NewPreset("Fuzz new 2", "Kelvarine 5 Gate", kVersion, 14));

    VnPresetList saved;
    PresetListInit(&saved);
    file = std::fopen(UserFile().c_str(), "rb");
    EXPECT_EQ(ReadPresetFile(file, &saved), 1);
    std::fclose(file);
    const VnPreset* want = expected.head;
    const VnPreset* got = saved.head;
    for (; want && got; want = want->next, got = got->next) {
      EXPECT_STREQ(got->name, want->name);
      EXPECT_STREQ(got->plug, want->plug);
      EXPECT_EQ(got->numParams, want->numParams);
      EXPECT_EQ(got->version, want->version);
      EXPECT_TRUE(got->numParams == want->numParams && PresetValuesEqual(got, want)) << got->name;
    }
    EXPECT_EQ(PresetListCount(&saved), PresetListCount(&expected));
    ClearPresetList(&saved);
    ClearPresetList(&expected);
    // Stops at the first failing trial, so that one fault does not repeat through hundreds of
    // traces.
    if (HasFailure()) break;
  }
  // The fuzz reached both kinds of trouble.
  EXPECT_GT(readInPart, 100);
  EXPECT_GT(oddHeaders, 10);
}

TEST_F(PresetMgrTest, ALongNameIsStoredWhole) {
  // A name of exactly kPresetNameMax characters is saved and read back by a fresh manager without
  // losing a character.
  auto mgr = OpenInstance();
  std::string name(kPresetNameMax, 'x');
  name[0] = 'L';
  ASSERT_EQ(mgr->SavePreset(nullptr, 0, kParams, name.c_str()), 1);
  auto fresh = NewMgr();
  EXPECT_EQ(Names(fresh->GetUserPresets()), (std::vector<std::string>{std::string(kPlug) + ":" + name}));
}

TEST_F(PresetMgrTest, SavingKeepsPresetsAnotherInstanceSavedMeanwhile) {
  // Both managers share the user file, and first's list predates second's save, so first must
  // reread the file before writing or From second would be lost.
  auto first = OpenInstance();
  auto second = NewMgr();
  ASSERT_EQ(second->SavePreset(nullptr, 0, kParams, "From second"), 1);
  ASSERT_EQ(first->SavePreset(nullptr, 0, kParams, "From first"), 1);
  auto saved = ReadPresets(UserFile());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].name, "From second");
  EXPECT_EQ(saved[1].name, "From first");
}

TEST_F(PresetMgrUserFileTest, DeletingRewritesTheFile) {
  // Mine is the third preset read. Deleting it rewrites the file with two presets left and drops
  // the user count to 1, since only Crunch remains under kPlug. A preset that is not in the list
  // is refused with 0.
  auto mgr = OpenInstance();
  VnPreset* mine = mgr->GetUserPresets()->head->next->next;
  ASSERT_STREQ(mine->name, "Mine");
  EXPECT_EQ(mgr->DeleteUserPreset(mine), 1);
  EXPECT_EQ(ReadPresets(UserFile()).size(), 2u);
  EXPECT_EQ(mgr->GetUserCount(), 1);
  VnPreset stranger{};
  EXPECT_EQ(mgr->DeleteUserPreset(&stranger), 0);
}

TEST_F(PresetMgrUserFileTest, DeletingKeepsPresetsAnotherInstanceSavedMeanwhile) {
  // first deletes after second has added a preset. The rewritten file and first's own list both
  // keep From second, which then counts toward GetUserCount.
  auto first = OpenInstance();
  auto second = NewMgr();
  ASSERT_EQ(second->SavePreset(nullptr, 0, kParams, "From second"), 1);
  VnPreset* mine = first->GetUserPresets()->head->next->next;
  ASSERT_STREQ(mine->name, "Mine");
  EXPECT_EQ(first->DeleteUserPreset(mine), 1);
  std::vector<std::string> names;
  for (const PresetSpec& p : ReadPresets(UserFile())) names.push_back(p.plug + ":" + p.name);
  EXPECT_EQ(names, (std::vector<std::string>{std::string(kPlug) + ":Crunch", "Kelvarine 5 EQ:Crunch",
                                             std::string(kPlug) + ":From second"}));
  EXPECT_EQ(Names(first->GetUserPresets()), names);
  EXPECT_EQ(first->GetUserCount(), 2);
}

// --- Reset ---

TEST_F(PresetMgrUserFileTest, ResetDeletesEveryUserPresetOnlyOnYes) {
  // The confirmation box is shown each time and the call returns 1 whatever the answer, but only
  // IDYES empties the file and the list.
  struct Case {
    int answer;
    size_t presetsLeft;
  };
  for (Case c : {Case{IDNO, 3}, Case{IDCANCEL, 3}, Case{IDYES, 0}}) {
    SCOPED_TRACE(c.answer);
    auto mgr = OpenInstance();
    desktop::ClearMessageBoxes();
    desktop::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(mgr->ResetUserPresets(), 1);
    ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
    EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Reset Presets");
    EXPECT_EQ(desktop::MessageBoxes()[0].text, "Delete all user presets?");
    EXPECT_EQ(desktop::MessageBoxes()[0].flags & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(ReadPresets(UserFile()).size(), c.presetsLeft);
    EXPECT_EQ(static_cast<size_t>(PresetListCount(mgr->GetUserPresets())), c.presetsLeft);
  }
}

// --- A user file that could not be read or written ---

TEST_F(PresetMgrUserFileTest, AReadOnlyUserFileIsReadAndNeverWritten) {
  // With the file at mode 0444, all three presets are still read, but a save fails with a message
  // naming the file and leaves the file and the list as they were; the mode is restored at the
  // end.
  std::string before = ReadFileBytes(UserFile());
  ASSERT_EQ(chmod(UserFile().c_str(), 0444), 0);
  auto mgr = OpenInstance();
  EXPECT_EQ(PresetListCount(mgr->GetUserPresets()), 3);
  EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, "New"), 0);
  ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_NE(desktop::MessageBoxes()[0].text.find(UserFile()), std::string::npos);
  EXPECT_EQ(ReadFileBytes(UserFile()), before);
  EXPECT_EQ(PresetListCount(mgr->GetUserPresets()), 3);
  chmod(UserFile().c_str(), 0644);
}

// Two ways a file reads only in part: cut off inside the last preset, or broken in the middle,
// which loses everything after the error too. Loading says nothing. The first save copies the
// original bytes to .bak, names both files in one message, and rewrites the file with the readable
// presets plus the new one.
TEST_F(PresetMgrTest, AUserFileReadOnlyInPartIsKeptBeforeItIsRewritten) {
  std::string good = PresetText({{"One", kPlug, Values(1)}, {"Two", kPlug, Values(2)}});
  std::string third = PresetText({{"Three", kPlug, Values(3)}});
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> readable;
  };
  const Case cases[] = {
      {"truncated in the last preset's values", good + third.substr(0, third.size() / 2),
       {"Kelvarine 5:One", "Kelvarine 5:Two"}},
      {"a syntax error in the middle", PresetText({{"One", kPlug, Values(1)}}) + "this is no preset\r\n" +
                                           PresetText({{"Two", kPlug, Values(2)}}),
       {"Kelvarine 5:One"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    WriteUserFile(c.bytes);
    auto mgr = OpenInstance();
    EXPECT_EQ(Names(mgr->GetUserPresets()), c.readable);
    EXPECT_TRUE(desktop::MessageBoxes().empty());

    ASSERT_EQ(mgr->SavePreset(nullptr, 0, kParams, "New"), 1);
    EXPECT_EQ(ReadFileBytes(UserFile() + ".bak"), c.bytes);
    ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
    const std::string& told = desktop::MessageBoxes()[0].text;
    EXPECT_NE(told.find(UserFile()), std::string::npos);
    EXPECT_NE(told.find(UserFile() + ".bak"), std::string::npos);
    auto expected = c.readable;
    expected.push_back("Kelvarine 5:New");
    EXPECT_EQ(Names(mgr->GetUserPresets()), expected);

    // The rewritten file reads completely: a later save makes no further copy.
    ASSERT_EQ(mgr->SavePreset(nullptr, 0, kParams, "Newer"), 1);
    EXPECT_EQ(desktop::MessageBoxes().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(UserFile() + ".bak2"));
    std::filesystem::remove_all(MakerFolder());
  }
}

// With a .bak already present, the new copy goes to .bak2, and the older .bak keeps its bytes.
TEST_F(PresetMgrTest, AnEarlierBackupIsNeverOverwritten) {
  WriteUserFile(PresetText({{"One", kPlug, Values(1)}}) + "garbage\r\n");
  ASSERT_TRUE(WriteFileBytes(UserFile() + ".bak", "older backup"));
  auto mgr = OpenInstance();
  ASSERT_EQ(mgr->SavePreset(nullptr, 0, kParams, "New"), 1);
  EXPECT_EQ(ReadFileBytes(UserFile() + ".bak"), "older backup");
  EXPECT_EQ(ReadPresets(UserFile() + ".bak2").size(), 1u);
}

// A file-size limit makes the write fail part of the way through, as a full disk would.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored so that going over the limit makes the write fail with an error instead of
  // ending the test process; the previous limit and handler are kept for the destructor.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and signal handler.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// Forty presets make a file large enough that a limit of half its size stops the rewrite midway.
// The save returns 0 with a message naming the file; the old file and the list in memory keep all
// 40, and no .tmp file is left behind.
TEST_F(PresetMgrTest, AWriteThatFailsHalfwayLeavesTheOldFileIntact) {
  std::vector<PresetSpec> many;
  for (int i = 0; i < 40; ++i) many.push_back({"Preset " + std::to_string(i), kPlug, Values(static_cast<float>(i))});
  std::string before = PresetText(many);
  WriteUserFile(before);
  auto mgr = OpenInstance();
  int saved;
  {
    // The limit ends with this block, before the checks below read any files.
    FileSizeLimit limit(before.size() / 2);
    saved = mgr->SavePreset(nullptr, 0, kParams, "New");
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(ReadFileBytes(UserFile()), before);
  EXPECT_FALSE(std::filesystem::exists(UserFile() + ".tmp"));
  ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_NE(desktop::MessageBoxes()[0].text.find(UserFile()), std::string::npos);
  EXPECT_EQ(PresetListCount(mgr->GetUserPresets()), 40);
}

// --- Save As ---

class PresetMgrDialogTest : public PresetMgrTest {
 protected:
  // Registers the dialog templates that Save As needs with the module instance.
  void SetUp() override {
    PresetMgrTest::SetUp();
    KvRegisterDialogResources(gModuleInstance);
  }
};

// The dialog is owned by the editor window, opens with the name field focused, and is centred on
// the 1920 x 1080 test screen at 960, 540. The value set through the parameter interface is what
// gets saved.
TEST_F(PresetMgrDialogTest, SaveAsAsksForTheNameOverTheEditorWindow) {
  auto mgr = OpenInstance();
  HWND editor = desktop::CreateHostWindow(783, 465);
  frame.Open(editor, &params, &host);
  params.SetValue(4, 9.0f);
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("Bright*").Press(IDOK));
  EXPECT_EQ(mgr->SavePresetAs(nullptr, 0, kParams), 1);

  ASSERT_EQ(desktop::Dialogs().size(), 1u);
  const desktop::DialogRecord& shown = desktop::Dialogs()[0];
  EXPECT_EQ(shown.caption, "Save Preset As...");
  EXPECT_EQ(shown.owner, editor);
  EXPECT_EQ(shown.focusIdAtOpen, IDC_PRESET_NAME);
  // Centred on the 1920 x 1080 screen.
  EXPECT_NEAR((shown.windowRect.left + shown.windowRect.right) / 2, 960, 1);
  EXPECT_NEAR((shown.windowRect.top + shown.windowRect.bottom) / 2, 540, 1);
  // The typed name is kept whole, mark and all.
  auto saved = ReadPresets(UserFile());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "Bright*");
  EXPECT_EQ(saved[0].values[4], 9.0f);
  EXPECT_STREQ(mgr->GetCurrentName(), "Bright*");
}

// The 300 typed characters cycle through the alphabet, so any cut point is visible. They are saved
// as their first kPresetNameMax characters, under the EQ section plug with its 50 values.
TEST_F(PresetMgrDialogTest, SaveAsTakesAtMost255Characters) {
  auto mgr = OpenInstance();
  std::string typed(300, 'a');
  for (size_t i = 0; i < typed.size(); ++i) typed[i] = static_cast<char>('a' + i % 26);
  desktop::QueueDialogAnswer(desktop::DialogAnswer().SetText(IDC_PRESET_NAME, typed).Press(IDOK));
  ASSERT_EQ(mgr->SavePresetAs("Kelvarine 5 EQ", 0, 50), 1);
  auto saved = ReadPresets(UserFile());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, typed.substr(0, kPresetNameMax));
  EXPECT_EQ(saved[0].plug, "Kelvarine 5 EQ");
  EXPECT_EQ(saved[0].values.size(), 50u);
}

// A cancelled dialog and an empty name both save nothing without a message; a name with a quote is
// refused with one. All three showed the dialog, and with no frame none is shown, so the count
// stays at 3.
TEST_F(PresetMgrDialogTest, SaveAsSavesNothingWhenCancelledEmptyOrRefused) {
  auto mgr = OpenInstance();
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("Never").Press(IDCANCEL));
  EXPECT_EQ(mgr->SavePresetAs(nullptr, 0, kParams), 0);
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Press(IDOK));
  EXPECT_EQ(mgr->SavePresetAs(nullptr, 0, kParams), 0);
  EXPECT_TRUE(desktop::MessageBoxes().empty());
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("12\" inch").Press(IDOK));
  EXPECT_EQ(mgr->SavePresetAs(nullptr, 0, kParams), 0);
  EXPECT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_EQ(ReadFileBytes(UserFile()), "");
  // Without the editor there is no dialog at all.
  mgr->SetFrame(nullptr);
  EXPECT_EQ(mgr->SavePresetAs(nullptr, 0, kParams), 0);
  EXPECT_EQ(desktop::Dialogs().size(), 3u);
}

// --- Import and export ---

// A preset of the previous product: ten EQ bands, a gate and one compressor.
PresetSpec LegacyPreset(const char* name) {
  // kLegacyMinParams values cycling from 0 to 4, under the legacy plug name.
  std::vector<float> values(kLegacyMinParams);
  for (int i = 0; i < kLegacyMinParams; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i % 5);
  return {name, kLegacyPlugName, values};
}

// Converts through ConvertLegacyPreset, frees both presets and returns the values the converted
// one held.
std::vector<float> Converted(const PresetSpec& legacy) {
  VnPreset* old = NewPreset(legacy.name.c_str(), legacy.plug.c_str(), 1, static_cast<int>(legacy.values.size()));
  std::copy(legacy.values.begin(), legacy.values.end(), old->values);
  VnPreset* converted = ConvertLegacyPreset(old);
  std::vector<float> values(converted->values, converted->values + converted->numParams);
  DeletePreset(old);
  DeletePreset(converted);
  return values;
}

class PresetMgrImportTest : public PresetMgrUserFileTest {
 protected:
  // The import file holds a whole Crunch that clashes with the user file's, a legacy preset and a
  // Gate section preset.
  std::string ImportFile() {
    std::string path = root_.path() + "/import.txt";
    WriteFileBytes(path, PresetText({{"Crunch", kPlug, Values(7)}, LegacyPreset("Old Vocal"),
                                     {"Fresh", "Kelvarine 5 Gate", Values(8, 14)}}));
    return path;
  }
};

// IDYES replaces the user presets with the file's. IDNO merges: the imported whole Crunch replaces
// the user one of that name and plug and lands at the end, while the EQ Crunch stays. Either way
// the legacy preset arrives converted, once, under kPlug.
TEST_F(PresetMgrImportTest, ImportReplacesOrMergesAndConvertsLegacyPresets) {
  struct Case {
    int answer;
    std::vector<std::string> names;  // plug:name in file order afterwards
  };
  const Case cases[] = {
      {IDYES, {"Kelvarine 5:Crunch", "Kelvarine 5:Old Vocal", "Kelvarine 5 Gate:Fresh"}},
      {IDNO,
       {"Kelvarine 5 EQ:Crunch", "Kelvarine 5:Mine", "Kelvarine 5:Crunch", "Kelvarine 5:Old Vocal",
        "Kelvarine 5 Gate:Fresh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "replace" : "merge");
    TearDown();
    SetUp();
    auto mgr = OpenInstance();
    std::string path = ImportFile();
    desktop::QueueMessageBoxAnswer(c.answer);
    desktop::QueueFileDialogAnswer(path);
    EXPECT_EQ(mgr->ImportPresets(), 1);

    ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
    EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Import Presets");
    EXPECT_EQ(desktop::MessageBoxes()[0].text, "Replace existing user presets (Clicking No will Merge)?");
    ASSERT_EQ(desktop::FileDialogs().size(), 1u);
    const desktop::FileDialogRecord& asked = desktop::FileDialogs()[0];
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.owner, nullptr);
    EXPECT_EQ(asked.filters, (std::vector<std::pair<std::string, std::string>>{{"txt files (*.txt)", "*.txt"}}));
    EXPECT_EQ(asked.defaultExtension, "txt");
    EXPECT_EQ(asked.bufferSize, 256u);
    // Only these flags are required; others may be set too.
    EXPECT_EQ(asked.flags & (OFN_LONGNAMES | OFN_EXPLORER | OFN_HIDEREADONLY),
              static_cast<DWORD>(OFN_LONGNAMES | OFN_EXPLORER | OFN_HIDEREADONLY));

    auto saved = ReadPresets(UserFile());
    std::vector<std::string> names;
    for (const auto& p : saved) names.push_back(p.plug + ":" + p.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(Names(mgr->GetUserPresets()), c.names);
    int convertedCount = 0;
    for (const auto& p : saved) {
      if (p.name != "Old Vocal") continue;
      ++convertedCount;
      EXPECT_EQ(p.values, Converted(LegacyPreset("Old Vocal")));
    }
    EXPECT_EQ(convertedCount, 1);
    std::filesystem::remove_all(MakerFolder());
  }
}

// A missing, empty or unreadable import file returns 0 after a second message naming the path.
// Neither the user file nor the list changes, even though IDYES asked for a replace.
TEST_F(PresetMgrImportTest, AnImportThatReadNothingChangesNothing) {
  auto mgr = OpenInstance();
  std::string before = ReadFileBytes(UserFile());
  struct Case {
    const char* name;
    const char* bytes;  // null: no such file
  };
  for (Case c : {Case{"missing", nullptr}, Case{"empty", ""}, Case{"not presets", "hello world\r\n"}}) {
    SCOPED_TRACE(c.name);
    std::string path = root_.path() + "/nothing.txt";
    std::filesystem::remove(path);
    if (c.bytes) WriteFileBytes(path, c.bytes);
    desktop::ClearMessageBoxes();
    desktop::QueueMessageBoxAnswer(IDYES);
    desktop::QueueFileDialogAnswer(path);
    EXPECT_EQ(mgr->ImportPresets(), 0);
    ASSERT_EQ(desktop::MessageBoxes().size(), 2u);
    EXPECT_NE(desktop::MessageBoxes()[1].text.find(path), std::string::npos);
    EXPECT_EQ(ReadFileBytes(UserFile()), before);
    EXPECT_EQ(PresetListCount(mgr->GetUserPresets()), 3);
  }
}

// Cancelling the question returns 1 and shows no file dialog; cancelling the file dialog returns
// 0; the user file stays as it was.
TEST_F(PresetMgrImportTest, CancellingImportChangesNothing) {
  auto mgr = OpenInstance();
  std::string before = ReadFileBytes(UserFile());
  desktop::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(mgr->ImportPresets(), 1);
  EXPECT_TRUE(desktop::FileDialogs().empty());
  desktop::QueueMessageBoxAnswer(IDNO);
  desktop::QueueFileDialogCancel();
  EXPECT_EQ(mgr->ImportPresets(), 0);
  EXPECT_EQ(ReadFileBytes(UserFile()), before);
}

// IDNO asks for a new file through a save dialog with an overwrite prompt; the export is byte for
// byte the user file.
TEST_F(PresetMgrImportTest, ExportToANewFileWritesEveryUserPreset) {
  auto mgr = OpenInstance();
  std::string path = root_.path() + "/export";  // the dialog adds ".txt"
  desktop::QueueMessageBoxAnswer(IDNO);
  desktop::QueueFileDialogAnswer(path);
  EXPECT_EQ(mgr->ExportPresets(), 1);
  EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Export Presets");
  EXPECT_EQ(desktop::MessageBoxes()[0].text, "Append to existing export file (Clicking No will create new file)?");
  ASSERT_EQ(desktop::FileDialogs().size(), 1u);
  EXPECT_TRUE(desktop::FileDialogs()[0].save);
  EXPECT_TRUE(desktop::FileDialogs()[0].flags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(ReadFileBytes(path + ".txt"), ReadFileBytes(UserFile()));
}

// IDYES opens an existing file. Its own presets come first and the user presets follow, and the
// file's Mine gives way to this instance's Mine, whose values are row 0.
TEST_F(PresetMgrImportTest, ExportAppendsToAnExistingFile) {
  auto mgr = OpenInstance();
  std::string path = root_.path() + "/shared.txt";
  WriteFileBytes(path, PresetText({{"Theirs", kPlug, Values(9)}, {"Mine", kPlug, Values(10)}}));
  desktop::QueueMessageBoxAnswer(IDYES);
  desktop::QueueFileDialogAnswer(path);
  EXPECT_EQ(mgr->ExportPresets(), 1);
  EXPECT_FALSE(desktop::FileDialogs()[0].save);
  EXPECT_TRUE(desktop::FileDialogs()[0].flags & OFN_FILEMUSTEXIST);
  auto exported = ReadPresets(path);
  std::vector<std::string> names;
  for (const auto& p : exported) names.push_back(p.plug + ":" + p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Kelvarine 5:Theirs", "Kelvarine 5:Crunch", "Kelvarine 5 EQ:Crunch",
                                             "Kelvarine 5:Mine"}));
  EXPECT_EQ(exported[3].values, Row0());  // this instance's "Mine" replaced the file's
}

// The target reads only in part, so its bytes go to .bak first and a second message names that
// copy. The rewrite holds Theirs and the three user presets, and Lost?, which came after the
// garbage, is gone.
TEST_F(PresetMgrImportTest, ExportIntoAFileReadOnlyInPartKeepsItsRest) {
  auto mgr = OpenInstance();
  std::string path = root_.path() + "/shared.txt";
  std::string bytes =
      PresetText({{"Theirs", kPlug, Values(9)}}) + "garbage\r\n" + PresetText({{"Lost?", kPlug, Values(1)}});
  WriteFileBytes(path, bytes);
  desktop::QueueMessageBoxAnswer(IDYES);
  desktop::QueueFileDialogAnswer(path);
  EXPECT_EQ(mgr->ExportPresets(), 1);
  EXPECT_EQ(ReadFileBytes(path + ".bak"), bytes);
  EXPECT_EQ(ReadPresets(path).size(), 4u);
  ASSERT_EQ(desktop::MessageBoxes().size(), 2u);
  EXPECT_NE(desktop::MessageBoxes()[1].text.find(path + ".bak"), std::string::npos);
}

// Choosing the user file itself as a new export target still keeps its partly readable bytes in
// .bak before they are replaced.
TEST_F(PresetMgrImportTest, ExportingOverTheUserFileReadOnlyInPartKeepsItsRest) {
  std::string bytes = PresetText({{"One", kPlug, Values(1)}}) + "garbage\r\n";
  WriteUserFile(bytes);
  auto mgr = OpenInstance();
  desktop::QueueMessageBoxAnswer(IDNO);
  desktop::QueueFileDialogAnswer(UserFile());
  EXPECT_EQ(mgr->ExportPresets(), 1);
  EXPECT_EQ(ReadFileBytes(UserFile() + ".bak"), bytes);
}

// IDCANCEL returns 1 without a file dialog; cancelling the file dialog returns 0.
TEST_F(PresetMgrImportTest, CancellingExportWritesNothing) {
  auto mgr = OpenInstance();
  desktop::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(mgr->ExportPresets(), 1);
  desktop::QueueMessageBoxAnswer(IDYES);
  desktop::QueueFileDialogCancel();
  EXPECT_EQ(mgr->ExportPresets(), 0);
  EXPECT_EQ(desktop::FileDialogs().size(), 1u);
}

}  // namespace

// Save with a null name takes the current name as set, quote included, and writes one whole preset
// in place of the hand-edited one; only typed names pass through the check that refuses quotes.
TEST_F(PresetMgrTest, SavingTheCurrentPresetKeepsAHandEditedName) {
  // "Save" writes the preset under the name it already has, which is not typed: a name read
  // from a file edited by hand may hold a quote and must still save.
  const std::string odd = "preset name = Hand \"Edited\", plug = Kelvarine 5, version = 547, numparam = 1\r\n0.5\r\n";
  WriteUserFile(odd);
  auto mgr = OpenInstance();
  mgr->SetCurrentNameQuiet("Hand \"Edited\"");
  EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, nullptr), 1);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  auto saved = ReadPresets(UserFile());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "Hand \"Edited\"");
  EXPECT_EQ(saved[0].values.size(), static_cast<size_t>(kParams));
  // A typed name with the same text is still refused.
  EXPECT_EQ(mgr->SavePreset(nullptr, 0, kParams, "Typed \"Name\""), 0);
}
