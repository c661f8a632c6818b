/*
 * Tests ShowAboutBox as a modal dialog on the fake desktop: each test queues an answer, shows the
 * box from a host frame, then inspects the recorded dialog, its items as they stood when it
 * opened, and any shell launches. Cases clear the dialog and shell records first, so index 0 is
 * always the box just shown. The manual test also checks that the box leaves no file dialog and no
 * registry key open.
 */
#include "editor/CwAboutBox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <regex>
#include <string>

#include "common/util/VnGlobals.h"
#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "resources/KvDialogResources.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/TestDesktop.h"

namespace {

class AboutBoxTest : public DesktopTest {
 protected:
  // Registers the dialog templates so the IDD_ABOUTBOX template can be found.
  void SetUp() override {
    DesktopTest::SetUp();
    KvRegisterDialogResources(nullptr);
  }

  // An editor as a shell shows it, with no views of its own.
  EditorTestHost::Options Under(int hostKind) {
    EditorTestHost::Options options;
    options.hostKind = hostKind;
    return options;
  }
  static CwFrame* NewFrame() {
    CwRect rect{0, 0, 300, 200};
    return new CwFrame(&rect);
  }

  // Writes a minimal PDF header so the manual path names a real file in the test root.
  std::string Manual() {
    std::string path = root_.File("Kelvarine 5 Manual.pdf");
    WriteFileBytes(path, "%PDF-1.4\n");
    return path;
  }

  // Searches the items recorded when the dialog opened; returns null for an absent id, so callers
  // assert before dereferencing.
  const desktop::DialogItemRecord* Item(const desktop::DialogRecord& r, int id) {
    for (const auto& item : r.itemsAtOpen)
      if (item.id == id) return &item;
    return nullptr;
  }
};

TEST_F(AboutBoxTest, NamesProductVersionHostAndBuildDateUnderEveryHost) {
  struct Case {
    int hostKind;
    const char* versionLine;
  };
  const Case cases[] = {
      {kHostVst, "Kelvarine 5 v5.47 VST (32 bit)"},
      {kHostDirectX, "Kelvarine 5 v5.47 DirectX (32 bit)"},
      {kHostProTools, "Kelvarine 5 v5.47 RTAS (32 bit)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.versionLine);
    desktop::ClearDialogs();
    EditorTestHost host(NewFrame(), Under(c.hostKind));
    // Queued before ShowAboutBox, because the modal loop consumes the answer while the box is
    // open.
    desktop::QueueDialogAnswer(desktop::DialogAnswer().Press(IDOK));
    ShowAboutBox(host.frame());

    ASSERT_EQ(desktop::Dialogs().size(), 1u);
    const desktop::DialogRecord& box = desktop::Dialogs()[0];
    EXPECT_EQ(box.templateId, IDD_ABOUTBOX);
    EXPECT_EQ(box.owner, host.window());
    EXPECT_EQ(box.caption, "About Kelvarine 5");
    EXPECT_EQ(box.result, IDOK);
    const auto* version = Item(box, IDC_ABOUT_VERSION);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text, c.versionLine);
    const auto* date = Item(box, IDC_ABOUT_BUILD_DATE);
    ASSERT_NE(date, nullptr);
    // The day field is two characters, a single-digit day padded with a leading space.
    EXPECT_TRUE(std::regex_match(date->text, std::regex("Build date: (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                        "[ 123][0-9] [0-9]{4}")))
        << date->text;
    // Centred on the 1920 x 1080 screen.
    EXPECT_NEAR((box.windowRect.left + box.windowRect.right) / 2, 960, 1);
    // A tolerance of 1 allows for integer halving of an odd width or height.
    EXPECT_NEAR((box.windowRect.top + box.windowRect.bottom) / 2, 540, 1);
  }
}

// A host running with a decimal comma still sees the version with a point.
TEST_F(AboutBoxTest, TheVersionKeepsItsPointUnderACommaLocale) {
  const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // setlocale returns null when the locale is not installed, so the test is skipped.
  if (!comma) GTEST_SKIP() << "no comma locale installed";
  EditorTestHost host(NewFrame());
  ShowAboutBox(host.frame());
  // Restored before any assertion, so a failing ASSERT cannot leave the comma locale in place for
  // later tests.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(desktop::Dialogs().size(), 1u);
  EXPECT_EQ(Item(desktop::Dialogs()[0], IDC_ABOUT_VERSION)->text, "Kelvarine 5 v5.47 VST (32 bit)");
}

TEST_F(AboutBoxTest, OnlyTheUserManualButtonOpensTheManualAndOnlyOnceTheBoxIsGone) {
  // The manual path goes under the settings key; a return of 1 is taken as success.
  ASSERT_EQ(WriteRegistryString(gKelvarineInfo.settingsKey, "ManualPath", Manual().c_str()), 1);
  struct Case {
    const char* how;
    desktop::DialogAnswer answer;
    INT_PTR result;
    bool opensManual;
  };
  // Only the manual button ends the box with its own id and launches the manual; the Call step
  // runs while the box is still open and checks that nothing has been launched yet.
  const Case cases[] = {
      {"OK", desktop::DialogAnswer().Press(IDOK), IDOK, false},
      {"Escape", desktop::DialogAnswer().Key(VK_ESCAPE), IDCANCEL, false},
      {"close box", desktop::DialogAnswer(), IDCANCEL, false},
      {"User Manual",
       desktop::DialogAnswer()
           .Call([](HWND) { EXPECT_TRUE(desktop::ShellExecutes().empty()) << "opened while the box is open"; })
           .Press(IDC_ABOUT_MANUAL),
       IDC_ABOUT_MANUAL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    desktop::ClearDialogs();
    desktop::ClearShellRecords();
    EditorTestHost host(NewFrame());
    desktop::QueueDialogAnswer(c.answer);
    ShowAboutBox(host.frame());
    ASSERT_EQ(desktop::Dialogs().size(), 1u);
    EXPECT_EQ(desktop::Dialogs()[0].result, c.result);
    // An empty list means the box accepted every queued step of the answer.
    EXPECT_TRUE(desktop::Dialogs()[0].refusedSteps.empty());
    EXPECT_EQ(desktop::ShellExecutes().size(), c.opensManual ? 1u : 0u);
    EXPECT_TRUE(desktop::FileDialogs().empty());
    // Zero means any registry key ShowAboutBox opened was closed again.
    EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
  }
}

}  // namespace
