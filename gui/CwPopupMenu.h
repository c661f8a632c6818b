// The builder of every popup menu of the editor: a menu under construction, filled item by item
// and shown at a screen point, after which the caller learns which item was chosen as an index
// within its group (main items, factory presets added with the id offset 200, user presets
// added with the id offset 400). It lives only while its menu is shown: created, filled, shown
// and destroyed in one press handler.
//
// User-interface thread only; Show blocks that thread in the system's menu loop.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/win32.h"

class CwBitmap;
class CwPopupMenu;

// Flags of CwMenuItem.
enum CwMenuItemFlags {
  kCwMenuText = 0x1,
  kCwMenuSeparator = 0x2,
  kCwMenuSubmenu = 0x4,   // the item opens CwMenuItem::submenu
  kCwMenuGrayed = 0x8,    // grayed and disabled
  kCwMenuIdOffset = 0x10, // CwMenuItem::idOffset is added to the item's id
  kCwMenuChecked = 0x20,
};

// Id offsets that put an item into a group of its own.
inline constexpr int kCwMenuFactoryGroup = 200;
inline constexpr int kCwMenuUserGroup = 400;
// Items a menu takes: ids above 200 decode into another group. Items added with the user
// group's offset decode correctly at any count and are not limited.
inline constexpr int kCwMenuMaxItems = 200;

// One item handed to CwPopupMenu::AddItem.
struct CwMenuItem {
  int flags = kCwMenuText;          // CwMenuItemFlags
  std::string text;
  CwPopupMenu* submenu = nullptr;   // kCwMenuSubmenu; not owned
  int idOffset = 0;                 // kCwMenuIdOffset
  int bitmapIndex = 0;              // which of the menu's item bitmaps marks the item
};

// The index and group of a chosen command id: above 400 the user group (index id - 401),
// 201..400 the factory group (index id - 201), else the main group (index id - 1), so a
// dismissed menu (id 0) gives group 0 and index -1.
void CwDecodeMenuId(int id, int* index, int* group);

class CwPopupMenu {
 public:
  CwPopupMenu();
  CwPopupMenu(const CwPopupMenu&) = delete;
  CwPopupMenu& operator=(const CwPopupMenu&) = delete;
  // Destroy.
  ~CwPopupMenu();

  // An empty popup menu (a menu made before is destroyed first), with one item bitmap loaded
  // per image name (an image that fails to load leaves its holder empty and sets
  // gGuiLoadFailed). 1 when the menu exists.
  int Create(int bitmapCount, const char* const* imageNames);
  // Appends one item. A text item's id is the number of items inserted so far + 1, plus the
  // id offset with kCwMenuIdOffset. In a menu made with item bitmaps the bitmap at the item's
  // index marks the item (checked or not) and the text is prefixed with two blanks. A checked
  // item carries the check mark. 1 when appended; 0 without a menu, or past kCwMenuMaxItems.
  int AddItem(const CwMenuItem& item);
  // Tracks the menu at the screen point (x, y + 27) over owner and waits for the choice;
  // index and group (either may be null) get the decoded choice (CwDecodeMenuId). Always 1.
  int Show(int x, int y, int* index, int* group, HWND owner);
  // Destroys the menu and deletes the item bitmaps. Destroy the submenus of a menu before it.
  void Destroy();

  HMENU GetHandle() const { return menu_; }
  int GetItemCount() const { return itemCount_; }
  int GetBitmapCount() const { return bitmapCount_; }
  const CwBitmap* GetBitmap(int index) const;

  // Menus open this far below the point they are shown at (the control's top).
  static constexpr int kShowOffsetY = 27;

 private:
  HMENU menu_ = nullptr;
  int itemCount_ = 0;
  int bitmapCount_ = 0;
  std::unique_ptr<CwBitmap[]> bitmaps_;
};
