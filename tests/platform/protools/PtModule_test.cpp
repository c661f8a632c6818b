// The group, effect types, the module entry points and DigiExt.
#include <gtest/gtest.h>

#include <vector>

#include "platform/protools/CEffectGroup.h"
#include "platform/protools/CEffectType.h"
#include "platform/protools/DigiExt.h"
#include "platform/protools/entry/PtModuleEntry.h"
#include "platform/protools/protools_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/platform/protools/LoggingProcess.h"

namespace {

// Counters and the failure switch shared by TestGroup, the factory below and the tests.
// PtModuleTest::SetUp zeroes them before each test, so counts such as gGroupsMade == 2 hold within
// one test.
int gGroupsMade = 0;
int gGroupsDeleted = 0;
int gTypesDefined = 0;
bool gFactoryFails = false;
// The handles the plug-in's start-up was given, in order.
std::vector<HINSTANCE> gModulesOpened;

// Its constructor and destructor bump the global counters, so a test can see when the module makes
// or deletes its group.
class TestGroup : public CEffectGroup {
 public:
  TestGroup() { ++gGroupsMade; }
  ~TestGroup() override { ++gGroupsDeleted; }
  // Adds one real-time type whose instances get a LoggingProcess. The counter shows how often the
  // module asks for types: once per group, even when NewPlugIn is called twice.
  void DefineEffectTypes() override {
    ++gTypesDefined;
    auto* type = new CEffectTypeRTAS(PtFourCharCode("tstR"), PtFourCharCode("test"), 3);
    type->SetProcessCreator(NewLoggingProcess, nullptr);
    AddEffectType(type);
  }
};

}  // namespace

// The module's group factory and start-up, as a plug-in defines them.
CEffectGroup* NewTemplateGroup() { return gFactoryFails ? nullptr : new TestGroup(); }
// Records each handle it is given, so a test can check that the open passed the handle through
// before any group was asked for.
void OpenTemplateModule(HINSTANCE module) { gModulesOpened.push_back(module); }

namespace {

class PtModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gGroupsMade = gGroupsDeleted = gTypesDefined = 0;
    gFactoryFails = false;
    gModulesOpened.clear();
  }
};

TEST_F(PtModuleTest, AnEffectTypeKeepsWhatThePlugInDefines) {
  CEffectTypeAS type(PtFourCharCode("vnAD"), PtFourCharCode("kvl5"), 0);
  type.SetName("Kelvarine 5 Mono to Stereo");
  type.SetProperty(-1, 6);
  type.SetProperty(4, 9);
  type.AddOption(8);
  type.AddOption(48);
  type.DefineStemFormats(0, 1, 0);
  type.SetPageTableName("Kelvarine 5PageTables");
  EXPECT_EQ(type.GetKind(), kPtAudioSuite);
  EXPECT_EQ(CEffectTypeRTAS(1, 2, 3).GetKind(), kPtRealTime);
  // The four characters are packed first-in-highest: 'v' lands in the top byte and 'D' in the
  // lowest.
  EXPECT_EQ(type.GetTypeId(), 'v' << 24 | 'n' << 16 | 'A' << 8 | 'D');
  EXPECT_EQ(type.GetProductId(), PtFourCharCode("kvl5"));
  EXPECT_EQ(type.GetCategory(), 0);
  EXPECT_STREQ(type.GetName(), "Kelvarine 5 Mono to Stereo");
  EXPECT_EQ(type.GetProperty(-1), 6);
  // Only the property set at -1 reads back; the test expects the value set at index 4 to read as
  // 0.
  EXPECT_EQ(type.GetProperty(4), 0);
  EXPECT_EQ(type.GetOptions(), (std::set<int>{8, 48}));
  // Stem format 0 gives one input and format 1 gives two outputs.
  EXPECT_EQ(type.GetNumInputs(), 1);
  EXPECT_EQ(type.GetNumOutputs(), 2);
  EXPECT_STREQ(type.GetPageTableName(), "Kelvarine 5PageTables");
}

TEST_F(PtModuleTest, TheModuleMakesItsGroupOnceBetweenOpenAndLastClose) {
  HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1234);
  EXPECT_EQ(NewPlugIn(), nullptr);  // not open
  ASSERT_EQ(WinPlugInOpen(module), 1);
  // The plug-in learns its module's handle from the open, before it is asked for anything.
  EXPECT_EQ(gModulesOpened, std::vector<HINSTANCE>{module});
  CEffectGroup* group = NewPlugIn();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(NewPlugIn(), group);
  EXPECT_EQ(gTypesDefined, 1);
  ASSERT_EQ(group->GetNumEffectTypes(), 1);
  EXPECT_EQ(group->GetEffectType(0)->GetTypeId(), PtFourCharCode("tstR"));
  EXPECT_EQ(group->GetEffectType(1), nullptr);

  // Opens nest. The first close leaves the group alive, only the matching last close deletes it,
  // and a close beyond that answers 0.
  ASSERT_EQ(WinPlugInOpen(module), 1);
  EXPECT_EQ(WinPlugInClose(module), 1);
  EXPECT_EQ(gGroupsDeleted, 0);
  EXPECT_EQ(WinPlugInClose(module), 1);
  EXPECT_EQ(gGroupsDeleted, 1);
  EXPECT_EQ(WinPlugInClose(module), 0);

  // The routine descriptor gives the same entries.
  const PtRoutineDescriptor* routines = _PI_GetRoutineDescriptor();
  ASSERT_NE(routines, nullptr);
  // Opening again after the last close makes a fresh group, so two groups are made in this test.
  EXPECT_EQ(routines->open(module), 1);
  EXPECT_NE(routines->newPlugIn(), nullptr);
  EXPECT_EQ(gGroupsMade, 2);
  EXPECT_EQ(routines->close(module), 1);
  EXPECT_EQ(gGroupsDeleted, 2);
}

TEST_F(PtModuleTest, AFailedFactoryOffersNoGroup) {
  // A null from the factory is not kept: the next NewPlugIn asks the factory again and gets a
  // group.
  gFactoryFails = true;
  ASSERT_EQ(WinPlugInOpen(nullptr), 1);
  EXPECT_EQ(NewPlugIn(), nullptr);
  gFactoryFails = false;
  EXPECT_NE(NewPlugIn(), nullptr);  // asked again, made now
  EXPECT_EQ(WinPlugInClose(nullptr), 1);
}

TEST_F(PtModuleTest, TheGroupKeepsWhatThePlugInSays) {
  TestGroup group;
  group.DefineManufacturerNamesAndID("Vornhelm, Inc.\nvorn\n", PtFourCharCode("Vorn"));
  group.DefinePlugInNamesAndVersion("Kelvarine 5 Plug-In\nKelvarine 5\nKelv", 1);
  group.AddGestalt(14);
  group.AddGestalt(25);
  group.SetLibrarySwitch(1);
  // A null type is not added, so the count stays 0.
  group.AddEffectType(nullptr);
  EXPECT_STREQ(group.GetManufacturerNames(), "Vornhelm, Inc.\nvorn\n");
  EXPECT_EQ(group.GetManufacturerId(), PtFourCharCode("Vorn"));
  EXPECT_STREQ(group.GetPlugInNames(), "Kelvarine 5 Plug-In\nKelvarine 5\nKelv");
  EXPECT_EQ(group.GetPlugInFlag(), 1);
  EXPECT_EQ(group.GetGestalts(), (std::set<int>{14, 25}));
  EXPECT_EQ(group.GetLibrarySwitch(), 1);
  EXPECT_EQ(group.GetNumEffectTypes(), 0);
}

TEST_F(PtModuleTest, DigiExtTurnsTheHostsWindowReferenceIntoItsWindow) {
  // Clears the simulated desktop so no window or reference from another test is known; the test
  // clears it again at its end.
  desktop::Reset();
  // Neither 0 nor a reference that was never issued maps to a window.
  EXPECT_EQ(DigiExtOrdinal7(0), nullptr);
  EXPECT_EQ(DigiExtOrdinal7(12345), nullptr);

  CEffectTypeRTAS type(PtFourCharCode("tstR"), PtFourCharCode("test"), 3);
  type.SetProcessCreator(NewLoggingProcess, nullptr);
  auto instance = ptsim::Instance::Create(type);
  ASSERT_TRUE(instance);
  const PtWindowRef ref = instance->OpenPlugInWindow(783, 497);
  ASSERT_NE(ref, 0);
  // Opening while the window is open hands back the same reference, not a second window.
  EXPECT_EQ(instance->OpenPlugInWindow(783, 497), ref);
  HWND window = DigiExtOrdinal7(ref);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, instance->PlugInWindow());
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right - client.left, 783);
  EXPECT_EQ(client.bottom - client.top, 497);

  // Closing destroys the window and retires its reference.
  instance->ClosePlugInWindow();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(DigiExtOrdinal7(ref), nullptr);
  // A new window gets a new reference; the old one stays dead.
  const PtWindowRef again = instance->OpenPlugInWindow(100, 100);
  EXPECT_NE(again, ref);
  EXPECT_EQ(DigiExtOrdinal7(ref), nullptr);
  // Destroying the instance also takes down its still-open window, so the second reference dies
  // too.
  instance.reset();
  EXPECT_EQ(DigiExtOrdinal7(again), nullptr);
  desktop::Reset();
}

}  // namespace
