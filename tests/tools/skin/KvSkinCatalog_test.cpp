/*
 * Checks each skin image the editor loads against the catalog: every catalog entry's PNG is read
 * from the image folder and its size, pixel format and frame layout are compared with a
 * hand-written table of needs. Ids and file names must be unique and within the marker range.
 * Every marker pixel must decode back to its own image id and index. Strip layouts such as font
 * glyphs, EQ-shape cells, meters and the dial are checked at hand-worked places, and font glyph
 * positions are rebuilt by summing the width table so the strips and the table cannot drift apart.
 */
#include "tools/skin/KvSkinCatalog.h"

#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <string>

#include "gui/CwGlyphWidths.h"
#include "tests/tools/skin/SkinPng.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

// The folder macro and the file name are joined with no separator added, so the path is right only
// when the folder ends in one.
std::string ImagePath(const char* file) { return std::string(KV_IMAGE_DIR) + file; }

// What the editor needs of each image: its size and the frames its views copy (frame height
// x frames never exceeds the image, or AlphaBlend would draw nothing).
struct Need {
  // Matched against the catalog name through KvFindSkinImage, so a typo fails the lookup rather
  // than passing silently.
  const char* file;
  int width;
  int height;
  // For single-frame images this equals the whole height; for the dial, 36 x 131 = 4716 fills the
  // image exactly.
  int frameHeight;
  int frames;
};

// clang-format off
const Need kNeeds[] = {
    {"Vornhelm_KV_Panel_default.png", 783, 465, 465, 1},
    {"Vornhelm_KV_Panel_default2.png", 783, 465, 465, 1},
    {"Vornhelm_KV_Panel_default3.png", 783, 465, 465, 1},
    {"Vornhelm_STANDARDS_dial.png", 44, 4716, 36, 131},
    {"Vornhelm_STANDARD_meterslider_L.png", 14, 9, 9, 1},
    {"Vornhelm_Standards_SelectButton.png", 32, 64, 32, 2},
    {"Filter9.png", 13, 13, 13, 1}, {"Filter2.png", 13, 13, 13, 1}, {"Filter3.png", 13, 13, 13, 1},
    {"Filter4.png", 13, 13, 13, 1}, {"Filter5.png", 13, 13, 13, 1}, {"Filter6.png", 13, 13, 13, 1},
    {"Filter7.png", 13, 13, 13, 1}, {"Filter8.png", 13, 13, 13, 1}, {"Filter1.png", 13, 13, 13, 1},
    {"Filter12.png", 13, 13, 13, 1}, {"Filter13.png", 13, 13, 13, 1},
    {"Vornhelm_STANDARDS_TB_BYPASS.png", 47, 120, 30, 4},
    {"Vornhelm_STANDARDS_TB_UNDO.png", 40, 60, 30, 2},
    {"Vornhelm_STANDARDS_TB_COPY.png", 40, 60, 30, 2},
    {"Vornhelm_STANDARDS_TB_CACHE_A.png", 20, 120, 30, 4},
    {"Vornhelm_STANDARDS_TB_CACHE_B.png", 20, 120, 30, 4},
    {"Vornhelm_STANDARDS_TB_PREVIOUS.png", 20, 60, 30, 2},
    {"Vornhelm_STANDARDS_TB_NEXT.png", 20, 60, 30, 2},
    {"Vornhelm_STANDARDS_TB_PRESET_2st.png", 40, 60, 30, 2},
    {"Vornhelm_STANDARDS_TB_TOOLS_2st.png", 41, 60, 30, 2},
    {"Vornhelm_STANDARD_enablebutton.png", 58, 128, 32, 4},
    {"Vornhelm_Bypass_button.png", 58, 128, 32, 4},
    {"Vornhelm_LIMITER_button.png", 58, 128, 32, 4},
    {"Vornhelm_PRE_button.png", 49, 128, 32, 4},
    {"Vornhelm_POST_button.png", 48, 128, 32, 4},
    {"Vornhelm_MONITOR_button.png", 44, 128, 32, 4},
    {"Vornhelm_KV_RTA_button.png", 44, 128, 32, 4},
    {"Vornhelm_KV_ADD_button_small.png", 38, 64, 32, 2},
    {"Vornhelm_KV_DELETE_button_small.png", 37, 64, 32, 2},
    {"Vornhelm_KV_altLabels_DYN.png", 12, 296, 74, 4},
    {"Vornhelm_KV_DynTabs.png", 332, 624, 208, 3},
    {"Vornhelm_KV_EQTabs.png", 112, 100, 25, 4},
    {"Vornhelm_QX_OUTPUTmeter.png", 11, 169, 169, 1},
    {"Vornhelm_KV_dyndisplaymeter_darkgreen.png", 119, 11, 11, 1},
    {"Vornhelm_KV_dyndisplaymeter_brightgreen.png", 119, 11, 11, 1},
    {"Vornhelm_KV_dynmeter_darkgreen.png", 11, 73, 73, 1},
    {"Vornhelm_KV_dynmeter_brightgreen.png", 11, 73, 73, 1},
    {"Vornhelm_KV_dynmeter_darkblue.png", 11, 73, 73, 1},
    {"Vornhelm_KV_dynmeter_lightblue.png", 11, 73, 73, 1},
    {"Vornhelm_KV_dynmeter_darkorange.png", 11, 73, 73, 1},
    {"Vornhelm_KV_dynmeter_brightorange.png", 11, 73, 73, 1},
    {"Vornhelm_STANDARDS_displayfont_blue.png", 567, 11, 11, 1},
    {"Vornhelm_STANDARDS_displayfont_blueneg.png", 567, 11, 11, 1},
    {"Vornhelm_STANDARDS_displayfont_red.png", 567, 11, 11, 1},
    {"Vornhelm_fontstrip_EQshapes.png", 169, 11, 11, 1},
    {"Vornhelm_KV_altLabels_EQ-RTA.png", 17, 1092, 182, 6},
    {"Vornhelm_displayhandle_01.png", 16, 32, 16, 2}, {"Vornhelm_displayhandle_02.png", 16, 32, 16, 2},
    {"Vornhelm_displayhandle_03.png", 16, 32, 16, 2}, {"Vornhelm_displayhandle_04.png", 16, 32, 16, 2},
    {"Vornhelm_displayhandle_05.png", 16, 32, 16, 2}, {"Vornhelm_displayhandle_06.png", 16, 32, 16, 2},
    {"Vornhelm_displayhandle_07.png", 16, 32, 16, 2}, {"Vornhelm_displayhandle_08.png", 16, 32, 16, 2},
    {"Vornhelm_displayhandle_09.png", 16, 32, 16, 2}, {"Vornhelm_displayhandle_10.png", 16, 32, 16, 2},
    {"Vornhelm_displayhandle_HP.png", 16, 32, 16, 2}, {"Vornhelm_displayhandle_LP.png", 16, 32, 16, 2},
    {"Vornhelm_STANDARDS_displaytriangle_darkblue.png", 16, 32, 16, 2},
    {"Vornhelm_STANDARDS_displaytriangle_brightorange.png", 16, 32, 16, 2},
    {"circle1.png", 13, 13, 13, 1}, {"circle2.png", 13, 13, 13, 1}, {"circle3.png", 13, 13, 13, 1},
    {"circle4.png", 13, 13, 13, 1}, {"circle5.png", 13, 13, 13, 1}, {"circle6.png", 13, 13, 13, 1},
    {"circle7.png", 13, 13, 13, 1}, {"circle8.png", 13, 13, 13, 1}, {"circle9.png", 13, 13, 13, 1},
    {"circle10.png", 13, 13, 13, 1},
};
// clang-format on

TEST(KvSkinCatalog, EveryImageTheEditorNeedsIsBuiltWithItsGeometry) {
  // With every table entry found below, an equal count means no catalog image is left out of the
  // table, as long as the table repeats no file.
  EXPECT_EQ(static_cast<int>(sizeof kNeeds / sizeof kNeeds[0]), kKvSkinImageCount);
  for (const Need& need : kNeeds) {
    SCOPED_TRACE(need.file);
    const KvSkinImage* image = KvFindSkinImage(need.file);
    ASSERT_NE(image, nullptr);
    SkinPng png;
    ASSERT_TRUE(ReadSkinPng(ImagePath(need.file), &png));
    EXPECT_EQ(png.width, need.width);
    EXPECT_EQ(png.height, need.height);
    // The reader's format is fixed: 8 bits per channel, RGBA, not interlaced; any other encoding
    // fails here rather than being drawn wrong.
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    // The same bound as in the struct comment: frames stacked from the top must stay inside the
    // image.
    EXPECT_GE(png.height, need.frameHeight * need.frames);
    // Only vertically framed images carry meaningful frame fields; strips and meters place their
    // markers by other rules, checked case by case further down.
    if (image->layout == kKvFrames) {
      EXPECT_EQ(image->frameHeight, need.frameHeight);
      EXPECT_EQ(image->frames, need.frames);
    }
  }
}

TEST(KvSkinCatalog, IdsAndNamesAreUnique) {
  std::set<int> ids;
  std::set<std::string> files;
  for (const KvSkinImage& image : kKvSkinImages) {
    // A set insertion that returns false means a repeat, and the message names the image that
    // collides.
    EXPECT_TRUE(ids.insert(image.id).second) << image.file;
    EXPECT_TRUE(files.insert(image.file).second) << image.file;
    // Ids start at 1 and must not exceed kKvMarkerMaxId.
    EXPECT_GE(image.id, 1);
    EXPECT_LE(image.id, kKvMarkerMaxId);
  }
}

// Every frame, glyph, cell and meter step decodes to its own image and index, in the built files.
TEST(KvSkinCatalog, EveryMarkerDecodesToItsImageAndIndex) {
  for (const KvSkinImage& image : kKvSkinImages) {
    SCOPED_TRACE(image.file);
    SkinPng png;
    ASSERT_TRUE(ReadSkinPng(ImagePath(image.file), &png));
    ASSERT_FALSE(png.rgba.empty());
    // Here k counts markers, not rows: for a font strip it runs over glyphs, and for a meter over
    // its steps.
    for (int k = 0; k < image.frames; ++k) {
      KvMarkerPlace place = KvMarkerAt(image, k);
      ASSERT_LT(place.x, png.width);
      ASSERT_LT(place.y, png.height);
      // The marker pixel must be fully opaque; a blended pixel would decode to some other colour.
      EXPECT_EQ(png.Alpha(place.x, place.y), 255) << "marker " << k;
      int id = 0, index = -1;
      ASSERT_TRUE(KvDecodeMarker(png.Rgb(place.x, place.y), &id, &index)) << "marker " << k;
      EXPECT_EQ(id, image.id) << "marker " << k;
      // The index is the place's own, not k: for fonts it is the character code, so k = 16 gives
      // '0'.
      EXPECT_EQ(index, place.index) << "marker " << k;
    }
  }
}

// Marker places of the layouts that do not follow from frame heights, worked out by hand.
TEST(KvSkinCatalog, MarkerPlacesFollowTheStripLayouts) {
  struct Case {
    const char* file;
    int k;
    KvMarkerPlace expected;
  };
  // Worked from the layouts. For '0' (k = 16), x = 94, the sum of the first 16 glyph widths. '~'
  // is the last glyph, 9 wide, so it starts at 567 - 9 = 558. The EQ-shape cell k = 12 starts at
  // 12 x 13 = 156 and carries code 13. Meter steps count from the bottom row, so step 0 sits at y
  // = 168. Dial frame 130 has its marker at (22, 8) inside its 36-row frame.
  const Case cases[] = {
      {"Vornhelm_STANDARDS_displayfont_blue.png", 0, {0, 0, ' '}},
      {"Vornhelm_STANDARDS_displayfont_blue.png", '0' - 32, {6 + 3 + 5 + 9 + 7 + 8 + 8 + 3 + 5 + 5 + 7 + 7 + 4 + 6 + 3 + 8, 0, '0'}},
      {"Vornhelm_STANDARDS_displayfont_red.png", '~' - 32, {567 - 9, 0, '~'}},
      {"Vornhelm_fontstrip_EQshapes.png", 12, {156, 0, 13}},
      {"Vornhelm_QX_OUTPUTmeter.png", 0, {0, 168, 0}},
      {"Vornhelm_QX_OUTPUTmeter.png", 168, {0, 0, 168}},
      {"Vornhelm_KV_dyndisplaymeter_brightgreen.png", 118, {118, 0, 118}},
      {"Vornhelm_STANDARDS_dial.png", 130, {22, 130 * 36 + 8, 130}},
  };
  for (const Case& c : cases) {
    KvMarkerPlace place = KvMarkerAt(*KvFindSkinImage(c.file), c.k);
    EXPECT_EQ(place.x, c.expected.x) << c.file << " " << c.k;
    EXPECT_EQ(place.y, c.expected.y) << c.file << " " << c.k;
    EXPECT_EQ(place.index, c.expected.index) << c.file << " " << c.k;
  }
}

// Glyph c starts at the sum of the widths before it; it has ink only inside its cell and leaves
// its last column empty, since text advances by width - 1 and the next glyph starts there.
TEST(KvSkinCatalog, FontStripGlyphsSitWhereTheWidthTablePutsThem) {
  int total = 0;
  for (int w : kCwDisplayFontWidths.widths) total += w;
  // The strip width constant must equal the table's total, or every glyph past a wrong width would
  // start in the wrong place.
  ASSERT_EQ(total, kKvFontStripWidth);
  for (const char* file : {"Vornhelm_STANDARDS_displayfont_blue.png", "Vornhelm_STANDARDS_displayfont_blueneg.png",
                           "Vornhelm_STANDARDS_displayfont_red.png"}) {
    SCOPED_TRACE(file);
    SkinPng png;
    ASSERT_TRUE(ReadSkinPng(ImagePath(file), &png));
    ASSERT_EQ(png.width, total);
    // x carries the running sum of the widths, and each glyph's marker sits at its top-left pixel
    // (x, 0).
    int x = 0;
    for (int c = kCwFirstGlyph; c <= kCwLastGlyph; ++c) {
      int width = kCwDisplayFontWidths.widths[c - kCwFirstGlyph];
      int id = 0, index = 0;
      ASSERT_TRUE(KvDecodeMarker(png.Rgb(x, 0), &id, &index)) << "code " << c;
      EXPECT_EQ(index, c);
      // The glyph's last column must be fully transparent on every row, because the next glyph is
      // drawn over it.
      for (int y = 0; y < png.height; ++y) EXPECT_EQ(png.Alpha(x + width - 1, y), 0) << "code " << c << " row " << y;
      // Printable glyphs have ink (the negative strip: glyph colour inside the filled cell).
      if (c > ' ') {
        int ink = 0;
        // Row 0 is skipped because it holds the marker, not ink.
        for (int y = 1; y < png.height; ++y)
          for (int gx = x; gx < x + width - 1; ++gx) {
            uint32_t rgb = png.Rgb(gx, y);
            bool negative = std::string(file).find("blueneg") != std::string::npos;
            // In the negative strip, ink is an opaque pixel whose top byte of the 24-bit colour is
            // below 0x30; in the others, any pixel with alpha above 128 counts.
            if (negative ? ((rgb >> 16) < 0x30 && png.Alpha(gx, y) == 255) : png.Alpha(gx, y) > 128) ++ink;
          }
        EXPECT_GT(ink, 0) << "code " << c;
      }
      x += width;
    }
  }
}

// The EQ-shape cells: every used code has ink within its first 12 columns; the 13th is empty.
TEST(KvSkinCatalog, EqShapeCellsHoldTheirSymbols) {
  SkinPng png;
  ASSERT_TRUE(ReadSkinPng(ImagePath("Vornhelm_fontstrip_EQshapes.png"), &png));
  // Codes 10 and 11 are left out of the check, since only these codes are tested as used.
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13}) {
    // Cells are kKvEqShapesCell wide and code 1 sits at x 0; with 13-pixel cells, code 13 starts
    // at 156, matching the marker case above.
    int x0 = (code - 1) * kCwEqShapesCell, ink = 0;
    for (int y = 1; y < png.height; ++y) {
      EXPECT_EQ(png.Alpha(x0 + kCwEqShapesCell - 1, y), 0) << code;
      // The cell's first column and row 0 are left out of the count, since the marker pixel sits
      // at the cell's top-left corner.
      for (int x = x0 + 1; x < x0 + kCwEqShapesCell - 1; ++x) ink += png.Alpha(x, y) > 128;
    }
    // At least 8 inked pixels are required, so a stray speck does not pass as a symbol.
    EXPECT_GE(ink, 8) << code;
  }
}

}  // namespace
