/*
 * Fills a toolbar layout from the stored tables and patches it for a few products. Each call first
 * copies all nine stored rows, all nine button descriptors and the name rect, so nothing is left
 * over from an earlier call. After that, at most one variant applies, checked in this order: a
 * product name in the wide list, then a unique id in the id list, then the flat product. The first
 * two variants move only the Next, preset-menu and tools buttons and the right edge of the name.
 * The flat variant replaces every rect and every frame size.
 */
#include "gui/CwPresetToolbarLayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/VnProductDesc.h"

namespace {

// clang-format off
constexpr CwLayoutEntry kStoredRows[kCwToolbarButtonCount] = {
    {1065, "Bypass", {0, 0, 47, 30}},
    {1067, "Undo", {47, 0, 88, 30}},
    {1074, "Copy", {87, 0, 128, 30}},
    {1068, "A", {127, 0, 148, 36}},
    {1069, "B", {147, 0, 168, 36}},
    {1071, "Left", {167, 0, 188, 30}},
    {1072, "Right", {297, 0, 318, 30}},
    {1066, "Preset Popup", {316, 0, 357, 30}},
    {1070, "File", {356, 0, 397, 30}},
};

// Bypass, A and B show their state; the others are momentary. The two menu buttons keep their
// second frame for "menu open".
constexpr CwButtonDesc kStoredButtons[kCwToolbarButtonCount] = {
    {kCwButtonPressFrames, 2, "Vornhelm_STANDARDS_TB_BYPASS.png", 47, 30, 1},
    {kCwButtonPressFrames | kCwButtonMomentary, 1, "Vornhelm_STANDARDS_TB_UNDO.png", 40, 30, 0},
    {kCwButtonPressFrames | kCwButtonMomentary, 1, "Vornhelm_STANDARDS_TB_COPY.png", 40, 30, 0},
    {kCwButtonPressFrames, 2, "Vornhelm_STANDARDS_TB_CACHE_A.png", 20, 30, 0},
    {kCwButtonPressFrames, 2, "Vornhelm_STANDARDS_TB_CACHE_B.png", 20, 30, 0},
    {kCwButtonPressFrames | kCwButtonMomentary, 1, "Vornhelm_STANDARDS_TB_PREVIOUS.png", 20, 30, 0},
    {kCwButtonPressFrames | kCwButtonMomentary, 1, "Vornhelm_STANDARDS_TB_NEXT.png", 20, 30, 0},
    {0, 2, "Vornhelm_STANDARDS_TB_PRESET_2st.png", 40, 30, 0},
    {0, 2, "Vornhelm_STANDARDS_TB_TOOLS_2st.png", 41, 30, 0},
};

// The name text sits between Left, which ends at 188, and Right, which starts at 297.
constexpr CwRect kStoredNameRect = {187, 6, 297, 24};

// The flat toolbar: every row from 13 to 30, frames 17 pixels high.
constexpr CwRect kFlatRects[kCwToolbarButtonCount] = {
    {10, 13, 57, 30}, {57, 13, 104, 30}, {104, 13, 151, 30}, {147, 13, 164, 30}, {164, 13, 181, 30},
    {181, 13, 198, 30}, {403, 13, 420, 30}, {420, 13, 467, 30}, {467, 13, 514, 30},
};
// The flat toolbar changes only the frame width and height; the flags, frame counts and images
// stay as stored.
constexpr int kFlatFrameWidths[kCwToolbarButtonCount] = {47, 47, 47, 17, 17, 17, 17, 47, 47};
constexpr int kFlatFrameHeight = 17;
constexpr CwRect kFlatNameRect = {199, 13, 402, 30};
// clang-format on

constexpr const char* kWideProducts[] = {"Kelvarine 5", "Orbelline 5", "Quintara 5", "Glimmerwold"};
constexpr int kWiderIds[] = {FourCharCode("VGLC"), FourCharCode("VGLG"), FourCharCode("VGLH"), FourCharCode("VGLN")};
constexpr const char* kFlatProduct = "Ambrevox";

// A null name matches nothing, so the loop never runs for it.
bool IsOneOf(const char* name, const char* const* names, int count) {
  for (int i = 0; name && i < count; ++i)
    if (std::strcmp(name, names[i]) == 0) return true;
  return false;
}

// The right-hand buttons start at `right` and the name text ends there.
void MoveRightHandButtons(CwPresetToolbarLayout* out, int right) {
  // Each rect starts one pixel before the previous one ends. With right 361, Next spans 361..382,
  // the preset menu 381..422 and tools 421..462. Previous and the left edge of the name do not
  // move.
  out->rows[kCwToolbarNext].rect.left = right;
  out->rows[kCwToolbarNext].rect.right = right + 21;
  out->rows[kCwToolbarPresetMenu].rect.left = right + 20;
  out->rows[kCwToolbarPresetMenu].rect.right = right + 61;
  out->rows[kCwToolbarTools].rect.left = right + 60;
  out->rows[kCwToolbarTools].rect.right = right + 101;
  out->nameRect.right = right;
}

}  // namespace

void CwMakePresetToolbarLayout(const char* productName, int uniqueId, CwPresetToolbarLayout* out) {
  if (!out) return;
  for (int i = 0; i < kCwToolbarButtonCount; ++i) {
    out->rows[i] = kStoredRows[i];
    out->buttons[i] = kStoredButtons[i];
  }
  out->nameRect = kStoredNameRect;

  // The name is checked before the id, so a listed name wins even when its id is also listed.
  if (IsOneOf(productName, kWideProducts, static_cast<int>(std::size(kWideProducts)))) {
    MoveRightHandButtons(out, 361);
  } else if (std::find(std::begin(kWiderIds), std::end(kWiderIds), uniqueId) != std::end(kWiderIds)) {
    // With 411, Next moves from 297 to 411 and the tools button ends at 512.
    MoveRightHandButtons(out, 411);
  } else if (productName && std::strcmp(productName, kFlatProduct) == 0) {
    for (int i = 0; i < kCwToolbarButtonCount; ++i) {
      // Every flat rect spans rows 13..30, which is 17 pixels and matches kFlatFrameHeight.
      out->rows[i].rect = kFlatRects[i];
      out->buttons[i].frameWidth = kFlatFrameWidths[i];
      out->buttons[i].frameHeight = kFlatFrameHeight;
    }
    out->nameRect = kFlatNameRect;
  }
}
