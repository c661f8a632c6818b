/*
 * Lets the user pick a section's gain-meter range from a popup menu, and keeps the choice both as
 * the button's value and as a per-section registry entry under the product's settings key.
 */
#include "editor/CwKvAxisButton.h"

#include "common/VnPluginC.h"
#include "common/VnProductDesc.h"
#include "common/util/VnRegistry.h"
#include "gui/CwFrame.h"
#include "gui/CwPopupMenu.h"

namespace {

// The menu lists the ranges from the narrowest; the value counts from the widest.
constexpr int kRangeCount = 4;
constexpr const char* kRangeTexts[kRangeCount] = {"6 dB", "12 dB", "24 dB", "36 dB"};
// Where each section keeps its choice; the pseudo parameter index + 4 is the section.
constexpr int kSectionOffset = 4;
constexpr const char* kRegistryNames[3] = {"KVGateRange", "KVComp1Range", "KVComp2Range"};

}  // namespace

CwKvAxisButton::CwKvAxisButton(const CwRect* rect, const CwButtonDesc* desc) : CwButton(rect, desc) {}

int CwKvAxisButton::OnMouseDown(int*) {
  CwFrame* frame = FindFrame();
  // No menu opens unless the button is enabled, sits in a frame and the frame's IsFineAdjust(1)
  // holds; every exit returns 1.
  if (!IsEnabled() || !frame || !frame->IsFineAdjust(1)) return 1;
  CwPopupMenu menu;
  if (!menu.Create(0, nullptr)) return 1;
  const int value = static_cast<int>(GetValue());
  for (int i = 0; i < kRangeCount; ++i) {
    CwMenuItem item;
    // Items run narrowest first while values count from the widest, so item i is checked when the
    // value is 3 - i; value 0 checks the last item, "36 dB".
    item.flags = kCwMenuText | (value == kRangeCount - 1 - i ? kCwMenuChecked : 0);
    item.text = kRangeTexts[i];
    menu.AddItem(item);
  }
  CwRect screen;
  GetScreenRect(&screen);
  int index = -1;
  menu.Show(screen.left, screen.top, &index, nullptr, frame->GetWindow());
  menu.Destroy();
  if (index < 0 || index >= kRangeCount) return 1;
  // Turns the menu index back into a value: picking "12 dB" (index 1) gives 3 - 1 = 2.
  const int chosen = kRangeCount - 1 - index;
  SetValue(static_cast<float>(chosen), 1);
  const int section = GetParamIndex(0) + kSectionOffset;
  const VnProductDesc* desc = gPlugin ? gPlugin->desc : nullptr;
  // Only sections 0..2 have a registry name, and the write is skipped without a plugin, product
  // description or product info.
  if (section >= 0 && section < 3 && desc && desc->productInfo)
    WriteRegistryDword(desc->productInfo->settingsKey, kRegistryNames[section], static_cast<DWORD>(chosen));
  return 1;
}
