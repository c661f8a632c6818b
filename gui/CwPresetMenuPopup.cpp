/*
 * Runs a section's preset control, which names, steps through and picks presets for a run of
 * paramCount parameters starting at firstParam. A section's user presets are stored under
 * sectionPlug_, the product name and the section name joined by a space, which keeps them apart
 * from whole-product presets. Items are numbered factory rows first, then user presets; itemCount_
 * and selected_ use that numbering, and RefreshName and the menu recount it. Values are written
 * directly through the parameter interface with applying_ set, so OnNotify does not mark the name
 * while the control writes.
 */
#include "gui/CwPresetMenuPopup.h"

#include <cstdio>
#include <cstring>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPopupMenu.h"
#include "gui/CwStaticText.h"

namespace {

// Section names and section plug names are cut to this many characters.
constexpr size_t kSectionTextMax = 127;
// The shown text is read with at most this many characters.
constexpr int kShownTextMax = 63;

// Main items after the two submenus, by index.
enum MainItem { kSaveAs = 2, kSave = 3 };

// The offset becomes the item's group, so Show reports which submenu an item came from.
void AddItem(CwPopupMenu* menu, const std::string& text, int flags, CwPopupMenu* submenu = nullptr, int offset = 0) {
  CwMenuItem item;
  item.flags = kCwMenuText | flags;
  item.text = text;
  item.submenu = submenu;
  item.idOffset = offset;
  menu->AddItem(item);
}

// Row names are fixed arrays that may lack a terminator, so strnlen keeps the copy inside the
// array.
std::string RowName(const CwSectionPreset& row) { return std::string(row.name, strnlen(row.name, sizeof row.name)); }

}  // namespace

// A null table or a non-positive count gives 0 rows, and a negative parameter count gives 0, so
// every loop below is empty.
CwPresetMenuPopup::CwPresetMenuPopup(const CwRect* rect, const CwPopupMenuDesc* desc, const char* sectionName,
                                     int firstParam, const CwSectionPreset* table, int rowCount, int paramCount)
    : CwPopupMenuCtl(rect, desc, kCutLength),
      table_(table),
      rowCount_(table && rowCount > 0 ? rowCount : 0),
      paramCount_(paramCount > 0 ? paramCount : 0),
      firstParam_(firstParam) {
  // Cut to 127 characters; a null section name gives an empty one.
  sectionName_.assign(sectionName ? sectionName : "", sectionName ? strnlen(sectionName, kSectionTextMax) : 0);
  const char* product = gPlugin && gPlugin->desc && gPlugin->desc->name ? gPlugin->desc->name : "";
  char plug[kSectionTextMax + 1];
  // A product "Synth" with section "Filter" gives "Synth Filter"; snprintf cuts the joined text to
  // 127 characters.
  std::snprintf(plug, sizeof plug, "%s %s", product, sectionName_.c_str());
  sectionPlug_ = plug;
  selected_ = 0;
}

VnPresetMgr* CwPresetMenuPopup::PresetMgr() const {
  CwFrame* frame = FindFrame();
  return frame ? frame->presetMgr : nullptr;
}

CwParamIFace* CwPresetMenuPopup::Params() const {
  CwFrame* frame = FindFrame();
  return frame ? frame->GetParamIFace() : nullptr;
}

std::string CwPresetMenuPopup::GetShownText() const { return valueText_ ? valueText_->Text() : std::string(); }

// currentText_ keeps the whole name for saving; only the shown copy is shortened.
void CwPresetMenuPopup::ShowName(const char* name) {
  currentText_ = name ? name : "";
  std::string shown = currentText_;
  EllipsizeText(&shown);
  valueText_->SetText(shown.c_str());
  valueText_->Invalidate();
}

int CwPresetMenuPopup::ShowMatch() {
  VnPresetMgr* mgr = PresetMgr();
  char name[kPresetNameSize] = "";
  int index = 0;
  // Matches only this section's parameters, starting at firstParam_, against its own rows and its
  // sectionPlug_ user presets.
  if (!mgr || !mgr->MatchCurrentValues(name, table_, rowCount_, paramCount_, sectionPlug_.c_str(), firstParam_, &index))
    return 0;
  // Stepping goes on from the preset shown.
  selected_ = index;
  ShowName(name);
  return 1;
}

void CwPresetMenuPopup::RefreshName() {
  VnPresetMgr* mgr = PresetMgr();
  if (!mgr) return;
  // Recounted here because presets may have been saved, deleted or imported since the last count.
  itemCount_ = rowCount_ + PresetListCountOfPlug(mgr->GetUserPresets(), sectionPlug_.c_str());
  if (!ShowMatch()) ShowName("");
}

void CwPresetMenuPopup::BroadcastPresetChanged() {
  CwFrame* frame = FindFrame();
  if (!frame) return;
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = CwNotifyPresetChanged;
  event.aux = 0;
  frame->Dispatch(&event);
}

// --- Applying ---

void CwPresetMenuPopup::ApplyRow(int row) {
  VnPresetMgr* mgr = PresetMgr();
  CwParamIFace* params = Params();
  // Out-of-range rows apply nothing and leave the shown name unchanged.
  if (!mgr || !params || row < 0 || row >= rowCount_) return;
  const CwSectionPreset& preset = table_[row];
  mgr->BeginChange();
  applying_ = true;
  // A row without values sets nothing but still shows its name.
  for (int i = 0; preset.values && i < paramCount_; ++i) params->SetValue(firstParam_ + i, preset.values[i]);
  applying_ = false;
  ShowName(RowName(preset).c_str());
  mgr->EndChange();
}

void CwPresetMenuPopup::ApplyUser(int k) {
  VnPresetMgr* mgr = PresetMgr();
  CwParamIFace* params = Params();
  if (!mgr || !params) return;
  // A preset deleted elsewhere since the items were counted applies nothing.
  const VnPreset* preset = PresetListNthOfPlug(mgr->GetUserPresets(), sectionPlug_.c_str(), k);
  mgr->BeginChange();
  applying_ = true;
  for (int i = 0; preset && i < paramCount_; ++i)
    params->SetValue(firstParam_ + i, i < preset->numParams ? preset->values[i] : 0.0f);
  applying_ = false;
  mgr->EndChange();
  if (preset) ShowName(preset->name);
}

void CwPresetMenuPopup::ApplyItem(int item) {
  // Item 5 with 4 rows applies user preset 1.
  if (item < rowCount_)
    ApplyRow(item);
  else
    ApplyUser(item - rowCount_);
}

// --- Events ---

void CwPresetMenuPopup::OnOpen() { RefreshName(); }

void CwPresetMenuPopup::OnNotify(const CwEvent* event) {
  if (!event || event->type != CwEventNotify) return;
  if (event->code == CwNotifyPresetChanged) {
    RefreshName();
    return;
  }
  // Only this section's parameters count. With firstParam_ 8 and paramCount_ 4, parameters 8 to 11
  // qualify.
  if (applying_ || event->code != CwNotifyParamChanged || event->arg < firstParam_ ||
      event->arg >= firstParam_ + paramCount_)
    return;
  char shown[kShownTextMax + 1] = "";
  valueText_->GetText(shown, kShownTextMax);
  const size_t length = std::strlen(shown);
  // An empty or already marked name is left as it is.
  if (length == 0 || shown[length - 1] == '*') return;
  // Values that now equal a preset of this section show that preset's name instead.
  if (ShowMatch()) return;
  // The shown name is marked; the current text keeps the plain name for "Save".
  std::string marked = std::string(shown) + "*";
  valueText_->SetText(marked.c_str());
  valueText_->Invalidate();
}

void CwPresetMenuPopup::OnChildNotify(const CwEvent* event) {
  if (!event || event->type != CwEventNotify) return;
  if (event->code != CwNotifyButtonStep) {
    CwPopupMenuCtl::OnChildNotify(event);
    return;
  }
  if (!Params() || itemCount_ <= 0) return;
  // arg 1 steps forward and anything else steps back, wrapping at both ends. With 6 items,
  // stepping back from 0 gives 5, and stepping forward from 5 gives 0.
  int item = selected_ + (event->arg == 1 ? 1 : -1);
  if (item >= itemCount_) item = 0;
  if (item < 0) item = itemCount_ - 1;
  selected_ = item;
  ApplyItem(item);
}

int CwPresetMenuPopup::OnMouseDown(int pt[2]) {
  // Only a press inside the value text opens the menu; the rectangle is half-open, so its right
  // and bottom edges fall outside.
  const bool onText =
      pt && pt[0] >= valueRect_.left && pt[0] < valueRect_.right && pt[1] >= valueRect_.top && pt[1] < valueRect_.bottom;
  VnPresetMgr* mgr = PresetMgr();
  CwFrame* frame = FindFrame();
  if (!onText || !mgr || !frame) return 1;

  CwPopupMenu main, factory, user;
  factory.Create(0, nullptr);
  for (int r = 0; r < rowCount_; ++r) AddItem(&factory, RowName(table_[r]), kCwMenuIdOffset, nullptr, kCwMenuFactoryGroup);
  main.Create(0, nullptr);
  AddItem(&main, "Factory", kCwMenuSubmenu, &factory);
  // Other instances may have saved since the file was read.
  mgr->LoadUserPresets(nullptr);
  user.Create(0, nullptr);
  int userCount = 0;
  for (const VnPreset* p = mgr->GetUserPresets()->head; p; p = p->next) {
    if (!p->plug || sectionPlug_ != p->plug) continue;
    AddItem(&user, p->name ? p->name : "", kCwMenuIdOffset, nullptr, kCwMenuUserGroup);
    ++userCount;
  }
  // The count the menu was built with, so stepping matches the items just shown.
  itemCount_ = rowCount_ + userCount;
  AddItem(&main, "User", kCwMenuSubmenu, &user);
  AddItem(&main, "Save As...", 0);
  AddItem(&main, "Save", 0);

  CwRect screen;
  GetScreenRect(&screen);
  int index = -1, group = 0;
  main.Show(screen.left, screen.top, &index, &group, frame->GetWindow());
  user.Destroy();
  factory.Destroy();
  main.Destroy();

  if (group == kCwMenuUserGroup) {
    // User item 1 with 4 rows selects item 5.
    selected_ = rowCount_ + index;
    if (CwGetModifierKeys() & kCwModShift) {
      if (VnPreset* chosen = PresetListNthOfPlug(mgr->GetUserPresets(), sectionPlug_.c_str(), index))
        mgr->DeleteUserPreset(chosen);
      mgr->LoadUserPresets(nullptr);
      // After a deletion the selection moves back one item, matching the preset that now stands
      // before the gap.
      selected_ -= 1;
      BroadcastPresetChanged();
    } else if (Params()) {
      ApplyUser(index);
    }
    return 1;
  }
  if (group == kCwMenuFactoryGroup) {
    if (Params() && index >= 0 && index < rowCount_) {
      ApplyRow(index);
      selected_ = index;
    }
    return 1;
  }
  if (index == kSaveAs) {
    mgr->SavePresetAs(sectionPlug_.c_str(), firstParam_, paramCount_);
  } else if (index == kSave) {
    // Save uses currentText_, the plain name, since the shown text may carry "*" or "...". With
    // nothing shown it falls back to Save As.
    if (GetShownText().empty())
      mgr->SavePresetAs(sectionPlug_.c_str(), firstParam_, paramCount_);
    else
      mgr->SavePreset(sectionPlug_.c_str(), firstParam_, paramCount_, currentText_.c_str());
  }
  // Recounts and rematches through OnNotify, here and in every other section popup that receives
  // the broadcast.
  BroadcastPresetChanged();
  return 1;
}
