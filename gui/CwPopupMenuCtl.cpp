/*
 * Implements the popup selector. The constructor lays out the value text and step button from a
 * descriptor, and SetItems fills the item texts. Choices from the menu, the step button or a press
 * go through ApplyItem, which sets the item's value with notification; SetValue then reselects the
 * item and refreshes the read-out. Parameter refreshes take the other path through FollowParam,
 * storing the value without notification. The descriptors here share one step button and font, and
 * differ in layout and, for the equaliser type, in item marks and value table.
 */
#include "gui/CwPopupMenuCtl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/CwButton.h"
#include "gui/CwEditText.h"
#include "gui/CwEnumText.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwLayoutEntry.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPopupMenu.h"
#include "gui/CwTypedEntry.h"

namespace {

constexpr int kValueTextMax = 63;
constexpr char kFontImage[] = "Vornhelm_STANDARDS_displayfont_blue.png";

// The const_cast lets the const layout tables be passed to CwFindLayoutEntry, whose table
// parameter is not const.
const CwLayoutEntry* FindEntry(int id, const CwLayoutEntry* table, int count) {
  return CwFindLayoutEntry(id, const_cast<CwLayoutEntry*>(table), count);
}

// An item text read as a decimal integer, as atoi reads it (no digits: 0).
int ReadInteger(const std::string& text) {
  // strtol stops at the first non-digit, so "12 dB" reads 12 and "Off" reads 0; the clamp stops
  // out-of-range longs from wrapping in the cast.
  long n = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
}

// Flags 3: a click sends the step notification, and the strip holds pressed frames.
const CwButtonDesc kStepButtonDesc = {kCwButtonStepNotify | kCwButtonPressFrames, 1,
                                      "Vornhelm_Standards_SelectButton.png", 32, 32, 0};

// Indexed by type value, not menu position: RunMenu gives item i the bitmap index
// kEqTypeValues[i], so menu item 3 (value 9) gets the tenth image.
const char* const kEqTypeBitmaps[11] = {"Filter9.png", "Filter2.png", "Filter3.png",  "Filter4.png",
                                        "Filter5.png", "Filter6.png", "Filter7.png",  "Filter8.png",
                                        "Filter1.png", "Filter12.png", "Filter13.png"};
// Menu order (shelves together) to equaliser type values.
const int kEqTypeValues[11] = {0, 1, 2, 9, 10, 3, 4, 5, 6, 7, 8};

// Display-only text, with no item marks, glyph strip or value table, so item i has value i.
constexpr CwPopupMenuDesc PlainPopup(const CwLayoutEntry* layout) {
  return {&kStepButtonDesc, layout,  2,       kCwLayoutValueText, kCwLayoutStepButton, kCwPopupEnumText,
          kCwTextAlignCentred, kFontImage, kCwSelectionFontImage, &kCwDisplayFontWidths, 0, nullptr, nullptr, 0,
          nullptr};
}

}  // namespace

const CwLayoutEntry gCwPopupLayoutWide[2] = {
    {kCwLayoutStepButton, "Button", {66, 6, 98, 38}},
    {kCwLayoutValueText, "Value", {0, 10, 64, 30}},
};

const CwLayoutEntry gCwPopupLayoutNarrow[2] = {
    {kCwLayoutStepButton, "Button", {46, 6, 78, 38}},
    {kCwLayoutValueText, "Value", {0, 10, 44, 30}},
};

const CwPopupMenuDesc gCwEqTypePopupDesc = {
    &kStepButtonDesc,      gCwPopupLayoutWide,
    2,                     kCwLayoutValueText,
    kCwLayoutStepButton,   kCwPopupEnumText,
    kCwTextAlignCentred,   kFontImage,
    kCwSelectionFontImage, &kCwDisplayFontWidths,
    11,                    kEqTypeBitmaps,
    "Vornhelm_fontstrip_EQshapes.png", kCwEqShapesCell,
    kEqTypeValues,
};
const CwPopupMenuDesc gCwEqPresetPopupDesc = PlainPopup(gCwPopupLayoutWide);
const CwPopupMenuDesc gCwGatePresetPopupDesc = PlainPopup(gCwPopupLayoutWide);
const CwPopupMenuDesc gCwCompPresetPopupDesc = PlainPopup(gCwPopupLayoutWide);
const CwPopupMenuDesc gCwSmallPopupDesc1 = PlainPopup(gCwPopupLayoutNarrow);
const CwPopupMenuDesc gCwSmallPopupDesc2 = PlainPopup(gCwPopupLayoutNarrow);
const CwPopupMenuDesc gCwSmallPopupDesc3 = PlainPopup(gCwPopupLayoutNarrow);
const CwPopupMenuDesc gCwSmallPopupDesc4 = PlainPopup(gCwPopupLayoutNarrow);

CwPopupMenuCtl::CwPopupMenuCtl(const CwRect* rect, const CwPopupMenuDesc* desc, int cutLength)
    : CwViewContainer(rect), cutLength_(std::max(cutLength, 0)) {
  if (desc) desc_ = *desc;
  int width = rect_.right - rect_.left;
  int height = rect_.bottom - rect_.top;

  int buttonWidth = desc_.buttonDesc ? desc_.buttonDesc->frameWidth : 0;
  const CwLayoutEntry* button = FindEntry(desc_.buttonId, desc_.layout, desc_.layoutCount);
  // Example: a control 98 wide with a 32-pixel frame puts the button at x 66..98; the layout entry
  // gives only top and bottom.
  buttonRect_ = {width - buttonWidth, button ? button->rect.top : 0, width,
                 button ? button->rect.bottom : (desc_.buttonDesc ? desc_.buttonDesc->frameHeight : height)};
  if (desc_.textId == 0) {
    valueRect_ = buttonRect_;
  } else {
    const CwLayoutEntry* text = FindEntry(desc_.textId, desc_.layout, desc_.layoutCount);
    valueRect_ = text ? text->rect : CwRect{0, 0, width, height};
    // The text's right edge is forced to the button's left, so in the wide layout the value spans
    // 0..66, not the entry's 64.
    valueRect_.right = buttonRect_.left;
  }

  if (desc_.flags & kCwPopupEnumText)
    valueText_ = new CwEnumText(&valueRect_, desc_.fontImage, desc_.widths, nullptr, kValueTextMax,
                                desc_.smallGlyphImage, desc_.smallGlyphCell);
  else
    valueText_ = new CwEditText(&valueRect_, desc_.fontImage, desc_.selectionFontImage, desc_.widths, nullptr,
                                kValueTextMax);
  valueText_->SetAlign(desc_.align);
  AddChild(valueText_);
  button_ = new CwButton(&buttonRect_, desc_.buttonDesc);
  AddChild(button_);
}

const std::string& CwPopupMenuCtl::GetItemText(int index) const {
  static const std::string kNone;
  // Out-of-range indexes get a static empty string, so the returned reference stays valid.
  return index >= 0 && index < kCwPopupMaxItems ? items_[index] : kNone;
}

void CwPopupMenuCtl::SetItems(const char* const* texts, int count) {
  count = std::clamp(count, 0, kCwPopupMaxItems);
  selected_ = 0;
  itemCount_ = count;
  lastEnabled_ = count - 1;
  for (int i = 0; i < count; ++i) {
    const char* text = texts ? texts[i] : nullptr;
    if (text) {
      // strnlen caps the copy at 63 characters.
      items_[i].assign(text, strnlen(text, kCwPopupItemTextMax));
    } else {
      char number[16];
      std::snprintf(number, sizeof number, "%d", i + 1);
      items_[i] = number;
    }
  }
}

void CwPopupMenuCtl::SelectValue(float value) {
  int count = std::min(itemCount_, kCwPopupMaxItems);
  if (desc_.flags & kCwPopupEnumText) {
    if (desc_.valueTable) {
      for (int i = 0; i < count; ++i)
        if (static_cast<float>(desc_.valueTable[i]) == value) {
          selected_ = i;
          return;
        }
    } else if (value >= 0.0f && value < static_cast<float>(count)) {
      // Truncates: 2.7 selects item 2.
      selected_ = static_cast<int>(value);
    }
    return;
  }
  // Searched backwards, so when two texts read as the same integer the later item wins.
  for (int i = count - 1; i >= 0; --i)
    if (static_cast<float>(ReadInteger(items_[i])) == value) {
      selected_ = i;
      return;
    }
}

float CwPopupMenuCtl::ItemValue(int index) const {
  // The index is unchecked here; ApplyItem checks it. Typed popups use the table entry as an item
  // index and read that item's text.
  int entry = desc_.valueTable ? desc_.valueTable[index] : index;
  if (desc_.flags & kCwPopupEnumText) return static_cast<float>(entry);
  if (entry < 0 || entry >= std::min(itemCount_, kCwPopupMaxItems)) return static_cast<float>(entry);
  return static_cast<float>(ReadInteger(items_[entry]));
}

void CwPopupMenuCtl::ApplyItem(int index) {
  // Rejects the -1 from a dismissed menu and any index past the items, changing nothing.
  if (index < 0 || index >= std::min(itemCount_, kCwPopupMaxItems)) return;
  selected_ = index;
  SetValue(ItemValue(index), 1);
}

void CwPopupMenuCtl::SetFirstEnabled(int index) {
  firstEnabled_ = index;
  // Example: with item 0 selected, SetFirstEnabled(2) applies item 2 with notification.
  if (selected_ < index) ApplyItem(index);
}

void CwPopupMenuCtl::SetLastEnabled(int index) {
  lastEnabled_ = index;
  if (selected_ > index) ApplyItem(index);
}

void CwPopupMenuCtl::Step(int forward) {
  int count = std::min(itemCount_, kCwPopupMaxItems);
  if (count <= 0) return;
  // A range set past the items (or upside down) is held to them.
  int first = std::clamp(firstEnabled_, 0, count - 1);
  int last = std::clamp(lastEnabled_, first, count - 1);
  int next = selected_ + (forward ? 1 : -1);
  // Example: 5 items, range 1..3: forward from 3 wraps to 1, and backward from 1 wraps to 3.
  if (next >= count || next > last)
    next = first;
  else if (next < first)
    next = last;
  ApplyItem(next);
}

void CwPopupMenuCtl::RunMenu() {
  int count = std::min(itemCount_, kCwPopupMaxItems);
  CwPopupMenu menu;
  menu.Create(desc_.itemBitmapCount, desc_.itemBitmaps);
  for (int i = 0; i < count; ++i) {
    CwMenuItem item;
    item.flags = kCwMenuText;
    // Items outside the range stay listed, grayed, so menu positions still match item indexes.
    if (i < firstEnabled_ || i > lastEnabled_) item.flags |= kCwMenuGrayed;
    item.text = items_[i];
    item.bitmapIndex = desc_.valueTable ? desc_.valueTable[i] : i;
    menu.AddItem(item);
  }
  CwRect screen;
  GetScreenRect(&screen);
  CwFrame* frame = FindFrame();
  int index = -1;
  int group = 0;
  menu.Show(screen.left, screen.top, &index, &group, frame ? frame->GetWindow() : nullptr);
  menu.Destroy();
  // A dismissed menu decodes to group 0 and index -1, which ApplyItem ignores.
  if (group == 0) ApplyItem(index);
}

int CwPopupMenuCtl::OnMouseDown(int pt[2]) {
  // A disabled selector shows "n.a." and takes no choice.
  if (!enabled_) return 1;
  // Half-open bounds: a press on the value rect's right or bottom edge re-applies the selection
  // instead.
  if (pt[0] >= valueRect_.left && pt[0] < valueRect_.right && pt[1] >= valueRect_.top && pt[1] < valueRect_.bottom)
    RunMenu();
  else
    ApplyItem(selected_);
  return 1;
}

void CwPopupMenuCtl::FollowParam() {
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (paramIndex_ < 0 || !params) return;
  float value = params->GetValue(paramIndex_);
  SelectValue(value);
  // The base SetValue is called with notify 0, skipping this class's disabled check and read-out
  // update.
  CwCtlView::SetValue(value, 0);
}

void CwPopupMenuCtl::OnOpen() { FollowParam(); }

void CwPopupMenuCtl::OnNotify(const CwEvent* event) {
  if (!event || (event->code != CwNotifyRefreshAll && event->code != CwNotifyParamChanged)) return;
  FollowParam();
  UpdateValueText();
}

int CwPopupMenuCtl::SetValue(float value, int notify) {
  if (!enabled_) return 0;
  int changed = CwCtlView::SetValue(value, notify);
  if (changed) {
    SelectValue(value);
    UpdateValueText();
  }
  return changed;
}

void CwPopupMenuCtl::OnChildNotify(const CwEvent* event) {
  if (!event || event->type != CwEventNotify) return;
  // The sender is compared through its CwView base; arg 1 steps forward, any other value backward.
  if (event->code == CwNotifyButtonStep && event->sender == static_cast<void*>(static_cast<CwView*>(button_))) {
    if (enabled_) Step(event->arg == 1);
  } else if (CwIsTypedEntryEnd(event, valueText_)) {
    CwCommitTypedEntry(this, valueText_);
    UpdateValueText();
  }
}

void CwPopupMenuCtl::EllipsizeText(std::string* text) const {
  // Example: cut length 10 turns a 14-character text into 10 characters plus "...".
  if (!text || static_cast<int>(text->size()) <= cutLength_) return;
  text->resize(static_cast<size_t>(cutLength_));
  *text += "...";
}

void CwPopupMenuCtl::UpdateValueText() {
  if (!valueText_) return;
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (!enabled_) {
    valueText_->SetText(kCwNotAvailableText);
  } else if (params) {
    std::string text;
    if (paramIndex_ >= 0) {
      // Terminated at its last byte whatever GetValueText writes, so the copy stays within 63
      // characters.
      char buffer[kValueTextMax + 1] = "";
      params->GetValueText(paramIndex_, buffer, sizeof buffer);
      buffer[kValueTextMax] = '\0';
      text = buffer;
    } else if (selected_ >= 0 && selected_ < std::min(itemCount_, kCwPopupMaxItems)) {
      text = items_[selected_];
    }
    currentText_ = text;
    EllipsizeText(&text);
    valueText_->SetText(text.c_str());
  }
  // Invalidated in every case, even without a parameter interface, where the text stays unchanged.
  valueText_->Invalidate();
}
