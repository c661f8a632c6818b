// Host face of popup menus: what a person chooses, and what each menu offered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32_menu.h"

namespace desktop {

struct MenuItemRecord {
  UINT id = 0;
  std::string text;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  HBITMAP checkedMark = nullptr;  // check-mark bitmaps set for the item
  HBITMAP uncheckedMark = nullptr;
  std::vector<MenuItemRecord> submenu;  // items of an attached submenu
  bool hasSubmenu = false;
};

struct MenuRecord {
  HWND owner = nullptr;
  int x = 0;
  int y = 0;
  UINT flags = 0;
  std::vector<MenuItemRecord> items;
  UINT answer = 0;       // the id chosen, 0 when dismissed
  bool refused = false;  // the queued answer was no item a person could choose
};

// Answers are used in order, one per TrackPopupMenu. An id answers with the item of that id
// anywhere in the tree; a path of item texts walks submenus by text (the texts as given to
// the menu). Without an answer a menu is dismissed. An answer naming a grayed item, a
// separator, a submenu or nothing at all dismisses the menu and is marked refused.
void QueueMenuAnswer(UINT id);
void QueueMenuAnswerByText(const std::vector<std::string>& path);
void QueueMenuDismiss();
// A person who browses the next menu before choosing: it stays open while whileOpen runs (on
// the thread whose TrackPopupMenu shows it, inside its menu loop, so advancing the clock there
// delivers the timers a real menu loop would), and only then takes the answer queued next, so
// whileOpen may queue it itself. Each call holds one menu, in order.
void BrowseNextMenu(std::function<void()> whileOpen);
const std::vector<MenuRecord>& Menus();
void ClearMenus();
int LiveMenuCount();

}  // namespace desktop
