/*
 * Checks the simulated popup menu: tracking records what was offered in Menus, and the choice
 * comes from answers queued beforehand or set inside a browse callback. Each test gets a visible
 * owner window of a logging class and a preset menu from BuildPresetMenu. The tests cover returned
 * and posted choices, refused choices, menus kept open while browsing, item state queries and
 * destroyed handles. Queued answers and browse callbacks are taken by the next tracked menu, and
 * ClearMenus discards them along with the records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestDesktop.h"

namespace {

class MenuTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ClearMessageLog();
    ClearReactions();
    ASSERT_NE(RegisterLoggingClass("KvOwner"), 0);
    owner_ =
        CreateWindowExA(0, "KvOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    ClearMessageLog();
    ClearReactions();
    DesktopTest::TearDown();
  }

  // A preset menu as the editor builds it: main items, a factory submenu numbered from 201
  // with check-mark bitmaps, a separator and a grayed item.
  HMENU BuildPresetMenu() {
    // Resulting positions: 0 Save, 1 grayed Delete, 2 separator, 3 Factory with ids 201 and 202, 4
    // the checked item 401; the tests index by these.
    HMENU factory = CreatePopupMenu();
    AppendMenuA(factory, MF_STRING, 201, "Default");
    AppendMenuA(factory, MF_STRING, 202, "Vocal Warm");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Save Preset");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 2, "Delete Preset");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(factory), "Factory");
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_CHECKMARKS | MIIM_STATE;
    info.wID = 401;
    info.fState = MFS_CHECKED;
    info.dwTypeData = const_cast<char*>("  My Preset");
    info.hbmpChecked = reinterpret_cast<HBITMAP>(0x5550);
    info.hbmpUnchecked = reinterpret_cast<HBITMAP>(0x5550);
    // Inserted by position at the current count, so it lands last, at position 4.
    EXPECT_TRUE(InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &info));
    return menu;
  }

  HWND owner_ = nullptr;
};

TEST_F(MenuTest, TheHostsAnswerComesBackAndTheOfferIsReadable) {
  HMENU menu = BuildPresetMenu();
  // Queued before tracking; with TPM_RETURNCMD TrackPopupMenu returns it.
  desktop::QueueMenuAnswer(202);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, 300, 227, 0, owner_, nullptr), 202);
  ASSERT_EQ(desktop::Menus().size(), 1u);
  const auto& record = desktop::Menus()[0];
  EXPECT_EQ(record.owner, owner_);
  EXPECT_EQ(record.x, 300);
  EXPECT_EQ(record.y, 227);
  EXPECT_EQ(record.answer, 202u);
  // The record mirrors the item tree, with the submenu's items nested under item 3.
  ASSERT_EQ(record.items.size(), 5u);
  EXPECT_EQ(record.items[0].text, "Save Preset");
  EXPECT_EQ(record.items[0].id, 1u);
  EXPECT_TRUE(record.items[1].grayed);
  EXPECT_TRUE(record.items[2].separator);
  EXPECT_TRUE(record.items[3].hasSubmenu);
  ASSERT_EQ(record.items[3].submenu.size(), 2u);
  EXPECT_EQ(record.items[3].submenu[1].text, "Vocal Warm");
  EXPECT_EQ(record.items[4].id, 401u);
  EXPECT_TRUE(record.items[4].checked);
  EXPECT_EQ(record.items[4].checkedMark, reinterpret_cast<HBITMAP>(0x5550));
  EXPECT_EQ(record.items[4].uncheckedMark, reinterpret_cast<HBITMAP>(0x5550));
  // With TPM_RETURNCMD nothing is sent to the owner.
  desktop::PumpMessages();
  EXPECT_TRUE(LoggedOf(owner_, {WM_COMMAND}).empty());
  // The owner still gets WM_INITMENUPOPUP, once, as the menu opens.
  EXPECT_EQ(LoggedOf(owner_, {WM_INITMENUPOPUP}).size(), 1u);
  EXPECT_TRUE(DestroyMenu(menu));
  // Destroying the top menu also destroys its submenu.
  EXPECT_EQ(desktop::LiveMenuCount(), 0);  // the submenu went with it
}

TEST_F(MenuTest, WhatAPersonCannotChooseDismissesTheMenu) {
  HMENU menu = BuildPresetMenu();
  // refused marks a queued answer the menu would not take: a grayed item, an unknown id or a
  // submenu item; no answer or a dismissal closes with 0 and refuses nothing.
  struct Case {
    const char* name;
    std::function<void()> queue;
    UINT expected;
    bool refused;
  } cases[] = {
      {"none queued", [] {}, 0, false},
      {"dismiss", [] { desktop::QueueMenuDismiss(); }, 0, false},
      {"grayed", [] { desktop::QueueMenuAnswer(2); }, 0, true},
      {"unknown", [] { desktop::QueueMenuAnswer(999); }, 0, true},
      {"by text",
       [] {
         // Chooses by the path of item texts, Factory then Default, which is id 201.
         desktop::QueueMenuAnswerByText({"Factory", "Default"});
       },
       201, false},
      {"submenu itself", [] { desktop::QueueMenuAnswerByText({"Factory"}); }, 0, true},
      {"checked item", [] { desktop::QueueMenuAnswer(401); }, 401, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing first leaves this case's record as the only one.
    desktop::ClearMenus();
    c.queue();
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr)), c.expected);
    ASSERT_EQ(desktop::Menus().size(), 1u);
    EXPECT_EQ(desktop::Menus()[0].refused, c.refused);
  }
  DestroyMenu(menu);
}

TEST_F(MenuTest, WithoutReturnCmdTheChoiceIsPostedToTheOwner) {
  HMENU menu = BuildPresetMenu();
  desktop::QueueMenuAnswer(1);
  // Without TPM_RETURNCMD the call returns nonzero and posts the command, so it shows up only
  // after pumping.
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner_, nullptr));
  EXPECT_TRUE(LoggedOf(owner_, {WM_COMMAND}).empty());
  desktop::PumpMessages();
  auto commands = LoggedOf(owner_, {WM_COMMAND});
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0].wParam), 1);
  DestroyMenu(menu);
}

// A person who browses a menu keeps it open: the menu loop goes on delivering timers, the menu
// is not yet recorded as answered, and the choice is the one made when the browsing ends. The
// next menu is answered at once again.
TEST_F(MenuTest, ABrowsedMenuStaysOpenUntilThePersonChooses) {
  HMENU menu = BuildPresetMenu();
  // During the browse 120 ms pass, so this 50 ms timer fires at 50 and 100.
  ASSERT_NE(SetTimer(owner_, 7, 50, nullptr), 0u);
  size_t answeredWhileOpen = 99;
  size_t timersWhileOpen = 0;
  // Runs while the menu is open: nothing is recorded yet, and the answer queued inside it closes
  // the menu.
  desktop::BrowseNextMenu([&] {
    answeredWhileOpen = desktop::Menus().size();
    desktop::AdvanceClock(120);
    timersWhileOpen = LoggedOf(owner_, {WM_TIMER}).size();
    desktop::QueueMenuAnswer(202);
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 202);
  EXPECT_EQ(answeredWhileOpen, 0u);
  EXPECT_EQ(timersWhileOpen, 2u);
  ASSERT_EQ(desktop::Menus().size(), 1u);
  EXPECT_EQ(desktop::Menus()[0].answer, 202u);

  size_t browsed = 0;
  desktop::BrowseNextMenu([&] { ++browsed; });
  desktop::QueueMenuAnswer(1);
  // The pending browse and the queued answer are both dropped, so the menu returns 0 without
  // calling the callback.
  desktop::ClearMenus();  // a browse left over from a test is dropped with the answers
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0);
  EXPECT_EQ(browsed, 0u);
  KillTimer(owner_, 7);
  DestroyMenu(menu);
}

TEST_F(MenuTest, CheckMarksStatesAndBadHandles) {
  HMENU menu = BuildPresetMenu();
  // CheckMenuItem returns the previous state and, by command, also finds 202 in the submenu.
  EXPECT_EQ(CheckMenuItem(menu, 202, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));  // in a submenu
  EXPECT_EQ(CheckMenuItem(menu, 202, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  // Position 4 is item 401, checked when built.
  EXPECT_EQ(CheckMenuItem(menu, 4, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  // With neither flag, the lookup is by command; no item has id 555, so the result is all ones.
  EXPECT_EQ(CheckMenuItem(menu, 555, MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION) & MF_POPUP, static_cast<UINT>(MF_POPUP));
  // A submenu item has no id, so GetMenuItemID returns all ones.
  EXPECT_EQ(GetMenuItemID(menu, 3), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuItemID(menu, 0), 1u);
  HMENU factory = GetSubMenu(menu, 3);
  EXPECT_EQ(GetMenuItemCount(factory), 2);
  // Leaves the unchecked bitmap null and sets the checked one.
  EXPECT_TRUE(SetMenuItemBitmaps(factory, 0, MF_BYPOSITION, nullptr, reinterpret_cast<HBITMAP>(0x77)));
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_CHECKMARKS | MIIM_STRING;
  char text[8];
  info.dwTypeData = text;
  // Eight bytes hold "Default" and its terminator exactly.
  info.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfoA(factory, 0, TRUE, &info));
  EXPECT_EQ(info.hbmpChecked, reinterpret_cast<HBITMAP>(0x77));
  EXPECT_STREQ(text, "Default");
  EXPECT_TRUE(DestroyMenu(menu));
  // Both handles died with the menu: every call fails and tracking records nothing.
  for (HMENU gone : {menu, factory}) {
    EXPECT_FALSE(IsMenu(gone));
    EXPECT_FALSE(DestroyMenu(gone));
    EXPECT_FALSE(AppendMenuA(gone, MF_STRING, 1, "x"));
    EXPECT_EQ(GetMenuItemCount(gone), -1);
    EXPECT_FALSE(TrackPopupMenu(gone, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr));
  }
  EXPECT_TRUE(desktop::Menus().empty());
}

}  // namespace
