/*
 * Exercises the simulated Win32 dialog and shell layer the way a plug-in uses it. A dialog
 * template is registered as a resource and run modally with DialogBoxParamA against a host window.
 * Scripts queued with desktop::DialogAnswer play the person: setting text, typing, pressing keys
 * and buttons, or running a callback inside the open dialog. NameDialogProc writes what it was
 * sent into gSeen, while desktop::Dialogs() keeps the desktop's own record of each run: items at
 * open and close, focus, placement, refused steps and abandonment. File dialogs take queued
 * answers in the same way, and ShellExecute and WinHelp calls are recorded rather than run;
 * desktop::Reset clears all of this between tests.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestDesktop.h"

namespace {

// The template id and the control ids that NameDialogProc and the scripts refer to.
constexpr int kTestDialogId = 900;
constexpr int kNameEdit = 1000;
constexpr int kApplyButton = 1001;

// Positions and sizes are in dialog units. The edit is the first tab stop, so it takes the focus
// when WM_INITDIALOG answers TRUE. Apply starts disabled, so pressing it is refused, and OK is the
// default button, so Enter and DM_GETDEFID resolve to it.
const DialogItemTemplate kItems[] = {
    {-1, "STATIC", "Name:", SS_LEFT | WS_VISIBLE, 8, 8, 60, 10, 0},
    {kNameEdit, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 8, 20, 100, 14, 0},
    {kApplyButton, "BUTTON", "Apply", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_DISABLED, 8, 40, 40, 14, 0},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 60, 40, 40, 14, 0},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 110, 40, 40, 14, 0},
};
// 160 × 60 dialog units at 6 × 13 base units come to 160·6/4 = 240 by 60·13/8 = 97 pixels, rounded
// down. The item count, 5, must match kItems.
const DialogTemplate kTestDialog = {
    kTestDialogId, "Name It", WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, "MS Sans Serif", 8, 160, 60,
    kItems,        5};

// What the dialog procedure saw during one run. ownerEnabledWhileOpen starts true, so a run that
// never reaches OK reads as enabled.
struct Seen {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  HWND initFocusParam = nullptr;
  std::string textAtOk;
  bool ownerEnabledWhileOpen = true;
  HWND owner = nullptr;
};
Seen gSeen;

// Records every message it receives. On WM_INITDIALOG it keeps lParam and wParam, puts the
// 7-character text "Default" in the edit and answers TRUE so the default focus applies. OK reads
// the edit, notes whether the owner is enabled, and ends the dialog with 55; Cancel ends it with
// IDCANCEL.
INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.messages.push_back(message);
  switch (message) {
    case WM_INITDIALOG:
      gSeen.initParam = lParam;
      gSeen.initFocusParam = reinterpret_cast<HWND>(wParam);
      SetDlgItemTextA(dialog, kNameEdit, "Default");
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        char text[256];
        GetDlgItemTextA(dialog, kNameEdit, text, sizeof text);
        gSeen.textAtOk = text;
        // With no owner recorded, the check counts as enabled.
        gSeen.ownerEnabledWhileOpen = gSeen.owner ? IsWindowEnabled(gSeen.owner) != FALSE : true;
        EndDialog(dialog, 55);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Answers TRUE only to WM_INITDIALOG and never ends the dialog, so the simulated desktop has to
// abandon it.
INT_PTR CALLBACK StubbornProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class DialogTest : public DesktopTest {
 protected:
  // The resource is registered under module nullptr, and Run asks for it under the same module.
  // The host window becomes the owner that the procedure checks.
  void SetUp() override {
    DesktopTest::SetUp();
    gSeen = Seen{};
    ASSERT_TRUE(AddDialogResource(nullptr, &kTestDialog));
    host_ = desktop::CreateHostWindow(400, 300);
    gSeen.owner = host_;
  }
  void TearDown() override {
    // The resource is removed before the desktop is torn down, so the next test starts without it.
    RemoveDialogResource(nullptr, kTestDialogId);
    DesktopTest::TearDown();
  }
  INT_PTR Run(LPARAM param = 0) {
    return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestDialogId), host_, NameDialogProc, param);
  }
  HWND host_ = nullptr;
};

TEST_F(DialogTest, TheProcedureGetsInitDialogAndEndDialogsValueComesBack) {
  // Sets the edit text and then presses OK. The OK handler reads the edit, so it must see "Warm
  // Vocal".
  desktop::QueueDialogAnswer(desktop::DialogAnswer().SetText(kNameEdit, "Warm Vocal").Press(IDOK));
  EXPECT_EQ(Run(1234), 55);
  ASSERT_FALSE(gSeen.messages.empty());
  EXPECT_EQ(gSeen.messages.front(), static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(gSeen.initParam, 1234);
  EXPECT_EQ(gSeen.textAtOk, "Warm Vocal");
  EXPECT_FALSE(gSeen.ownerEnabledWhileOpen);  // modal: the owner is disabled meanwhile
  // The owner is enabled again once the dialog has ended.
  EXPECT_TRUE(IsWindowEnabled(host_));

  ASSERT_EQ(desktop::Dialogs().size(), 1u);
  const auto& r = desktop::Dialogs()[0];
  EXPECT_EQ(r.templateId, kTestDialogId);
  EXPECT_EQ(r.caption, "Name It");
  EXPECT_EQ(r.result, 55);
  EXPECT_EQ(r.focusIdAtOpen, kNameEdit);  // WM_INITDIALOG answered TRUE: the first tab stop
  ASSERT_EQ(r.itemsAtOpen.size(), 5u);
  EXPECT_EQ(r.itemsAtOpen[1].text, "Default");
  EXPECT_EQ(r.itemsAtClose[1].text, "Warm Vocal");
  EXPECT_EQ(r.itemsAtOpen[0].className, "STATIC");
  // 8-point MS Sans Serif: 6 x 13 base units, so (8, 20, 100, 14) units are (12, 32, 150, 22) px.
  EXPECT_EQ(r.itemsAtOpen[1].rect.left, 12);
  EXPECT_EQ(r.itemsAtOpen[1].rect.top, 32);
  // The edit's right edge is 12 + 150 = 162 and its bottom is 32 + 22 = 54.
  EXPECT_EQ(r.itemsAtOpen[1].rect.right, 162);
  EXPECT_EQ(r.itemsAtOpen[1].rect.bottom, 54);
  // DS_CENTER on the 1920 x 1080 screen; the dialog is 240 x 97 pixels.
  EXPECT_EQ(r.windowRect.left, (1920 - 240) / 2);
  EXPECT_EQ(r.windowRect.top, (1080 - 97) / 2);
  EXPECT_TRUE(r.refusedSteps.empty());
  EXPECT_EQ(desktop::TopLevelWindows().size(), 1u);  // the dialog is gone
}

TEST_F(DialogTest, TheFocusGoesToTheDialogAndComesBackAfterwards) {
  ASSERT_NE(RegisterLoggingClass("KvEditorWindow"), 0);
  HWND editor =
      CreateWindowExA(0, "KvEditorWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host_, nullptr, nullptr, nullptr);
  SetFocus(editor);
  // Clears the message log, so only focus messages caused by the dialog are counted.
  ClearMessageLog();
  HWND focusInside = nullptr;
  int focusId = 0;
  desktop::QueueDialogAnswer(desktop::DialogAnswer()
                                 .Call([&](HWND) {
                                   focusInside = GetFocus();
                                   focusId = GetDlgCtrlID(focusInside);
                                 })
                                 .Press(IDOK));
  EXPECT_EQ(Run(), 55);
  auto kill = LoggedOf(editor, {WM_KILLFOCUS});
  ASSERT_EQ(kill.size(), 1u);
  // WM_KILLFOCUS names the window that gains the focus, which is the edit inside the dialog.
  EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), focusInside);
  EXPECT_EQ(focusId, kNameEdit);
  // When the dialog ends, the focus returns to the window that held it before, with exactly one
  // WM_SETFOCUS.
  EXPECT_EQ(GetFocus(), editor);
  EXPECT_EQ(LoggedOf(editor, {WM_SETFOCUS}).size(), 1u);

  // While the dialog is up, its owner takes no mouse input.
  ClearMessageLog();
  POINT p = desktop::ScreenPoint(editor, 5, 5);
  desktop::QueueDialogAnswer(desktop::DialogAnswer()
                                 .Call([&](HWND) { desktop::Click(desktop::MouseButton::Left, p.x, p.y); })
                                 .Press(IDCANCEL));
  EXPECT_EQ(Run(), IDCANCEL);
  // The click during the dialog reaches no button messages at the editor, while the same click
  // afterwards gives one down and one up.
  EXPECT_TRUE(LoggedOf(editor, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  EXPECT_EQ(LoggedOf(editor, {WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 2u);
}

TEST_F(DialogTest, KeyboardAndButtonsWorkTheDialogAsAPersonWould) {
  struct Case {
    const char* name;
    desktop::DialogAnswer answer;
    INT_PTR result;
    std::string text;
    size_t refused;
  } cases[] = {
      {"no answer closes as escape", desktop::DialogAnswer(), IDCANCEL, "", 0},
      {"typing replaces the selected text, enter is OK", desktop::DialogAnswer().Type("Bright").Key(VK_RETURN), 55,
       "Bright", 0},
      {"escape cancels", desktop::DialogAnswer().Type("x").Key(VK_ESCAPE), IDCANCEL, "", 0},
      {"tab to OK then space", desktop::DialogAnswer().Key(VK_TAB).Key(VK_SPACE), 55, "Default", 0},
      {"cancel button", desktop::DialogAnswer().Press(IDCANCEL), IDCANCEL, "", 0},
      {"disabled button refused", desktop::DialogAnswer().Press(kApplyButton).Press(IDOK), 55, "Default", 1},
      {"unknown control refused", desktop::DialogAnswer().SetText(4242, "x").Press(IDOK), 55, "Default", 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen = Seen{};
    gSeen.owner = host_;
    desktop::ClearDialogs();
    desktop::QueueDialogAnswer(c.answer);
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(gSeen.textAtOk, c.text);
    ASSERT_EQ(desktop::Dialogs().size(), 1u);
    EXPECT_EQ(desktop::Dialogs()[0].refusedSteps.size(), c.refused);
    EXPECT_FALSE(desktop::Dialogs()[0].abandoned);
  }
}

TEST_F(DialogTest, MissingDescriptionsAndAbandonedDialogsAnswerMinusOne) {
  // An unknown template id fails with -1 and ERROR_RESOURCE_NAME_NOT_FOUND.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(901), host_, NameDialogProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // Resources belong to their module.
  EXPECT_EQ(
      DialogBoxParamA(reinterpret_cast<HINSTANCE>(0x7000), MAKEINTRESOURCEA(kTestDialogId), host_, NameDialogProc, 0),
      -1);
  // An owner handle that is not a window also fails with -1.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestDialogId), reinterpret_cast<HWND>(0x99), NameDialogProc, 0),
            -1);
  // None of these failures created a dialog record.
  EXPECT_TRUE(desktop::Dialogs().empty());

  // A procedure that ignores even IDCANCEL would hang a real desktop; here it is abandoned.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestDialogId), host_, StubbornProc, 0), -1);
  ASSERT_EQ(desktop::Dialogs().size(), 1u);
  EXPECT_TRUE(desktop::Dialogs()[0].abandoned);
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(desktop::TopLevelWindows().size(), 1u);
  // EndDialog refuses a window that is not a dialog.
  EXPECT_FALSE(EndDialog(host_, 1));  // not a dialog
}

TEST_F(DialogTest, DialogUnitsAndDataSlots) {
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Call([this](HWND dialog) {
    RECT r{4, 8, 8, 16};
    // Dialog units scale by 6/4 across and 13/8 down: 4, 8, 8 and 16 become 6, 13, 12 and 26.
    EXPECT_TRUE(MapDialogRect(dialog, &r));
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 13);
    EXPECT_EQ(r.right, 12);
    EXPECT_EQ(r.bottom, 26);
    EXPECT_EQ(reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC)), NameDialogProc);
    SetWindowLongPtrA(dialog, DWLP_USER, 77);
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), 77);
    EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_EQ(GetParent(dialog), host_);  // a popup answers its owner
    // The edit still holds "Default", which is 7 characters long.
    EXPECT_EQ(SendDlgItemMessageA(dialog, kNameEdit, WM_GETTEXTLENGTH, 0, 0), 7);
  }));
  // The callback closes nothing, so the exhausted script closes the dialog as Escape.
  EXPECT_EQ(Run(), IDCANCEL);
}

TEST(FileDialogTest, AnsweredPathsFiltersAndRefusals) {
  desktop::Reset();
  TempDir dir;
  std::string existing = dir.File("old.txt");
  ASSERT_TRUE(WriteFileBytes(existing, "x"));
  char file[256] = "";
  // A filter list is description and pattern pairs, each ending in a null character, with an extra
  // null ending the list.
  const char filter[] = "txt files (*.txt)\0*.txt\0\0";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = "txt";
  ofn.lpstrTitle = "Please find Kelvarine 5 user manual";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_LONGNAMES | OFN_EXPLORER | OFN_HIDEREADONLY;

  // An open dialog refuses a file that is not there and takes the next answer; the default
  // extension is added to a name without one.
  desktop::QueueFileDialogAnswer(dir.File("missing.txt"));
  // The next answer has no extension, so "txt" is added to it, giving the existing file.
  desktop::QueueFileDialogAnswer(dir.File("old"));
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(file), existing);
  // "old.txt" is 7 characters, so the name begins 7 characters before the end of the path.
  EXPECT_EQ(ofn.nFileOffset, existing.size() - 7);
  EXPECT_EQ(std::string(file + ofn.nFileExtension), "txt");
  const auto& rec = desktop::FileDialogs().back();
  EXPECT_FALSE(rec.save);
  EXPECT_EQ(rec.title, "Please find Kelvarine 5 user manual");
  ASSERT_EQ(rec.filters.size(), 1u);
  EXPECT_EQ(rec.filters[0].first, "txt files (*.txt)");
  EXPECT_EQ(rec.filters[0].second, "*.txt");
  // The missing file was the one refused answer.
  EXPECT_EQ(rec.refused.size(), 1u);

  // A save dialog asks before replacing; a person who says no is asked again, then cancels.
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  // The person answers with the existing file but declines to replace it.
  desktop::QueueFileDialogAnswer(existing, false);
  desktop::QueueFileDialogCancel();
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  // A plain cancel returns false with no extended error.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(desktop::FileDialogs().back().overwritePrompted);
  EXPECT_TRUE(desktop::FileDialogs().back().cancelled);
  EXPECT_FALSE(GetSaveFileNameA(&ofn));  // nothing queued: cancelled

  // A path longer than the buffer is reported with the size needed.
  char small[8] = "";
  ofn.lpstrFile = small;
  ofn.nMaxFile = sizeof small;
  desktop::QueueFileDialogAnswer(dir.File("new.txt"));
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD needed;
  // On this error the buffer's first two bytes hold the size needed, including the terminator.
  // Copying them out avoids reading a WORD through a char buffer that may be misaligned.
  std::memcpy(&needed, small, sizeof needed);
  EXPECT_EQ(needed, dir.File("new.txt").size() + 1);

  // A structure size the layer does not know is refused before any answer is taken.
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  desktop::Reset();
}

TEST(ShellTest, ShellExecuteAndWinHelpAreRecordedNeverRun) {
  desktop::Reset();
  HINSTANCE r = ShellExecuteA(nullptr, "open", "/tmp/manual.pdf", nullptr, nullptr, SW_SHOWNORMAL);
  // Values above 32 mean success for ShellExecute.
  EXPECT_GT(reinterpret_cast<intptr_t>(r), 32);
  // Makes the next ShellExecuteA return this error code, which the following call shows.
  desktop::SetShellExecuteResult(SE_ERR_NOASSOC);
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "x.pdf", "", "", SW_SHOW)), SE_ERR_NOASSOC);
  ASSERT_EQ(desktop::ShellExecutes().size(), 2u);
  EXPECT_EQ(desktop::ShellExecutes()[0].operation, "open");
  EXPECT_EQ(desktop::ShellExecutes()[0].file, "/tmp/manual.pdf");
  EXPECT_EQ(desktop::ShellExecutes()[0].show, SW_SHOWNORMAL);
  EXPECT_TRUE(WinHelpA(nullptr, "Kelvarine5Dx.HLP", HELP_CONTENTS, 0));
  ASSERT_EQ(desktop::WinHelpCalls().size(), 1u);
  EXPECT_EQ(desktop::WinHelpCalls()[0].file, "Kelvarine5Dx.HLP");
  EXPECT_EQ(desktop::WinHelpCalls()[0].command, static_cast<UINT>(HELP_CONTENTS));
  // Reset also empties the recorded shell and help calls.
  desktop::Reset();
  EXPECT_TRUE(desktop::ShellExecutes().empty());
}

}  // namespace
