/*
 * Tests CwMakePresetToolbarLayout, which fills a CwPresetToolbarLayout from a product name and a
 * four-character id. The layout holds a rect, id and name for each button row, a parallel array of
 * button image descriptions, and the rect of the name display. One test checks which rule places
 * the right-hand buttons and the name, one checks every stored row for one product, and one checks
 * the flat layout's own frame sizes.
 */
#include "gui/CwPresetToolbarLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/VnProductDesc.h"

namespace {

// Compares all four edges. The rect type is compared field by field here.
bool SameRect(const CwRect& a, const CwRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Formats a rect for failure messages, such as "{361, 0, 382, 30}".
std::string Show(const CwRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "{%d, %d, %d, %d}", r.left, r.top, r.right, r.bottom);
  return text;
}

TEST(CwPresetToolbarLayout, TheFirstRuleThatHoldsPlacesTheRightHandButtonsAndTheName) {
  struct Case {
    const char* product;
    int id;
    CwRect right, presetMenu, tools, name;
  };
  // The first rule that holds wins, and a name rule is checked before an id rule. A matching name
  // with the VGLC id keeps the name's layout, while an unmatched name with that id gets the wider
  // layout, with Right at 411. Matching on the name is case-sensitive, so the lower-case name
  // falls through to the same layout as a null name. In each layout the name rect ends where the
  // Right button begins, and neighbouring buttons share one pixel column, for example 381..382.
  const Case cases[] = {
      {"Kelvarine 5", FourCharCode("VKv5"), {361, 0, 382, 30}, {381, 0, 422, 30}, {421, 0, 462, 30}, {187, 6, 361, 24}},
      {"Orbelline 5", 0, {361, 0, 382, 30}, {381, 0, 422, 30}, {421, 0, 462, 30}, {187, 6, 361, 24}},
      {"Quintara 5", 0, {361, 0, 382, 30}, {381, 0, 422, 30}, {421, 0, 462, 30}, {187, 6, 361, 24}},
      {"Glimmerwold", 0, {361, 0, 382, 30}, {381, 0, 422, 30}, {421, 0, 462, 30}, {187, 6, 361, 24}},
      // The name comes first.
      {"Kelvarine 5", FourCharCode("VGLC"), {361, 0, 382, 30}, {381, 0, 422, 30}, {421, 0, 462, 30}, {187, 6, 361, 24}},
      {"Other", FourCharCode("VGLC"), {411, 0, 432, 30}, {431, 0, 472, 30}, {471, 0, 512, 30}, {187, 6, 411, 24}},
      {"Other", FourCharCode("VGLN"), {411, 0, 432, 30}, {431, 0, 472, 30}, {471, 0, 512, 30}, {187, 6, 411, 24}},
      {"Ambrevox", FourCharCode("VGLG"), {411, 0, 432, 30}, {431, 0, 472, 30}, {471, 0, 512, 30}, {187, 6, 411, 24}},
      {"Ambrevox", 0, {403, 13, 420, 30}, {420, 13, 467, 30}, {467, 13, 514, 30}, {199, 13, 402, 30}},
      {"kelvarine 5", 0, {297, 0, 318, 30}, {316, 0, 357, 30}, {356, 0, 397, 30}, {187, 6, 297, 24}},
      {nullptr, 0, {297, 0, 318, 30}, {316, 0, 357, 30}, {356, 0, 397, 30}, {187, 6, 297, 24}},
  };
  for (const Case& c : cases) {
    // A null product is traced as "(none)", because std::string cannot be built from a null
    // pointer.
    SCOPED_TRACE(std::string(c.product ? c.product : "(none)") + " " + std::to_string(c.id));
    CwPresetToolbarLayout layout;
    CwMakePresetToolbarLayout(c.product, c.id, &layout);
    EXPECT_TRUE(SameRect(layout.rows[kCwToolbarNext].rect, c.right)) << Show(layout.rows[kCwToolbarNext].rect);
    EXPECT_TRUE(SameRect(layout.rows[kCwToolbarPresetMenu].rect, c.presetMenu))
        << Show(layout.rows[kCwToolbarPresetMenu].rect);
    EXPECT_TRUE(SameRect(layout.rows[kCwToolbarTools].rect, c.tools)) << Show(layout.rows[kCwToolbarTools].rect);
    EXPECT_TRUE(SameRect(layout.nameRect, c.name)) << Show(layout.nameRect);
  }
}

TEST(CwPresetToolbarLayout, ThisProductKeepsTheStoredLeftHandButtonsAndEveryStrip) {
  struct Row {
    int id;
    const char* name;
    CwRect rect;
    CwButtonDesc desc;
  };
  // The rows follow the kCwToolbar* index order, so rows[i] and buttons[i] describe the same
  // button. The A and B buttons are 36 high, while the others are 30 high.
  const Row rows[kCwToolbarButtonCount] = {
      {1065, "Bypass", {0, 0, 47, 30}, {2, 2, "Vornhelm_STANDARDS_TB_BYPASS.png", 47, 30, 1}},
      {1067, "Undo", {47, 0, 88, 30}, {0x82, 1, "Vornhelm_STANDARDS_TB_UNDO.png", 40, 30, 0}},
      {1074, "Copy", {87, 0, 128, 30}, {0x82, 1, "Vornhelm_STANDARDS_TB_COPY.png", 40, 30, 0}},
      {1068, "A", {127, 0, 148, 36}, {2, 2, "Vornhelm_STANDARDS_TB_CACHE_A.png", 20, 30, 0}},
      {1069, "B", {147, 0, 168, 36}, {2, 2, "Vornhelm_STANDARDS_TB_CACHE_B.png", 20, 30, 0}},
      {1071, "Left", {167, 0, 188, 30}, {0x82, 1, "Vornhelm_STANDARDS_TB_PREVIOUS.png", 20, 30, 0}},
      {1072, "Right", {361, 0, 382, 30}, {0x82, 1, "Vornhelm_STANDARDS_TB_NEXT.png", 20, 30, 0}},
      {1066, "Preset Popup", {381, 0, 422, 30}, {0, 2, "Vornhelm_STANDARDS_TB_PRESET_2st.png", 40, 30, 0}},
      {1070, "File", {421, 0, 462, 30}, {0, 2, "Vornhelm_STANDARDS_TB_TOOLS_2st.png", 41, 30, 0}},
  };
  CwPresetToolbarLayout layout;
  CwMakePresetToolbarLayout("Kelvarine 5", FourCharCode("VKv5"), &layout);
  for (int i = 0; i < kCwToolbarButtonCount; ++i) {
    SCOPED_TRACE(rows[i].name);
    const CwButtonDesc& want = rows[i].desc;
    const CwButtonDesc& got = layout.buttons[i];
    EXPECT_EQ(layout.rows[i].id, rows[i].id);
    EXPECT_STREQ(layout.rows[i].name, rows[i].name);
    EXPECT_TRUE(SameRect(layout.rows[i].rect, rows[i].rect)) << Show(layout.rows[i].rect);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.stateCount, want.stateCount);
    EXPECT_STREQ(got.image, want.image);
    EXPECT_EQ(got.frameWidth, want.frameWidth);
    EXPECT_EQ(got.frameHeight, want.frameHeight);
    EXPECT_EQ(got.invert, want.invert);
  }
}

// The flat layout's rects run from y 13 to 30. Each frame is 17 high, 30 - 13, and as wide as its
// rect, for example 57 - 10 = 47 and 164 - 147 = 17.
TEST(CwPresetToolbarLayout, TheFlatToolbarHasLowFramesOfItsOwnWidths) {
  const CwRect rects[kCwToolbarButtonCount] = {{10, 13, 57, 30},   {57, 13, 104, 30},  {104, 13, 151, 30},
                                               {147, 13, 164, 30}, {164, 13, 181, 30}, {181, 13, 198, 30},
                                               {403, 13, 420, 30}, {420, 13, 467, 30}, {467, 13, 514, 30}};
  const int widths[kCwToolbarButtonCount] = {47, 47, 47, 17, 17, 17, 17, 47, 47};
  CwPresetToolbarLayout layout;
  CwMakePresetToolbarLayout("Ambrevox", 0, &layout);
  for (int i = 0; i < kCwToolbarButtonCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SameRect(layout.rows[i].rect, rects[i])) << Show(layout.rows[i].rect);
    EXPECT_EQ(layout.buttons[i].frameWidth, widths[i]);
    EXPECT_EQ(layout.buttons[i].frameHeight, 17);
  }
}

}  // namespace
