// A popup selector: a value text and a step button, bound in parameter units to a list-valued
// parameter. A click on the value text opens a popup menu of the items (those outside the
// enabled range grayed); the step button moves to the next item (the previous one with the
// fine modifier), wrapping within the enabled range. A value table can map items to parameter
// values in another order. The value text is a display-only CwEnumText or, for typed popups,
// an editable text whose items are numbers.
//
// The owner gives the item texts (SetItems) and binds the control (CwCtlView::Bind or
// SetParamIndex, normalised 0); it never binds itself.
//
// User-interface thread only; the menu blocks that thread while it is shown.
#pragma once

#include <string>

#include "gui/CwKnobCtl.h"

class CwButton;
struct CwButtonDesc;

// Flags of CwPopupMenuDesc.
enum CwPopupDescFlags {
  kCwPopupEnumText = 0x8,  // display-only CwEnumText; clear: an editable text for typed values
};

struct CwPopupMenuDesc {
  const CwButtonDesc* buttonDesc;  // the step button
  const CwLayoutEntry* layout;     // rects relative to the control
  int layoutCount;
  int textId;
  int buttonId;
  int flags;  // CwPopupDescFlags
  int align;  // of the value text (CwStaticText::SetAlign)
  const char* fontImage;
  const char* selectionFontImage;
  const CwGlyphWidths* widths;
  int itemBitmapCount;
  const char* const* itemBitmaps;  // image names, by bitmap index
  const char* smallGlyphImage;     // characters below 32 in the value text
  int smallGlyphCell;
  // The parameter value of each item (null: the item index); must cover every item.
  const int* valueTable;
};

// Items a popup control holds and offers: a menu has room for 200 (CwPopupMenu).
inline constexpr int kCwPopupMaxItems = 200;
// Characters of an item text.
inline constexpr int kCwPopupItemTextMax = 63;

// Step button {66, 6, 98, 38} beside the value {0, 10, 64, 30}.
extern const CwLayoutEntry gCwPopupLayoutWide[2];
// Step button {46, 6, 78, 38} beside the value {0, 10, 44, 30}.
extern const CwLayoutEntry gCwPopupLayoutNarrow[2];
// The equaliser type selector: eleven item marks "Filter*.png", the shape symbols in the value
// text, items mapped to type values 0, 1, 2, 9, 10, 3, 4, 5, 6, 7, 8.
extern const CwPopupMenuDesc gCwEqTypePopupDesc;
// The section preset selectors, wide.
extern const CwPopupMenuDesc gCwEqPresetPopupDesc;
extern const CwPopupMenuDesc gCwGatePresetPopupDesc;
extern const CwPopupMenuDesc gCwCompPresetPopupDesc;
// Narrow selectors.
extern const CwPopupMenuDesc gCwSmallPopupDesc1;
extern const CwPopupMenuDesc gCwSmallPopupDesc2;
extern const CwPopupMenuDesc gCwSmallPopupDesc3;
extern const CwPopupMenuDesc gCwSmallPopupDesc4;

class CwPopupMenuCtl : public CwViewContainer {
 public:
  // Copies the descriptor; nothing selected, no items. The step button takes the layout entry
  // of the button id moved to the control's right edge (as wide as the button's frame); the
  // value text the entry of the text id ending at the button's left edge (the button's rect
  // with text id 0). cutLength: characters shown before "...".
  CwPopupMenuCtl(const CwRect* rect, const CwPopupMenuDesc* desc, int cutLength);

  // A press on the value text opens the menu; a press elsewhere on the control re-applies the
  // selected item. Nothing while disabled. Always 1.
  int OnMouseDown(int pt[2]) override;
  // Selects the item of the parameter's value and stores the value without notification.
  void OnOpen() override;
  // Refresh-all and any parameter change: as OnOpen, then the read-out.
  void OnNotify(const CwEvent* event) override;
  // Refused (0) while disabled; a changed value selects its item and updates the read-out.
  int SetValue(float value, int notify) override;
  // Steps from the step button; typed entry from an editable value text.
  void OnChildNotify(const CwEvent* event) override;

  // Item i gets texts[i], or its number i + 1 when that is null (or texts is); at most 200
  // items of 63 characters. Selects item 0 and enables up to the last item.
  void SetItems(const char* const* texts, int count);
  // The item of a parameter value: display-only popups by the value table (the first match)
  // or the value truncated to an index; typed popups the last item whose text reads as that
  // integer. No match leaves the selection.
  void SelectValue(float value);
  // The enabled range; a selection outside it moves to its end (with notification).
  void SetFirstEnabled(int index);
  void SetLastEnabled(int index);
  // Cuts a text longer than the cut length after that many characters and appends "...".
  void EllipsizeText(std::string* text) const;
  // While enabled: the parameter's value text (or, unbound, the selected item's text), cut;
  // while disabled "n.a.".
  void UpdateValueText();

  int GetSelected() const { return selected_; }
  int GetItemCount() const { return itemCount_; }
  int GetFirstEnabled() const { return firstEnabled_; }
  int GetLastEnabled() const { return lastEnabled_; }
  const std::string& GetItemText(int index) const;
  // What the value text shows before it is cut.
  const std::string& GetCurrentText() const { return currentText_; }
  int GetCutLength() const { return cutLength_; }
  const CwPopupMenuDesc& GetDesc() const { return desc_; }
  CwStaticText* GetValueText() const { return valueText_; }
  CwButton* GetButton() const { return button_; }
  void GetButtonRect(CwRect* out) const { *out = buttonRect_; }
  void GetValueRect(CwRect* out) const { *out = valueRect_; }

 protected:
  // The parameter value of an item (through the value table, or the text of a typed popup).
  float ItemValue(int index) const;
  // The item becomes the selection and its value is set with notification.
  void ApplyItem(int index);
  // Builds, shows and destroys the item menu; a chosen item is applied.
  void RunMenu();
  // Moves the selection by one step, wrapping within the enabled range, and applies it.
  void Step(int forward);
  // As OnOpen: the selection and stored value follow the parameter.
  void FollowParam();

  CwRect buttonRect_{0, 0, 0, 0};
  std::string items_[kCwPopupMaxItems];
  CwRect valueRect_{0, 0, 0, 0};
  CwPopupMenuDesc desc_{};
  CwStaticText* valueText_ = nullptr;  // child: CwEnumText or CwEditText
  CwButton* button_ = nullptr;         // child
  int selected_ = -1;
  int itemCount_ = 0;
  int firstEnabled_ = 0;
  int lastEnabled_ = 0;
  int cutLength_ = 0;
  std::string currentText_;
};
