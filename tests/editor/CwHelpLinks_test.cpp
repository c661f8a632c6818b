/*
 * Tests the help links against a test desktop that records file dialogs, shell launches and open
 * registry keys. OpenUserManual opens the manual path stored under the effect's settings key when
 * it names an existing file ending in .pdf in either case; otherwise it asks with a file dialog,
 * and a chosen pdf is stored and opened. Each test arranges the registry and the queued dialog
 * answers, calls the function, and then checks the recorded dialogs and launches. It also checks
 * that no registry key is left open.
 */
#include "editor/CwHelpLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/TestDesktop.h"

namespace {

// Value name under the settings key that holds the manual's path; the cases also write it directly
// to set up what is stored.
constexpr const char* kValue = "ManualPath";

class HelpLinksTest : public DesktopTest {
 protected:
  // Each test gets a fresh 300 x 200 frame in a host, whose window must own the manual dialog.
  void SetUp() override {
    DesktopTest::SetUp();
    CwRect rect{0, 0, 300, 200};
    host_ = std::make_unique<EditorTestHost>(new CwFrame(&rect));
  }
  // The host is released before the base teardown, the reverse of the order in SetUp.
  void TearDown() override {
    host_.reset();
    DesktopTest::TearDown();
  }

  CwFrame* frame() { return host_->frame(); }
  const char* Key() const { return gKelvarineInfo.settingsKey; }

  // Every file gets the same PDF header, so only the name, and so the extension, tells cases such
  // as setup.exe and guide.pdf apart.
  std::string MakeFile(const std::string& name) {
    std::string path = root_.File(name);
    WriteFileBytes(path, "%PDF-1.4\n");
    return path;
  }
  std::string Stored() {
    char text[512] = "";
    DWORD size = sizeof text;
    return ReadRegistryString(Key(), kValue, text, &size) ? text : "<none>";
  }
  // Every launch must be a plain "open" with no owner, parameters or directory; only the files are
  // returned. Records pile up until cleared, so the second call at the end of the first test sees
  // two entries.
  std::vector<std::string> Opened() {
    std::vector<std::string> files;
    for (const auto& r : desktop::ShellExecutes()) {
      EXPECT_EQ(r.owner, nullptr);
      EXPECT_EQ(r.operation, "open");
      EXPECT_EQ(r.parameters, "");
      EXPECT_EQ(r.directory, "");
      EXPECT_EQ(r.show, SW_SHOWNORMAL);
      files.push_back(r.file);
    }
    return files;
  }

  std::unique_ptr<EditorTestHost> host_;
};

TEST_F(HelpLinksTest, FirstUseAsksStoresAndOpensAndTheSecondOpensDirectly) {
  std::string manual = MakeFile("Kelvarine 5 Manual.pdf");
  desktop::QueueFileDialogAnswer(manual);
  OpenUserManual(frame());

  ASSERT_EQ(desktop::FileDialogs().size(), 1u);
  const desktop::FileDialogRecord& asked = desktop::FileDialogs()[0];
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(asked.owner, host_->window());
  EXPECT_EQ(asked.title, "Please find Kelvarine 5 user manual");
  ASSERT_EQ(asked.filters.size(), 1u);
  EXPECT_EQ(asked.filters[0].second, "*.pdf");
  EXPECT_EQ(asked.flags, static_cast<DWORD>(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES));
  // The dialog gets a 256-character buffer for the chosen path.
  EXPECT_EQ(asked.bufferSize, 256u);
  EXPECT_EQ(asked.initialDir, "");
  EXPECT_EQ(asked.initialFile, "");
  EXPECT_EQ(Stored(), manual);
  EXPECT_EQ(Opened(), std::vector<std::string>{manual});
  // Zero open keys means each registry key opened on this path was closed again.
  EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);

  OpenUserManual(frame());
  EXPECT_EQ(desktop::FileDialogs().size(), 1u);
  EXPECT_EQ(Opened(), (std::vector<std::string>{manual, manual}));
  EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
}

// What is stored decides whether the user is asked again; a new choice replaces it. The key
// is closed again on every path.
TEST_F(HelpLinksTest, OnlyAStoredReadablePdfFileIsOpenedWithoutAsking) {
  // A folder whose name ends in .pdf shows that the extension alone is not enough.
  std::filesystem::create_directories(root_.File("Folder.pdf"));
  struct Case {
    const char* what;
    std::string stored;  // "" none; "dword" a number in its place
    bool asks;
  };
  const Case cases[] = {
      {"nothing stored", "", true},
      {"a number stored", "dword", true},
      {"the file was moved", root_.File("gone.pdf"), true},
      {"a folder", root_.File("Folder.pdf"), true},
      {"not a pdf", MakeFile("setup.exe"), true},
      {"a pdf without the dot", MakeFile("manualpdf"), true},
      {"a pdf", MakeFile("guide.pdf"), false},
      {"a PDF in capitals", MakeFile("GUIDE.PDF"), false},
  };
  // Made once; every case that asks then chooses this same file.
  const std::string fresh = MakeFile("new.pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty registry and no recorded dialogs or launches, so the counts
    // below belong to this case.
    desktop::ResetRegistry();
    desktop::ClearFileDialogs();
    desktop::ClearShellRecords();
    if (c.stored == "dword")
      WriteRegistryDword(Key(), kValue, 7);
    else if (!c.stored.empty())
      WriteRegistryString(Key(), kValue, c.stored.c_str());

    // Cancelled: nothing opened, nothing changed.
    desktop::QueueFileDialogCancel();
    // The queued cancel goes unused when the stored pdf opens directly, which the dialog count of
    // 0 confirms.
    OpenUserManual(frame());
    EXPECT_EQ(desktop::FileDialogs().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(Opened(), c.asks ? std::vector<std::string>{} : std::vector<std::string>{c.stored});
    EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
    if (!c.asks) continue;
    EXPECT_EQ(Stored(), c.stored.empty() || c.stored == "dword" ? "<none>" : c.stored);

    // Chosen: stored in its place and opened.
    desktop::ClearShellRecords();
    desktop::QueueFileDialogAnswer(fresh);
    OpenUserManual(frame());
    EXPECT_EQ(Stored(), fresh);
    EXPECT_EQ(Opened(), std::vector<std::string>{fresh});
    EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
  }
}

// A non-pdf choice still counts as one dialog, but nothing is stored and nothing is launched.
TEST_F(HelpLinksTest, AChoiceThatIsNoPdfIsNeitherStoredNorOpened) {
  std::string program = MakeFile("tool.exe");
  desktop::QueueFileDialogAnswer(program);
  OpenUserManual(frame());
  EXPECT_EQ(desktop::FileDialogs().size(), 1u);
  EXPECT_EQ(Stored(), "<none>");
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
}

// A user who may not change the machine's settings: a manual stored for everyone still opens,
// and one chosen now opens though it cannot be remembered.
TEST_F(HelpLinksTest, WithoutTheRightToWriteTheManualStillOpens) {
  std::string shared = MakeFile("shared.pdf");
  std::string mine = MakeFile("mine.pdf");
  // A return of 1 means the write went through, before writes are refused.
  ASSERT_EQ(WriteRegistryString(Key(), kValue, shared.c_str()), 1);
  desktop::RefuseRegistryWrites(true);
  OpenUserManual(frame());
  EXPECT_TRUE(desktop::FileDialogs().empty());
  EXPECT_EQ(Opened(), std::vector<std::string>{shared});

  // Refusal is set again after the reset. Two answers are queued because nothing can be stored, so
  // each call asks again.
  desktop::ResetRegistry();
  desktop::RefuseRegistryWrites(true);
  desktop::ClearShellRecords();
  desktop::QueueFileDialogAnswer(mine);
  desktop::QueueFileDialogAnswer(mine);
  OpenUserManual(frame());
  OpenUserManual(frame());
  EXPECT_EQ(desktop::FileDialogs().size(), 2u);
  EXPECT_EQ(Opened(), (std::vector<std::string>{mine, mine}));
  EXPECT_EQ(Stored(), "<none>");
  EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
  desktop::RefuseRegistryWrites(false);
}

TEST_F(HelpLinksTest, WebPagesOpenInTheBrowserAndAnswerWhatTheShellAnswers) {
  // By the shell's convention, results above 32 mean success. The shell's own result is handed
  // back, so a forced SE_ERR_NOASSOC comes back unchanged.
  EXPECT_GT(reinterpret_cast<intptr_t>(OpenWebsite(frame())), 32);
  desktop::SetShellExecuteResult(SE_ERR_NOASSOC);
  EXPECT_EQ(reinterpret_cast<intptr_t>(OpenUpdatesPage(frame())), SE_ERR_NOASSOC);
  EXPECT_EQ(Opened(), (std::vector<std::string>{kCwMakerHomePage, kCwMakerDownloadsPage}));
  EXPECT_TRUE(desktop::FileDialogs().empty());
}

}  // namespace
