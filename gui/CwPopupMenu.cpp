#include "gui/CwPopupMenu.h"

#include <vector>

#include "gui/CwBitmap.h"

void CwDecodeMenuId(int id, int* index, int* group) {
  int g = 0;
  int i = id - 1;
  if (id > kCwMenuUserGroup) {
    g = kCwMenuUserGroup;
    i = id - kCwMenuUserGroup - 1;
  } else if (id > kCwMenuFactoryGroup) {
    g = kCwMenuFactoryGroup;
    i = id - kCwMenuFactoryGroup - 1;
  }
  if (index) *index = i;
  if (group) *group = g;
}

CwPopupMenu::CwPopupMenu() = default;
CwPopupMenu::~CwPopupMenu() { Destroy(); }

int CwPopupMenu::Create(int bitmapCount, const char* const* imageNames) {
  Destroy();
  menu_ = CreatePopupMenu();
  if (bitmapCount > 0 && imageNames) {
    bitmapCount_ = bitmapCount;
    bitmaps_ = std::make_unique<CwBitmap[]>(static_cast<size_t>(bitmapCount));
    for (int i = 0; i < bitmapCount; ++i)
      if (imageNames[i]) bitmaps_[static_cast<size_t>(i)].Load(imageNames[i]);
  }
  return menu_ ? 1 : 0;
}

const CwBitmap* CwPopupMenu::GetBitmap(int index) const {
  if (index < 0 || index >= bitmapCount_) return nullptr;
  return &bitmaps_[static_cast<size_t>(index)];
}

int CwPopupMenu::AddItem(const CwMenuItem& item) {
  if (!menu_) return 0;
  bool userGroup = (item.flags & kCwMenuIdOffset) && item.idOffset >= kCwMenuUserGroup;
  // Past 200 items the ids would decode into the next group: the choice would come back as
  // another item.
  if (itemCount_ >= kCwMenuMaxItems && !userGroup) return 0;

  std::string text = item.text;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  if (item.flags & kCwMenuSeparator) {
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_SEPARATOR;
  } else {
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
    info.fType = MFT_STRING;
    info.wID = static_cast<UINT>(itemCount_ + 1 + ((item.flags & kCwMenuIdOffset) ? item.idOffset : 0));
    info.fState = (item.flags & kCwMenuGrayed) ? MFS_GRAYED : MFS_ENABLED;
    if ((item.flags & kCwMenuSubmenu) && item.submenu && item.submenu->GetHandle()) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = item.submenu->GetHandle();
    }
    if (bitmapCount_ > 0) {
      // The mark images sit in the check area; the blanks keep the texts clear of them.
      text = "  " + text;
      if (const CwBitmap* mark = GetBitmap(item.bitmapIndex)) {
        info.fMask |= MIIM_CHECKMARKS;
        info.hbmpChecked = mark->handle;
        info.hbmpUnchecked = mark->handle;
      }
    }
  }
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  info.dwTypeData = buffer.data();
  info.cch = static_cast<UINT>(text.size());
  if (!InsertMenuItemA(menu_, static_cast<UINT>(itemCount_), TRUE, &info)) return 0;
  ++itemCount_;
  // The item just added, by its position: with an id offset its command id is not the item
  // count, and a mark looked up by that id would land on another item.
  if (item.flags & kCwMenuChecked) CheckMenuItem(menu_, static_cast<UINT>(itemCount_ - 1), MF_BYPOSITION | MF_CHECKED);
  return 1;
}

int CwPopupMenu::Show(int x, int y, int* index, int* group, HWND owner) {
  int chosen = 0;
  if (menu_)
    chosen = static_cast<int>(TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                             x, y + kShowOffsetY, 0, owner, nullptr));
  CwDecodeMenuId(chosen, index, group);
  return 1;
}

void CwPopupMenu::Destroy() {
  // A menu destroyed with its parent (which takes its attached submenus along) is gone already.
  if (menu_ && IsMenu(menu_)) DestroyMenu(menu_);
  menu_ = nullptr;
  itemCount_ = 0;
  bitmaps_.reset();
  bitmapCount_ = 0;
}
