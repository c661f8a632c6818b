/*
 * Builds the preset menu afresh on each press and acts on the choice before returning. The factory
 * submenu comes from the table given at construction; the user submenu comes from the user
 * presets, reloaded from the file and filtered to this product's plug name. A chosen preset is not
 * applied here: it is broadcast as CwNotifyPresetChanged with aux set to its overall index + 1,
 * factory rows first. Commands end in a broadcast of aux 0, so receivers match the name to the
 * values again.
 */
#include "gui/CwPresetMenuButton.h"

#include <cstring>
#include <string>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/util/VnRegistry.h"
#include "gui/CwFrame.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPopupMenu.h"

namespace {

constexpr const char* kDefaultPresetValue = "DefaultPreset";
// "DefaultPreset" is read back into a buffer of this many bytes.
constexpr size_t kDefaultPresetSize = 256;

// Main items after the two submenus, by index.
enum MainItem {
  // Items 0 and 1 are the Factory and User submenus; these numbers must follow the order of the
  // AddText calls in OnMouseDown.
  kSaveAs = 2,
  kSave = 3,
  kUseAsDefault = 4,
  kImport = 5,
  kExport = 6,
  kReset = 7,
};

void BroadcastPresetChanged(CwFrame* frame, intptr_t aux) {
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = CwNotifyPresetChanged;
  event.aux = aux;
  frame->Dispatch(&event);
}

void AddText(CwPopupMenu* menu, const std::string& text, int flags = 0) {
  CwMenuItem item;
  item.flags = kCwMenuText | flags;
  item.text = text;
  menu->AddItem(item);
}

void AddSubmenu(CwPopupMenu* menu, const char* text, CwPopupMenu* submenu) {
  CwMenuItem item;
  item.flags = kCwMenuText | kCwMenuSubmenu;
  item.text = text;
  item.submenu = submenu;
  menu->AddItem(item);
}

void AddPreset(CwPopupMenu* menu, const std::string& name, int group) {
  CwMenuItem item;
  item.flags = kCwMenuText | kCwMenuIdOffset;
  item.text = name;
  // The group tells Show which submenu an item came from, so index counts within that submenu.
  item.idOffset = group;
  menu->AddItem(item);
}

// A name that may become the default: one that names a preset as it was saved.
bool IsPlainName(const std::string& name) { return !name.empty() && name.back() != '*'; }

}  // namespace

// Without a table the factory count is 0, so the loop over factoryTable_ never runs.
CwPresetMenuButton::CwPresetMenuButton(const CwRect* rect, const CwButtonDesc* desc,
                                       const VnFactoryPreset* factoryTable, int factoryCount, int paramCount)
    : CwButton(rect, desc),
      factoryTable_(factoryTable),
      factoryCount_(factoryTable ? factoryCount : 0),
      paramCount_(paramCount) {}

int CwPresetMenuButton::OnMouseDown(int pt[2]) {
  (void)pt;
  CwFrame* frame = GetFrame();
  VnPresetMgr* mgr = frame ? frame->presetMgr : nullptr;
  // Without a preset manager the press does nothing but is still reported as handled.
  if (!mgr) return 1;
  CwParamIFace* params = frame->GetParamIFace();
  // Falls back to the product name when the frame has no parameter interface.
  const char* plug = params ? params->GetPlugName() : (gPlugin && gPlugin->desc ? gPlugin->desc->name : nullptr);

  // The button shows its pressed frame while the menu blocks.
  SetValue(1.0f, 0);
  CwPopupMenu main, factory, user;
  factory.Create(0, nullptr);
  for (int r = 0; r < factoryCount_; ++r)
    AddPreset(&factory, std::string(factoryTable_[r].name, strnlen(factoryTable_[r].name, sizeof factoryTable_[r].name)),
              kCwMenuFactoryGroup);
  main.Create(0, nullptr);
  AddSubmenu(&main, "Factory", &factory);
  // Other instances may have saved since the file was read.
  mgr->LoadUserPresets(nullptr);
  user.Create(0, nullptr);
  for (const VnPreset* p = mgr->GetUserPresets()->head; p; p = p->next)
    if (p->plug && plug && std::strcmp(p->plug, plug) == 0) AddPreset(&user, p->name ? p->name : "", kCwMenuUserGroup);
  AddSubmenu(&main, "User", &user);
  // Read before the menu opens; Use As Default stores this name, and it also decides whether that
  // item is greyed.
  const std::string current = mgr->GetCurrentName();
  AddText(&main, "Save As...");
  AddText(&main, "Save");
  AddText(&main, "Use As Default", IsPlainName(current) ? 0 : kCwMenuGrayed);
  AddText(&main, "Import...");
  AddText(&main, "Export...");
  AddText(&main, "Reset...");

  CwRect screen;
  GetScreenRect(&screen);
  int index = -1, group = 0;
  // index and group stay -1 and 0 unless Show sets them. With group 0 the index goes to the
  // command switch, where -1 matches no case but the aux 0 broadcast still follows.
  main.Show(screen.left, screen.top, &index, &group, frame->GetWindow());
  user.Destroy();
  factory.Destroy();
  main.Destroy();
  SetValue(0.0f, 0);

  if (group == kCwMenuUserGroup) {
    // index counts only this product's user presets, the same filter the submenu used.
    VnPreset* chosen = PresetListNthOfPlug(mgr->GetUserPresets(), plug, index);
    if (!chosen) return 1;
    if (CwGetModifierKeys() & kCwModShift) {
      mgr->DeleteUserPreset(chosen);
      mgr->LoadUserPresets(nullptr);
      // The preset before the deleted one (the last factory preset for the first).
      BroadcastPresetChanged(frame, factoryCount_ + index);
    } else if (params) {
      // With 4 factory rows, user item 1 broadcasts aux 6, which loads overall index 5.
      BroadcastPresetChanged(frame, factoryCount_ + index + 1);
    }
    return 1;
  }
  if (group == kCwMenuFactoryGroup) {
    // Factory item 2 broadcasts aux 3.
    if (params && index >= 0 && index < factoryCount_) BroadcastPresetChanged(frame, index + 1);
    return 1;
  }
  switch (index) {
    case kSaveAs:
      mgr->SavePresetAs(nullptr, 0, paramCount_);
      break;
    case kSave:
      // A preset without a name cannot be saved in place, so Save falls back to Save As.
      if (*mgr->GetCurrentName())
        mgr->SavePreset(nullptr, 0, paramCount_, nullptr);
      else
        mgr->SavePresetAs(nullptr, 0, paramCount_);
      break;
    case kUseAsDefault: {
      const VnProductInfo* info = gPlugin && gPlugin->desc ? gPlugin->desc->productInfo : nullptr;
      // Under 256 bytes, so the name and its terminator fit the buffer the frame reads the setting
      // into.
      if (info && IsPlainName(current) && current.size() < kDefaultPresetSize)
        WriteRegistryString(info->settingsKey, kDefaultPresetValue, current.c_str());
      break;
    }
    case kImport:
      mgr->ImportPresets();
      break;
    case kExport:
      mgr->ExportPresets();
      break;
    case kReset:
      mgr->ResetUserPresets();
      break;
    default:
      break;
  }
  // Every command ends here, so the frame matches its name to the values again.
  BroadcastPresetChanged(frame, 0);
  return 1;
}
