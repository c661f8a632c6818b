// Popup menus: item trees with ids, texts, states and check-mark bitmaps; the host face
// chooses from a tracked menu and keeps a record of what it offered.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

constexpr UINT kNoItem = 0xFFFFFFFFu;

struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  HBITMAP checkedMark = nullptr;
  HBITMAP uncheckedMark = nullptr;
  HBITMAP itemBitmap = nullptr;
  ULONG_PTR data = 0;
  std::string text;
};

struct Menu {
  HMENU handle = nullptr;
  std::vector<MenuItem> items;
};

struct MenuAnswer {
  enum class Kind { Id, Path, Dismiss } kind = Kind::Dismiss;
  UINT id = 0;
  std::vector<std::string> path;
};

struct MenuState {
  std::map<uintptr_t, std::unique_ptr<Menu>> menus;
  std::deque<MenuAnswer> answers;
  std::deque<std::function<void()>> browses;
  std::vector<desktop::MenuRecord> records;
};

MenuState& MenuSystem() {
  static MenuState state;
  return state;
}

Menu* LookupMenu(HMENU menu) {
  if (!menu) return nullptr;
  auto& menus = MenuSystem().menus;
  auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == menus.end() ? nullptr : it->second.get();
}

Menu* LookupMenuOrFail(HMENU menu) {
  Menu* m = LookupMenu(menu);
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

HMENU NewMenu() {
  auto m = std::make_unique<Menu>();
  m->handle = reinterpret_cast<HMENU>(NewHandleValue());
  HMENU handle = m->handle;
  MenuSystem().menus[reinterpret_cast<uintptr_t>(handle)] = std::move(m);
  return handle;
}

// Finds an item by position in `menu`, or by command id anywhere in its tree.
MenuItem* FindItem(Menu* menu, UINT item, bool byPosition, int depth = 0) {
  // The depth limit of 32 stops the descent, so a tree whose submenus lead back to an ancestor
  // still ends.
  if (!menu || depth > 32) return nullptr;
  // By position, only this menu's own items are counted, and popup and separator items can be
  // found this way; a position past the end gives null.
  if (byPosition) return item < menu->items.size() ? &menu->items[item] : nullptr;
  // Every item on this level is checked before any submenu is entered, so an id on this level wins
  // over the same id deeper down. Popup and separator items never match an id.
  for (MenuItem& it : menu->items)
    if (!it.submenu && !(it.type & MFT_SEPARATOR) && it.id == item) return &it;
  for (MenuItem& it : menu->items)
    if (MenuItem* found = FindItem(LookupMenu(it.submenu), item, false, depth + 1)) return found;
  return nullptr;
}

// A person can choose only an enabled item that is not a separator or popup; a popup item opens
// its submenu instead of giving an id.
bool Selectable(const MenuItem& item) {
  return !(item.type & MFT_SEPARATOR) && !item.submenu && !(item.state & (MF_GRAYED | MF_DISABLED));
}

void ApplyState(MenuItem& item, UINT flags) {
  // Only the grayed, disabled, checked and default bits of the flags are kept; type flags such as
  // MF_POPUP or MF_SEPARATOR are read separately by the callers.
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFS_DEFAULT);
}

// Copies the tree into records, so a record keeps showing what was offered after the menu changes
// or is destroyed.
std::vector<desktop::MenuItemRecord> Snapshot(Menu* menu, int depth = 0) {
  std::vector<desktop::MenuItemRecord> out;
  if (!menu || depth > 32) return out;
  for (const MenuItem& it : menu->items) {
    desktop::MenuItemRecord r;
    // Popup items report kNoItem as their id, as GetMenuItemID does.
    r.id = it.submenu ? kNoItem : it.id;
    r.text = it.text;
    r.separator = (it.type & MFT_SEPARATOR) != 0;
    r.grayed = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
    r.checked = (it.state & MF_CHECKED) != 0;
    r.checkedMark = it.checkedMark;
    r.uncheckedMark = it.uncheckedMark;
    r.hasSubmenu = it.submenu != nullptr;
    if (it.submenu) r.submenu = Snapshot(LookupMenu(it.submenu), depth + 1);
    out.push_back(std::move(r));
  }
  return out;
}

// The id a queued answer chooses, or 0 with `refused` set when a person could not choose it.
UINT Resolve(Menu* menu, const MenuAnswer& answer, bool* refused) {
  *refused = false;
  // A dismissal chooses nothing but is not refused.
  if (answer.kind == MenuAnswer::Kind::Dismiss) return 0;
  if (answer.kind == MenuAnswer::Kind::Id) {
    MenuItem* item = FindItem(menu, answer.id, false);
    if (item && Selectable(*item)) return item->id;
    *refused = true;
    return 0;
  }
  // A path walks the tree level by level. At each level it takes the first non-separator item
  // whose text matches exactly. For example, {"File", "Open"} finds "File", enters its submenu and
  // returns the id of "Open" if that item is selectable. An empty path never enters the loop and
  // is refused.
  Menu* level = menu;
  for (size_t i = 0; i < answer.path.size() && level; ++i) {
    MenuItem* match = nullptr;
    for (MenuItem& it : level->items)
      if (!(it.type & MFT_SEPARATOR) && it.text == answer.path[i]) {
        match = &it;
        break;
      }
    // When no item on this level carries the text, the answer is refused.
    if (!match) break;
    if (i + 1 == answer.path.size()) {
      if (Selectable(*match)) return match->id;
      break;
    }
    // A grayed popup cannot be opened. For an item with no submenu, LookupMenu gives null, which
    // ends the loop and refuses the answer.
    if (match->state & (MF_GRAYED | MF_DISABLED)) break;
    level = LookupMenu(match->submenu);
  }
  *refused = true;
  return 0;
}

// Destroys the menu and every submenu reached from it. A submenu attached to two menus goes with
// the first one destroyed.
void DestroyTree(HMENU handle, int depth) {
  Menu* m = LookupMenu(handle);
  if (!m || depth > 32) return;
  // The submenu handles are gathered before the erase, because the erase frees the Menu and its
  // items.
  std::vector<HMENU> subs;
  for (const MenuItem& it : m->items)
    if (it.submenu) subs.push_back(it.submenu);
  // The handle is erased before the recursion, so a submenu that leads back here finds nothing to
  // destroy.
  MenuSystem().menus.erase(reinterpret_cast<uintptr_t>(handle));
  for (HMENU s : subs) DestroyTree(s, depth + 1);
}

}  // namespace

// Drops every menu, queued answer, browse and record. Every handle made earlier becomes unknown.
void ResetMenus() { MenuSystem() = MenuState{}; }

}  // namespace win32sim

using namespace win32sim;

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  // An unknown handle fails with ERROR_INVALID_MENU_HANDLE. A known one takes its whole submenu
  // tree with it.
  if (!LookupMenuOrFail(menu)) return FALSE;
  DestroyTree(menu, 0);
  return TRUE;
}

// Unlike most calls here, an unknown handle leaves the last error alone.
BOOL IsMenu(HMENU menu) { return LookupMenu(menu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  Menu* m = LookupMenuOrFail(menu);
  if (!m) return FALSE;
  MenuItem item;
  ApplyState(item, flags);
  // A separator keeps its state bits but no id or text.
  if (flags & MF_SEPARATOR) {
    item.type = MFT_SEPARATOR;
  } else {
    if (flags & MF_POPUP) {
      // For MF_POPUP the id argument carries the submenu handle, which must be live and must not
      // be the menu itself. On failure nothing is appended.
      HMENU sub = reinterpret_cast<HMENU>(idOrSubmenu);
      if (!LookupMenu(sub) || sub == menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
      }
      item.submenu = sub;
    } else {
      item.id = static_cast<UINT>(idOrSubmenu);
    }
    if (flags & MF_BITMAP) {
      item.type = MFT_BITMAP;
      // With MF_BITMAP the text pointer carries the bitmap handle, and no text is stored.
      item.itemBitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    } else if (text) {
      item.text = text;
    }
  }
  m->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  Menu* m = LookupMenuOrFail(menu);
  if (!m) return FALSE;
  // A missing or too-small structure fails with ERROR_INVALID_PARAMETER before anything is built.
  if (!info || info->cbSize < sizeof(MENUITEMINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuItem made;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) made.type = info->fType & (MFT_SEPARATOR | MFT_BITMAP);
  if (info->fMask & MIIM_STATE) made.state = info->fState & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
  if (info->fMask & MIIM_ID) made.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    // A null hSubMenu is accepted and leaves the item without a submenu. Any other handle must be
    // live and must not be the menu itself.
    if (info->hSubMenu && (!LookupMenu(info->hSubMenu) || info->hSubMenu == menu)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    made.submenu = info->hSubMenu;
  }
  if (info->fMask & MIIM_CHECKMARKS) {
    made.checkedMark = info->hbmpChecked;
    made.uncheckedMark = info->hbmpUnchecked;
  }
  if (info->fMask & MIIM_DATA) made.data = info->dwItemData;
  if (info->fMask & MIIM_BITMAP) made.itemBitmap = info->hbmpItem;
  // Text is taken for MIIM_STRING, or for MIIM_TYPE when the type is neither a separator nor a
  // bitmap.
  bool textGiven =
      (info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(made.type & (MFT_SEPARATOR | MFT_BITMAP)));
  if (textGiven && info->dwTypeData) made.text = info->dwTypeData;
  if ((info->fMask & MIIM_TYPE) && (made.type & MFT_BITMAP))
    made.itemBitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);

  // The default is to append. By position the index is clamped, so position 10 in a 3-item menu
  // inserts at 3. By id, the item goes before the first plain item on this level with that id, and
  // an id not found appends.
  size_t at = m->items.size();
  if (byPosition) {
    at = std::min<size_t>(item, m->items.size());
  } else {
    for (size_t i = 0; i < m->items.size(); ++i)
      if (!m->items[i].submenu && m->items[i].id == item) {
        at = i;
        break;
      }
  }
  m->items.insert(m->items.begin() + static_cast<ptrdiff_t>(at), std::move(made));
  return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  MenuItem* it = FindItem(LookupMenuOrFail(menu), item, byPosition != FALSE);
  if (!it || !info) return FALSE;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it->type;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->submenu;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it->checkedMark;
    info->hbmpUnchecked = it->uncheckedMark;
  }
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = it->itemBitmap;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    // At most cch - 1 characters are copied, plus a terminator, and cch becomes the count copied.
    // For example, "Open" with cch 3 gives "Op" and cch 2. Without a buffer, cch gets the full
    // length.
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
      it->text.copy(info->dwTypeData, n);
      info->dwTypeData[n] = 0;
      info->cch = static_cast<UINT>(n);
    } else {
      info->cch = static_cast<UINT>(it->text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  MenuItem* it = FindItem(LookupMenuOrFail(menu), position, (flags & MF_BYPOSITION) != 0);
  if (!it) return FALSE;
  // The arguments arrive unchecked first, then checked.
  it->uncheckedMark = unchecked;
  it->checkedMark = checked;
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = FindItem(LookupMenuOrFail(menu), item, (flags & MF_BYPOSITION) != 0);
  if (!it) return kNoItem;
  // Returns the earlier check state, or kNoItem when no item is found.
  DWORD previous = (it->state & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
  if (flags & MF_CHECKED)
    it->state |= MF_CHECKED;
  else
    it->state &= ~static_cast<UINT>(MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = FindItem(LookupMenuOrFail(menu), item, (flags & MF_BYPOSITION) != 0);
  if (!it) return -1;
  BOOL previous = static_cast<BOOL>(it->state & (MF_GRAYED | MF_DISABLED));
  // The grayed and disabled bits are replaced by those in flags, so MF_ENABLED (0) clears both.
  // The earlier bits are returned.
  it->state = (it->state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = LookupMenuOrFail(menu);
  // An unknown handle gives -1 with the last error set.
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = LookupMenu(menu);
  // Out-of-range positions, unknown handles and popup items all give kNoItem, without setting the
  // last error.
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return kNoItem;
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return it.submenu ? kNoItem : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = LookupMenu(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].submenu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = FindItem(LookupMenuOrFail(menu), item, (flags & MF_BYPOSITION) != 0);
  if (!it) return kNoItem;
  // The state bits are merged with the separator and bitmap type bits.
  UINT state = it->state | (it->type & (MFT_SEPARATOR | MFT_BITMAP));
  if (it->submenu) {
    Menu* sub = LookupMenu(it->submenu);
    // A popup reports its submenu's item count from bit 8 up. For example, 3 items give MF_POPUP |
    // 0x300.
    state |= MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!LookupMenuOrFail(menu)) return FALSE;
  if (!LookupWindowOrFail(owner)) return FALSE;
  // WM_INITMENUPOPUP is sent before the snapshot, so the owner can fill or change the menu and the
  // record shows the result.
  if (!(flags & TPM_NONOTIFY)) SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  // The menu is looked up again, because the owner's handler may have destroyed it.
  Menu* m = LookupMenu(menu);
  if (!m) return FALSE;
  MenuState& s = MenuSystem();
  desktop::MenuRecord record;
  record.owner = owner;
  record.x = x;
  record.y = y;
  record.flags = flags;
  // The snapshot is taken before browsing, so changes made while browsing stay out of the record.
  // They still affect the answer, which Resolve reads from the live menu.
  record.items = Snapshot(m);
  // Each tracked menu uses at most one queued browse. A null function is used up without running.
  if (!s.browses.empty()) {
    std::function<void()> browse = std::move(s.browses.front());
    s.browses.pop_front();
    if (browse) browse();
    // The browsing may have destroyed the menu or its owner, as a timer handler could.
    m = LookupMenu(menu);
    if (!m) return FALSE;
  }
  MenuAnswer answer;
  // With no queued answer, the default MenuAnswer dismisses the menu.
  if (!s.answers.empty()) {
    answer = s.answers.front();
    s.answers.pop_front();
  }
  record.answer = Resolve(m, answer, &record.refused);
  UINT chosen = record.answer;
  s.records.push_back(std::move(record));
  // With TPM_RETURNCMD the id is returned and nothing is posted. The record is kept either way.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // The WM_COMMAND is posted, so it arrives at the next pump, and only while the owner still
  // exists after browsing.
  if (chosen && LookupWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? TRUE : FALSE;
}

namespace desktop {

void QueueMenuAnswer(UINT id) {
  win32sim::MenuAnswer a;
  a.kind = win32sim::MenuAnswer::Kind::Id;
  a.id = id;
  win32sim::MenuSystem().answers.push_back(a);
}

void QueueMenuAnswerByText(const std::vector<std::string>& path) {
  win32sim::MenuAnswer a;
  a.kind = win32sim::MenuAnswer::Kind::Path;
  a.path = path;
  win32sim::MenuSystem().answers.push_back(a);
}

// A default MenuAnswer is a dismissal.
void QueueMenuDismiss() { win32sim::MenuSystem().answers.push_back(win32sim::MenuAnswer{}); }

void BrowseNextMenu(std::function<void()> whileOpen) { win32sim::MenuSystem().browses.push_back(std::move(whileOpen)); }

const std::vector<MenuRecord>& Menus() { return win32sim::MenuSystem().records; }

// Records, answers and browses are cleared, but live menus are kept, unlike ResetMenus.
void ClearMenus() {
  win32sim::MenuSystem().records.clear();
  win32sim::MenuSystem().answers.clear();
  win32sim::MenuSystem().browses.clear();
}

// Counts every live handle, submenus included.
int LiveMenuCount() { return static_cast<int>(win32sim::MenuSystem().menus.size()); }

}  // namespace desktop
