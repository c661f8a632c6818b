// The root frame of every editor of the product line: a CwFrame carrying the preset toolbar
// (bypass, undo, copy, caches A and B, previous, next, the preset menu and the tools menu) and
// the current preset's name, connected to the instance's preset manager. The product's editor
// frame derives from it and adds its own views.
//
// Whole presets are applied through the frame's CwParamIFace, so the host sees every change; a
// user preset is set inside one edit gesture over all parameters. While the frame applies a
// preset, copies or switches caches it raises the host interface's loading flag, so the
// parameter changes it causes do not mark the name as modified ("*").
//
// Opening attaches the frame to the preset manager (its frame, target and the frame's
// presetMgr field) and, on a fresh instance still at the factory preset "Default", loads the
// user's default preset ("DefaultPreset" in the settings). Closing detaches it again.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "gui/CwFrame.h"
#include "gui/CwPresetToolbarLayout.h"

class CwButton;
class CwStaticText;
struct CwGlyphWidths;

class CwPresetFrame : public CwFrame {
 public:
  // The toolbar, laid out for the product (CwMakePresetToolbarLayout), with its bypass button
  // bound to bypassParam and the preset name drawn with the display font of these widths.
  CwPresetFrame(int bypassParam, const CwRect* rect, const CwGlyphWidths* widths);
  // Detaches from the preset manager, then the frame's own destruction.
  ~CwPresetFrame() override;

  // Parameter changes mark the name as modified; a preset change loads the preset whose index
  // + 1 is in aux, or (aux 0) matches the name to the current values again. Every other
  // notification is the frame's.
  void OnNotify(const CwEvent* event) override;
  // The toolbar's commands ({CwNotifyToolbar, button index}; the tools menu's in aux).
  void OnChildNotify(const CwEvent* event) override;
  // Attaches to the preset manager and shows (or loads) the current preset, before the views
  // open.
  void OnOpenFrame() override;
  // After the views closed: the preset manager no longer reaches this frame.
  void OnCloseFrame() override;

  // Applies the preset at the preset manager's current index: a factory row, or the user
  // preset of this product at that place after the factory rows. An index that names no
  // preset applies nothing (the change group and the gesture still close). Nothing without a
  // CwParamIFace or a preset manager.
  void LoadPreset();

  CwButton* GetToolbarButton(int index) const;
  CwStaticText* GetNameText() const { return nameText_; }
  int GetActiveCache() const { return activeCache_; }

 private:
  // First match of the current values among this product's presets: 1 and its name and index.
  int MatchWholePreset(char* name, int* index);
  void ShowName(const char* name);
  void SetLoading(int loading);
  int IsLoading();
  void BeginEditAll();
  void EndEditAll();
  void BroadcastPresetChanged(intptr_t aux);
  void Detach();
  void OnParamChanged();
  void OnPresetChanged(intptr_t aux);
  // Notes the values a preset load left, and the name it shows.
  void RememberLoaded(bool applied);
  // Whether the current preset is the one loaded last and every value is still its own
  // (within the preset matching tolerance).
  bool StillAsLoaded();

  CwButton* buttons_[kCwToolbarButtonCount] = {};
  CwButton* aButton_ = nullptr;
  CwButton* bButton_ = nullptr;
  CwStaticText* nameText_ = nullptr;
  int activeCache_ = 0;
  std::vector<int> allParams_;
  // A host may report the values a load set back to the editor afterwards (a VST host at its
  // idle): those reports change nothing and must not mark the preset.
  std::vector<float> loadedValues_;
  std::string loadedName_;
};
