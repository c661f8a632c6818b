/*
 * Builds the tools popup menu from a fixed table and shows it at the button's top-left screen
 * corner. While the menu is open, the button is held at value 1. The chosen row's command is then
 * sent up the parent chain as a toolbar notification.
 */
#include "gui/CwFileMenuButton.h"

#include "gui/CwFrame.h"
#include "gui/CwPopupMenu.h"
#include "gui/CwPresetToolbarLayout.h"

namespace {

struct ToolsItem {
  const char* text;  // null: a separator
  int command;
};

// Menu positions match this table row for row, separator included, so the index that Show returns
// picks the command directly.
constexpr ToolsItem kToolsItems[] = {
    {"About...", kCwToolsAboutBox},
    {"Open User Manual...", kCwToolsUserManual},
    {nullptr, -1},
    {"Check for Updates...", kCwToolsUpdatesPage},
    {"Visit Website...", kCwToolsWebsite},
};

}  // namespace

CwFileMenuButton::CwFileMenuButton(const CwRect* rect, const CwButtonDesc* desc) : CwButton(rect, desc) {}

int CwFileMenuButton::OnMouseDown(int pt[2]) {
  (void)pt;
  CwFrame* frame = GetFrame();
  if (!frame) return 1;
  SetValue(1.0f, 0);
  CwPopupMenu menu;
  menu.Create(0, nullptr);
  for (const ToolsItem& entry : kToolsItems) {
    CwMenuItem item;
    item.flags = entry.text ? kCwMenuText : kCwMenuSeparator;
    item.text = entry.text ? entry.text : "";
    menu.AddItem(item);
  }
  CwRect screen;
  GetScreenRect(&screen);
  int index = -1;
  menu.Show(screen.left, screen.top, &index, nullptr, frame->GetWindow());
  menu.Destroy();
  SetValue(0.0f, 0);

  constexpr int kItemCount = static_cast<int>(sizeof kToolsItems / sizeof kToolsItems[0]);
  // Ignores a dismissed menu (the index stays -1), an index out of range, the separator row, or a
  // missing parent.
  if (index < 0 || index >= kItemCount || !kToolsItems[index].text || !GetParent()) return 1;
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = CwNotifyToolbar;
  event.arg = GetMessageArg();
  event.aux = kToolsItems[index].command;
  event.sender = this;
  GetParent()->SendUp(&event);
  return 1;
}
