/*
 * Checks the dialog templates registered by KvRegisterDialogResources by running them through
 * DialogBoxParamA on the emulated desktop. Before each box opens, a test queues a scripted answer:
 * typing, keys, presses or item text. The desktop records each dialog as it opened (caption,
 * focused item, window rectangle and item records), and the tests compare these with the template
 * values converted to pixels. The fixture registers the resources with a null module and creates a
 * host window to own the boxes.
 */
#include "resources/KvDialogResources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/desktop.h"
#include "tests/support/TestDesktop.h"

namespace {

class DialogResourcesTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    KvRegisterDialogResources(nullptr);
    editor_ = desktop::CreateHostWindow(783, 465);
  }
  HWND editor_ = nullptr;
};

// Answers the first record in itemsAtOpen with that id and class, or null; unnamed statics all
// share id -1, so only the first is found that way.
const desktop::DialogItemRecord* Item(const desktop::DialogRecord& r, int id, const char* className) {
  for (const auto& item : r.itemsAtOpen)
    if (item.id == id && item.className == className) return &item;
  return nullptr;
}

// A procedure that takes the name as the preset manager's Save As does.
std::string gName;
// The name is read into gName only on IDOK, so a cancelled box leaves the previous name; OK and
// Cancel both end the box with their own id.
INT_PTR CALLBACK SaveAsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    char name[256];
    GetDlgItemTextA(dialog, IDC_PRESET_NAME, name, sizeof name);
    gName = name;
  }
  if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
  return TRUE;
}

TEST_F(DialogResourcesTest, SavePresetAsOpensCentredWithTheFocusInTheName) {
  gName.clear();
  // After typing, Return ends the box with IDOK, so the procedure reads "Crunch" from the edit.
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type("Crunch").Key(VK_RETURN));
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SAVE_PRESET_AS), editor_, SaveAsProc, 0), IDOK);
  EXPECT_EQ(gName, "Crunch");
  const auto& r = desktop::Dialogs().back();
  EXPECT_EQ(r.caption, "Save Preset As...");
  EXPECT_EQ(r.focusIdAtOpen, IDC_PRESET_NAME);
  // 186 x 70 units of 8-point MS Sans Serif (6 x 13 base units) are 279 x 113 pixels.
  EXPECT_EQ(r.windowRect.right - r.windowRect.left, 279);
  EXPECT_EQ(r.windowRect.bottom - r.windowRect.top, 113);
  // Centred on a 1920 x 1080 screen: (1920 - 279) / 2 = 820 and (1080 - 113) / 2 = 483.
  EXPECT_EQ(r.windowRect.left, (1920 - 279) / 2);
  EXPECT_EQ(r.windowRect.top, (1080 - 113) / 2);
  const auto* prompt = Item(r, -1, "STATIC");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->text, "Enter name for preset:");
  const auto* edit = Item(r, IDC_PRESET_NAME, "EDIT");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->style & (ES_AUTOHSCROLL | WS_BORDER), static_cast<DWORD>(ES_AUTOHSCROLL | WS_BORDER));
  // Dialog units scale as x * 6 / 4 and y * 13 / 8: the edit at (15, 27) lands at (22, 43).
  EXPECT_EQ(edit->rect.left, 15 * 6 / 4);
  EXPECT_EQ(edit->rect.top, 27 * 13 / 8);
  const auto* ok = Item(r, IDOK, "BUTTON");
  const auto* cancel = Item(r, IDCANCEL, "BUTTON");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(ok->text, "OK");
  EXPECT_EQ(ok->style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(cancel->text, "Cancel");
  // Cancel at x 105 and width 50 becomes 157 and 75 pixels.
  EXPECT_EQ(cancel->rect.left, 105 * 6 / 4);
  EXPECT_EQ(cancel->rect.right - cancel->rect.left, 50 * 6 / 4);

  // New text is set but Cancel is pressed, and the procedure reads the name only on OK, so gName
  // keeps "Crunch".
  desktop::QueueDialogAnswer(desktop::DialogAnswer().SetText(IDC_PRESET_NAME, "Other").Press(IDCANCEL));
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SAVE_PRESET_AS), editor_, SaveAsProc, 0), IDCANCEL);
  EXPECT_EQ(gName, "Crunch");
}

// The caption and version line are set at WM_INITDIALOG; any command ends the box with its id.
INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetWindowTextA(dialog, "About Kelvarine 5");
    SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, "Kelvarine 5 v5.47 VST (32 bit)");
    return TRUE;
  }
  if (message == WM_COMMAND) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogResourcesTest, AboutBoxHoldsItsItemsAtTheirPlaces) {
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Press(IDC_ABOUT_MANUAL));
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUTBOX), editor_, AboutProc, 0), IDC_ABOUT_MANUAL);
  const auto& r = desktop::Dialogs().back();
  EXPECT_EQ(r.caption, "About Kelvarine 5");
  // The "System" font's base units are 8 x 16: 195 x 204 units are 390 x 408 pixels.
  EXPECT_EQ(r.windowRect.right - r.windowRect.left, 390);
  EXPECT_EQ(r.windowRect.bottom - r.windowRect.top, 408);
  struct Expected {
    int id;
    const char* className;
    int x, y, cx, cy;
  } expected[] = {{IDC_ABOUT_VERSION, "STATIC", 42, 75, 153, 8},
                  {IDC_ABOUT_BUILD_DATE, "STATIC", 42, 84, 153, 8},
                  {IDOK, "BUTTON", 132, 117, 54, 11},
                  {IDC_ABOUT_MANUAL, "BUTTON", 8, 117, 54, 11}};
  // With 8 x 16 base units, x * 8 / 4 and y * 16 / 8 both double, so every template value is
  // expected at twice its size.
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    const auto* item = Item(r, e.id, e.className);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->rect.left, e.x * 2);
    EXPECT_EQ(item->rect.top, e.y * 2);
    EXPECT_EQ(item->rect.right - item->rect.left, e.cx * 2);
    EXPECT_EQ(item->rect.bottom - item->rect.top, e.cy * 2);
  }
  EXPECT_EQ(Item(r, IDC_ABOUT_VERSION, "STATIC")->text, "Kelvarine 5 v5.47 VST (32 bit)");
  EXPECT_EQ(Item(r, IDOK, "BUTTON")->text, "OK");
  EXPECT_EQ(Item(r, IDC_ABOUT_MANUAL, "BUTTON")->text, "User Manual");
  // Among the unnamed statics exactly one is a bordered bitmap at x 49 (98 pixels), and the other
  // two carry text.
  int logos = 0, texts = 0;
  for (const auto& item : r.itemsAtOpen) {
    if (item.id != -1) continue;
    if ((item.style & SS_TYPEMASK) == SS_BITMAP) {
      ++logos;
      EXPECT_NE(item.style & WS_BORDER, 0u);
      EXPECT_EQ(item.rect.left, 49 * 2);
    } else {
      ++texts;
      EXPECT_FALSE(item.text.empty());
    }
  }
  EXPECT_EQ(logos, 1);
  EXPECT_EQ(texts, 2);
  // The template's item at index 4 names the logo bitmap.
  EXPECT_EQ(kAboutBoxDialog.items[4].imageId, IDB_ABOUT_LOGO);

  // Closed with OK or Escape, the box answers their ids.
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Key(VK_ESCAPE));
  // Escape makes the box answer IDCANCEL through the procedure's WM_COMMAND branch.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUTBOX), editor_, AboutProc, 0), IDCANCEL);
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Press(IDOK));
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUTBOX), editor_, AboutProc, 0), IDOK);
}

}  // namespace
