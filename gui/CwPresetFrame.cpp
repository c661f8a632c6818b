/*
 * Runs the editor's root frame with the preset toolbar and the name box. The constructor builds
 * the buttons and the box, OnOpenFrame attaches to the preset manager and picks the first name,
 * and the notifications drive loading and renaming. Toolbar commands and menu choices end in a
 * CwNotifyPresetChanged broadcast. Its aux either names a preset to load (overall index + 1) or,
 * at 0, asks for the name to be matched against the current values again. LoadPreset applies a
 * preset under the host's loading flag and remembers the values it set, so OnParamChanged adds the
 * "*" only for real edits. Detach runs on close and on destruction.
 */
#include "gui/CwPresetFrame.h"

#include <cmath>
#include <cstring>
#include <string>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/util/VnRegistry.h"
#include "editor/CwAboutBox.h"
#include "editor/CwHelpLinks.h"
#include "gui/CwButton.h"
#include "gui/CwDrawContext.h"
#include "gui/CwFileMenuButton.h"
#include "gui/CwGuiHostIFace.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPresetMenuButton.h"
#include "gui/CwSharedResources.h"
#include "gui/CwStaticText.h"

namespace {

constexpr const char* kNameFontImage = "Vornhelm_STANDARDS_displayfont_blue.png";
// Passed to the name box as its text limit.
constexpr int kNameMaxLength = 63;
constexpr const char* kDefaultPresetValue = "DefaultPreset";
// "DefaultPreset" holds at most this many bytes with its terminator.
constexpr int kDefaultPresetSize = 256;
constexpr const char* kDefaultName = "Default";

// Null without a registered plug-in; the helpers below then report no factory presets and no
// parameters.
const VnProductDesc* Desc() { return gPlugin ? gPlugin->desc : nullptr; }

// The preset name as its box can show it. A name too wide for the box (a user's own may have
// 63 characters) keeps its start and its "*" mark, with "..." where it is cut; the text itself
// stays the whole name.
class NameText : public CwStaticText {
 public:
  using CwStaticText::CwStaticText;
  // Example: "Warm Pad Lead*" too wide gives "Warm Pad Lea...*", then "Warm Pad Le...*", and so
  // on, one character per pass until the result fits.
  void Draw(CwDrawContext* ctx) override {
    CwRect local;
    GetLocalRect(&local);
    // A pixel of room on either side of the box's edge.
    const int room = local.Width() - 2;
    const char* text = text_.data();
    // Without a context, or when the whole name fits, the base class draws the text unchanged.
    if (!ctx || CwDrawContext::TextWidth(text, widths_, 0) <= room) {
      CwStaticText::Draw(ctx);
      return;
    }
    std::string base = text;
    // The "*" is taken off before cutting and put back after the "...", so a shortened modified
    // name still shows its mark.
    const std::string mark = !base.empty() && base.back() == '*' ? "*" : "";
    if (!mark.empty()) base.pop_back();
    std::string shown;
    do {
      if (!base.empty()) base.pop_back();
      while (!base.empty() && base.back() == ' ') base.pop_back();
      shown = base + "..." + mark;
    } while (!base.empty() && CwDrawContext::TextWidth(shown.c_str(), widths_, 0) > room);
    // Drawn here rather than through the base class, because text_ keeps the whole name.
    DrawBackground(ctx);
    ctx->DrawText(&gCwDisplayFont, widths_, shown.c_str(), &local, align_, nullptr, 0);
  }
};

int FactoryCount() {
  const VnProductDesc* desc = Desc();
  // Zero when there is no description, no table or a non-positive count, so callers never index a
  // missing table.
  return desc && desc->factoryPresets && desc->factoryPresetCount > 0 ? desc->factoryPresetCount : 0;
}

const VnFactoryPreset* FactoryTable() { return FactoryCount() > 0 ? Desc()->factoryPresets : nullptr; }

int ParamCount() {
  const VnProductDesc* desc = Desc();
  return desc && desc->paramCount > 0 ? desc->paramCount : 0;
}

std::string FactoryName(int row) {
  const VnFactoryPreset& preset = FactoryTable()[row];
  // Preset names are fixed-size arrays that may lack a terminator; strnlen keeps the copy inside
  // the array. The row must be below FactoryCount().
  return std::string(preset.name, strnlen(preset.name, sizeof preset.name));
}

}  // namespace

CwPresetFrame::CwPresetFrame(int bypassParam, const CwRect* rect, const CwGlyphWidths* widths) : CwFrame(rect) {
  const VnProductDesc* desc = Desc();
  CwPresetToolbarLayout layout;
  CwMakePresetToolbarLayout(desc ? desc->name : nullptr, desc ? desc->uniqueId : 0, &layout);
  for (int i = 0; i < kCwToolbarButtonCount; ++i) {
    const CwRect* at = &layout.rows[i].rect;
    const CwButtonDesc* look = &layout.buttons[i];
    CwButton* button;
    if (i == kCwToolbarPresetMenu)
      button = new CwPresetMenuButton(at, look, FactoryTable(), FactoryCount(), ParamCount());
    else if (i == kCwToolbarTools)
      button = new CwFileMenuButton(at, look);
    else
      button = new CwButton(at, look);
    // Every button reports CwNotifyToolbar with its own index as arg, which OnChildNotify switches
    // on. Only the bypass button is bound to a parameter; the others get -1.
    button->Bind(CwNotifyToolbar, i, i == kCwToolbarBypass ? bypassParam : -1, 0);
    AddChild(button);
    buttons_[i] = button;
  }
  // The cache buttons are kept apart so OnOpenFrame and the cache switch can light exactly one of
  // them.
  aButton_ = buttons_[kCwToolbarCacheA];
  bButton_ = buttons_[kCwToolbarCacheB];
  nameText_ = new NameText(&layout.nameRect, kNameFontImage, widths, nullptr, kNameMaxLength, nullptr, 0);
  nameText_->SetAlign(kCwTextAlignCentred);
  AddChild(nameText_);
  // Lists every parameter index, for example {0, 1, 2} for three parameters, so BeginEditAll and
  // EndEditAll cover all of them in one gesture.
  allParams_.resize(static_cast<size_t>(ParamCount()));
  for (int i = 0; i < ParamCount(); ++i) allParams_[static_cast<size_t>(i)] = i;
}

CwPresetFrame::~CwPresetFrame() { Detach(); }

CwButton* CwPresetFrame::GetToolbarButton(int index) const {
  return index >= 0 && index < kCwToolbarButtonCount ? buttons_[index] : nullptr;
}

void CwPresetFrame::Detach() {
  // Clears the manager's links only while they still point at this frame; a frame never opened, or
  // one replaced by another frame, changes nothing.
  if (presetMgr && presetMgr->GetFrame() == this) {
    presetMgr->SetFrame(nullptr);
    presetMgr->SetTarget(nullptr);
  }
}

// --- Helpers ---

int CwPresetFrame::MatchWholePreset(char* name, int* index) {
  CwParamIFace* params = GetParamIFace();
  if (!presetMgr || !params) return 0;
  // Matches from parameter 0 against the factory table and this product's user presets. Gives 0
  // without a manager or a parameter interface. OnParamChanged passes null for name and index when
  // it needs only the result.
  return presetMgr->MatchCurrentValues(name, FactoryTable(), FactoryCount(), ParamCount(), params->GetPlugName(), 0,
                                       index);
}

void CwPresetFrame::ShowName(const char* name) {
  nameText_->SetText(name);
  nameText_->Invalidate();
}

void CwPresetFrame::SetLoading(int loading) {
  // Without a host interface the flag is neither set nor read; IsLoading then reports 0.
  if (CwGuiHostIFace* host = GetGuiHostIFace()) host->loading = loading;
}

int CwPresetFrame::IsLoading() {
  CwGuiHostIFace* host = GetGuiHostIFace();
  return host ? host->loading : 0;
}

void CwPresetFrame::BeginEditAll() {
  if (CwGuiHostIFace* host = GetGuiHostIFace()) host->BeginEdit(allParams_.data(), static_cast<int>(allParams_.size()));
}

void CwPresetFrame::EndEditAll() {
  if (CwGuiHostIFace* host = GetGuiHostIFace()) host->EndEdit(allParams_.data(), static_cast<int>(allParams_.size()));
}

// aux 0 means rematch the name; a positive aux is the overall preset index + 1 to load.
void CwPresetFrame::BroadcastPresetChanged(intptr_t aux) {
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = CwNotifyPresetChanged;
  event.aux = aux;
  Dispatch(&event);
}

// --- Opening and closing ---

void CwPresetFrame::OnOpenFrame() {
  CwParamIFace* params = GetParamIFace();
  // presetMgr is the frame's field that the menu button and the section popups read through their
  // frame.
  presetMgr = params ? params->GetPresetMgr() : nullptr;
  VnPresetMgr* mgr = presetMgr;
  if (!mgr) return;
  // Matching reads the current values through this frame.
  mgr->SetFrame(this);
  activeCache_ = mgr->GetActiveCache();
  // The A button is lit for cache 0 and the B button for any other cache.
  aButton_->SetValue(activeCache_ == 0 ? 1.0f : 0.0f, 0);
  bButton_->SetValue(activeCache_ == 0 ? 0.0f : 1.0f, 0);

  char defaultName[kDefaultPresetSize] = "";
  DWORD size = sizeof defaultName;
  const VnProductDesc* desc = Desc();
  // An unreadable or missing setting leaves an empty name, which skips the default preset below.
  if (!desc || !desc->productInfo ||
      !ReadRegistryString(desc->productInfo->settingsKey, kDefaultPresetValue, defaultName, &size))
    defaultName[0] = 0;

  // A name the manager already holds, as on reopening the editor, is shown as it is.
  if (*mgr->GetCurrentName()) {
    ShowName(mgr->GetCurrentName());
  } else {
    char found[kPresetNameSize] = "";
    int index = 0;
    if (!MatchWholePreset(found, &index)) {
      ShowName("");
    } else if (std::strcmp(found, kDefaultName) != 0) {
      mgr->SetCurrentIndex(index);
      mgr->SetCurrentNameQuiet(found);
      ShowName(found);
    } else {
      // A fresh instance: it starts with the user's default preset, when that still exists.
      int defaultIndex = 0;
      // The default preset counts only if FindPresetIndex still finds it among this product's
      // presets.
      if (defaultName[0] && params &&
          mgr->FindPresetIndex(defaultName, FactoryTable(), FactoryCount(), ParamCount(), params->GetPlugName(), 0,
                               &defaultIndex)) {
        mgr->SetCurrentIndex(defaultIndex);
        mgr->SetCurrentNameQuiet(defaultName);
        ShowName(defaultName);
        // LoadPreset reads the manager's current index, which is why that index is set first.
        LoadPreset();
      } else {
        mgr->SetCurrentIndex(index);
        mgr->SetCurrentNameQuiet(kDefaultName);
        ShowName(kDefaultName);
      }
    }
  }
  nameText_->Invalidate();
  mgr->SetTarget(params);
}

void CwPresetFrame::OnCloseFrame() {
  Detach();
  CwFrame::OnCloseFrame();
}

// --- Loading ---

void CwPresetFrame::LoadPreset() {
  CwParamIFace* params = GetParamIFace();
  VnPresetMgr* mgr = presetMgr;
  if (!params || !mgr) return;
  // Factory rows come first and user presets follow. With 5 factory rows, index 7 is this
  // product's user preset 2.
  const int index = mgr->GetCurrentIndex();
  // BeginChange and EndChange bracket the whole load, including the name update.
  mgr->BeginChange();
  bool applied = true;
  if (index >= 0 && index < FactoryCount()) {
    // While the flag is up, OnParamChanged ignores the changes the load causes.
    SetLoading(1);
    params->LoadFactoryPreset(index);
    mgr->SetCurrentNameQuiet(FactoryName(index).c_str());
    SetLoading(0);
  } else {
    // An index left behind by a deleted preset finds nothing; the gesture still closes.
    const VnPreset* preset =
        PresetListNthOfPlug(mgr->GetUserPresets(), params->GetPlugName(), index - FactoryCount());
    SetLoading(1);
    BeginEditAll();
    // Values the preset lacks are set to 0. A preset of 10 values in a product of 12 sets
    // parameters 10 and 11 to 0.
    for (int i = 0; preset && i < ParamCount(); ++i) params->SetValue(i, i < preset->numParams ? preset->values[i] : 0.0f);
    EndEditAll();
    SetLoading(0);
    if (preset) mgr->SetCurrentNameQuiet(preset->name);
    applied = preset != nullptr;
  }
  // A failed load clears the record, so StillAsLoaded cannot hide later edits.
  RememberLoaded(applied);
  // The text is set before EndChange, and Invalidate follows it.
  nameText_->SetText(mgr->GetCurrentName());
  mgr->EndChange();
  nameText_->Invalidate();
  Invalidate();
}

// --- Notifications ---

void CwPresetFrame::OnNotify(const CwEvent* event) {
  if (event && event->type == CwEventNotify && event->code == CwNotifyParamChanged) {
    OnParamChanged();
    return;
  }
  if (event && event->type == CwEventNotify && event->code == CwNotifyPresetChanged) {
    OnPresetChanged(event->aux);
    return;
  }
  CwFrame::OnNotify(event);
}

void CwPresetFrame::RememberLoaded(bool applied) {
  CwParamIFace* params = GetParamIFace();
  loadedValues_.clear();
  loadedName_.clear();
  // Without a successful load the record stays empty, and StillAsLoaded then gives false.
  if (!applied || !params || !presetMgr) return;
  loadedName_ = presetMgr->GetCurrentName();
  for (int i = 0; i < ParamCount(); ++i) loadedValues_.push_back(params->GetValue(i));
}

bool CwPresetFrame::StillAsLoaded() {
  CwParamIFace* params = GetParamIFace();
  // A preset renamed or reloaded since the last load no longer counts as loaded.
  if (!params || !presetMgr || loadedValues_.empty() || loadedName_ != presetMgr->GetCurrentName()) return false;
  for (size_t i = 0; i < loadedValues_.size(); ++i)
    if (!(std::fabs(params->GetValue(static_cast<int>(i)) - loadedValues_[i]) <= kPresetMatchTolerance)) return false;
  return true;
}

void CwPresetFrame::OnParamChanged() {
  VnPresetMgr* mgr = presetMgr;
  // Changes made during a load, undo, copy or cache switch never mark the name.
  if (!mgr || IsLoading()) return;
  std::string name = mgr->GetCurrentName();
  // An empty name has nothing to mark, and a name that ends in "*" is marked already.
  if (name.empty() || name.back() == '*') return;
  // The values the last load set, reported back: a preset with fewer values than the product
  // matches no preset (the rest were set to 0), yet nothing was changed.
  if (StillAsLoaded()) return;
  // Values that now equal another preset keep the name as it is.
  if (MatchWholePreset(nullptr, nullptr)) return;
  // "Warm Pad" becomes "Warm Pad*", set quietly and shown.
  name += '*';
  mgr->SetCurrentNameQuiet(name.c_str());
  ShowName(name.c_str());
}

void CwPresetFrame::OnPresetChanged(intptr_t aux) {
  VnPresetMgr* mgr = presetMgr;
  if (!mgr) return;
  // aux 3 selects index 2 and loads it.
  if (aux > 0) {
    mgr->SetCurrentIndex(static_cast<int>(aux - 1));
    LoadPreset();
    return;
  }
  char found[kPresetNameSize] = "";
  int index = 0;
  // With no match, the manager keeps its index and name, and that name is shown again.
  if (MatchWholePreset(found, &index)) {
    mgr->SetCurrentIndex(index);
    mgr->SetCurrentNameQuiet(found);
  }
  ShowName(mgr->GetCurrentName());
}

void CwPresetFrame::OnChildNotify(const CwEvent* event) {
  if (!event || event->type != CwEventNotify || event->code != CwNotifyToolbar) return;
  VnPresetMgr* mgr = presetMgr;
  switch (event->arg) {
    case kCwToolbarUndo:
      if (mgr) {
        // The values go back to a preset as it was, name and all: as after switching caches,
        // the changes this causes mark nothing, and every preset name is matched again.
        SetLoading(1);
        mgr->Undo();
        SetLoading(0);
        BroadcastPresetChanged(0);
      }
      break;
    case kCwToolbarCopy:
      if (mgr) {
        // Copy sends no broadcast; the active cache's values and name stay the same.
        SetLoading(1);
        BeginEditAll();
        mgr->CopyToOtherCache();
        EndEditAll();
        SetLoading(0);
      }
      break;
    case kCwToolbarCacheA:
    case kCwToolbarCacheB:
      // Either button switches to the other cache.
      if (mgr) {
        SetLoading(1);
        BeginEditAll();
        mgr->ToggleCache();
        EndEditAll();
        SetLoading(0);
        // The active cache is read back from the manager rather than flipped here, so the lit
        // button follows the manager's state.
        activeCache_ = mgr->GetActiveCache();
        aButton_->SetValue(activeCache_ == 0 ? 1.0f : 0.0f, 0);
        bButton_->SetValue(activeCache_ == 0 ? 0.0f : 1.0f, 0);
        BroadcastPresetChanged(0);
      }
      break;
    case kCwToolbarPrevious:
    case kCwToolbarNext:
      if (mgr) {
        if (event->arg == kCwToolbarPrevious)
          mgr->SelectPrevious();
        else
          mgr->SelectNext();
        // index + 1 so that OnPresetChanged takes its load branch, even for index 0.
        BroadcastPresetChanged(mgr->GetCurrentIndex() + 1);
      }
      break;
    case kCwToolbarTools:
      // The tools menu puts the chosen entry in aux.
      switch (event->aux) {
        case kCwToolsAboutBox:
          ShowAboutBox(this);
          break;
        case kCwToolsUserManual:
          OpenUserManual(this);
          break;
        case kCwToolsWebsite:
          OpenWebsite(this);
          break;
        case kCwToolsUpdatesPage:
          OpenUpdatesPage(this);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // Runs after every toolbar command, including ignored ones.
  Invalidate();
}
