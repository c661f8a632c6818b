// A section preset selector: presets of one section of the effect (a contiguous range of
// parameters, such as the gate's), stored, recalled and stepped through independently of the
// rest. Its value text names the section preset the current values match (cut to 10
// characters, marked "*" once a change breaks the match); its step button moves to the
// previous or next section preset; its menu lists the section's factory presets (a table of
// the product editor) and the user's presets of the section, with "Save As..." and "Save".
//
// User section presets live in the user preset file with the whole presets, told apart by
// their plug name: the product name, a blank and the section name ("Kelvarine 5 Gate").
//
// It works inside a preset frame: the frame's preset manager and CwParamIFace. Not bound to a
// parameter. User-interface thread only; the menu blocks that thread while it is shown.
#pragma once

#include <string>

#include "common/VnProductDesc.h"
#include "gui/CwPopupMenuCtl.h"

// A row of a section's factory table: a name and the section's values in parameter units, one
// per parameter of the section (the form of a factory preset row).
using CwSectionPreset = VnFactoryPreset;

class CwParamIFace;
class VnPresetMgr;

class CwPresetMenuPopup : public CwPopupMenuCtl {
 public:
  // The section's parameters are firstParam .. firstParam + paramCount - 1; table holds
  // rowCount rows of paramCount values. Section names are cut to 127 characters.
  CwPresetMenuPopup(const CwRect* rect, const CwPopupMenuDesc* desc, const char* sectionName, int firstParam,
                    const CwSectionPreset* table, int rowCount, int paramCount);

  // A press on the value text opens the menu and carries out the choice; any other press does
  // nothing. Always 1.
  int OnMouseDown(int pt[2]) override;
  // Shows the name of the matching preset.
  void OnOpen() override;
  // A preset change shows the matching preset's name again; a change of a section parameter
  // shows the preset it now matches, or marks the name with "*".
  void OnNotify(const CwEvent* event) override;
  // The step button applies the next (or previous) section preset, wrapping around.
  void OnChildNotify(const CwEvent* event) override;

  // Counts the section's user presets and shows the name of the preset the current values
  // match (nothing when none does); the matching preset becomes the selection.
  void RefreshName();

  const std::string& GetSectionName() const { return sectionName_; }
  const std::string& GetSectionPlug() const { return sectionPlug_; }
  // What the value text shows (cut, perhaps marked).
  std::string GetShownText() const;

  // Names are shown cut after this many characters.
  static constexpr int kCutLength = 10;

 private:
  VnPresetMgr* PresetMgr() const;
  CwParamIFace* Params() const;
  // The full name becomes the current text; the value text shows it cut.
  void ShowName(const char* name);
  // Matches the section's values; 1 and shows the preset's name when one matches.
  int ShowMatch();
  void ApplyRow(int row);
  void ApplyUser(int k);
  void ApplyItem(int item);
  void BroadcastPresetChanged();

  const CwSectionPreset* table_;
  int rowCount_;
  int paramCount_;
  std::string sectionName_;
  std::string sectionPlug_;
  int firstParam_;
  // While this popup sets its own preset's values: their changes are not matched one by one
  // (half-applied values can match the preset left behind).
  bool applying_ = false;
};
