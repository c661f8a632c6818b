// Every PNG image the editor loads: file name, marker id, size, frame layout and where each
// frame's marker pixel sits in the tests' copy (KvSkinMarker.h). The generator draws from this
// table and tests read it to find and decode markers.
//
// Marker places, by layout (a marker sits on a dark rim or edge where the image has one, where
// it is hardly visible):
// - kKvFrames: frames of frameHeight rows stacked vertically; frame n has its marker at
//   (markerX, n * frameHeight + markerY), index n. Button strips count frames as they are
//   stored: state s normal is 2s and pressed 2s + 1 in strips with pressed frames, else s.
// - kKvGlyphs: a display-font strip; the glyph of code c (32..126) starts at the sum of the
//   display font's widths of codes 32..c - 1 and has its marker at (that x, 0), index c.
// - kKvCells: the EQ-shape strip of 13-pixel cells; code c (1..13) has its marker at
//   ((c - 1) * 13, 0), index c.
// - kKvRowsFromBottom: a vertical meter strip; every row y has a marker at (markerX, y) whose
//   index is the row's place counted from the bottom (height - 1 - y), so the topmost lit
//   marker of a bar filling from the bottom is the lit row count less one.
// - kKvColumns: a horizontal meter strip; every column x has a marker at (x, markerY), index x.
#pragma once

#include <cstring>

#include "gui/CwGlyphWidths.h"

enum KvMarkerLayout { kKvFrames, kKvGlyphs, kKvCells, kKvRowsFromBottom, kKvColumns };

struct KvSkinImage {
  const char* file;
  int id;
  int width;
  int height;
  int frameHeight;  // rows per frame (kKvFrames); the image height otherwise
  int frames;       // frames, glyphs, cells or meter steps that carry a marker
  KvMarkerLayout layout;
  int markerX;
  int markerY;
};

// Display font cell height; the EQ-shape strip has the same height so it sets in line with it.
inline constexpr int kKvFontHeight = 11;
inline constexpr int kKvFontStripWidth = 567;

// clang-format off
inline constexpr KvSkinImage kKvSkinImages[] = {
    {"Vornhelm_KV_Panel_default.png", 1, 783, 465, 465, 1, kKvFrames, 782, 464},
    {"Vornhelm_KV_Panel_default2.png", 2, 783, 465, 465, 1, kKvFrames, 782, 464},
    {"Vornhelm_KV_Panel_default3.png", 3, 783, 465, 465, 1, kKvFrames, 782, 464},
    {"Vornhelm_STANDARDS_dial.png", 4, 44, 4716, 36, 131, kKvFrames, 22, 8},
    {"Vornhelm_STANDARD_meterslider_L.png", 5, 14, 9, 9, 1, kKvFrames, 0, 0},
    {"Vornhelm_Standards_SelectButton.png", 6, 32, 64, 32, 2, kKvFrames, 16, 4},
    // Menu marks of the EQ types 0..10, in the popup's bitmap order (id = 7 + EQ type).
    {"Filter9.png", 7, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter2.png", 8, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter3.png", 9, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter4.png", 10, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter5.png", 11, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter6.png", 12, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter7.png", 13, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter8.png", 14, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter1.png", 15, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter12.png", 16, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Filter13.png", 17, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"Vornhelm_STANDARDS_TB_BYPASS.png", 18, 47, 120, 30, 4, kKvFrames, 23, 3},
    {"Vornhelm_STANDARDS_TB_UNDO.png", 19, 40, 60, 30, 2, kKvFrames, 20, 3},
    {"Vornhelm_STANDARDS_TB_COPY.png", 20, 40, 60, 30, 2, kKvFrames, 20, 3},
    {"Vornhelm_STANDARDS_TB_CACHE_A.png", 21, 20, 120, 30, 4, kKvFrames, 10, 3},
    {"Vornhelm_STANDARDS_TB_CACHE_B.png", 22, 20, 120, 30, 4, kKvFrames, 10, 3},
    {"Vornhelm_STANDARDS_TB_PREVIOUS.png", 23, 20, 60, 30, 2, kKvFrames, 10, 3},
    {"Vornhelm_STANDARDS_TB_NEXT.png", 24, 20, 60, 30, 2, kKvFrames, 10, 3},
    {"Vornhelm_STANDARDS_TB_PRESET_2st.png", 25, 40, 60, 30, 2, kKvFrames, 20, 3},
    {"Vornhelm_STANDARDS_TB_TOOLS_2st.png", 26, 41, 60, 30, 2, kKvFrames, 20, 3},
    {"Vornhelm_STANDARD_enablebutton.png", 27, 58, 128, 32, 4, kKvFrames, 29, 4},
    {"Vornhelm_Bypass_button.png", 28, 58, 128, 32, 4, kKvFrames, 29, 4},
    {"Vornhelm_LIMITER_button.png", 29, 58, 128, 32, 4, kKvFrames, 29, 4},
    {"Vornhelm_PRE_button.png", 30, 49, 128, 32, 4, kKvFrames, 24, 4},
    {"Vornhelm_POST_button.png", 31, 48, 128, 32, 4, kKvFrames, 24, 4},
    {"Vornhelm_MONITOR_button.png", 32, 44, 128, 32, 4, kKvFrames, 22, 4},
    {"Vornhelm_KV_RTA_button.png", 33, 44, 128, 32, 4, kKvFrames, 22, 4},
    {"Vornhelm_KV_ADD_button_small.png", 34, 38, 64, 32, 2, kKvFrames, 19, 4},
    {"Vornhelm_KV_DELETE_button_small.png", 35, 37, 64, 32, 2, kKvFrames, 18, 4},
    {"Vornhelm_KV_altLabels_DYN.png", 36, 12, 296, 74, 4, kKvFrames, 0, 0},
    // The tab frames lie under the dynamics columns' controls: the marker sits in the one corner
    // no later view covers.
    {"Vornhelm_KV_DynTabs.png", 37, 332, 624, 208, 3, kKvFrames, 331, 207},
    {"Vornhelm_KV_EQTabs.png", 38, 112, 100, 25, 4, kKvFrames, 54, 1},
    {"Vornhelm_QX_OUTPUTmeter.png", 39, 11, 169, 169, 169, kKvRowsFromBottom, 0, 0},
    {"Vornhelm_KV_dyndisplaymeter_darkgreen.png", 40, 119, 11, 11, 119, kKvColumns, 0, 0},
    {"Vornhelm_KV_dyndisplaymeter_brightgreen.png", 41, 119, 11, 11, 119, kKvColumns, 0, 0},
    {"Vornhelm_KV_dynmeter_darkgreen.png", 42, 11, 73, 73, 73, kKvRowsFromBottom, 0, 0},
    {"Vornhelm_KV_dynmeter_brightgreen.png", 43, 11, 73, 73, 73, kKvRowsFromBottom, 0, 0},
    {"Vornhelm_KV_dynmeter_darkblue.png", 44, 11, 73, 73, 73, kKvRowsFromBottom, 0, 0},
    {"Vornhelm_KV_dynmeter_lightblue.png", 45, 11, 73, 73, 73, kKvRowsFromBottom, 0, 0},
    {"Vornhelm_KV_dynmeter_darkorange.png", 46, 11, 73, 73, 73, kKvRowsFromBottom, 0, 0},
    {"Vornhelm_KV_dynmeter_brightorange.png", 47, 11, 73, 73, 73, kKvRowsFromBottom, 0, 0},
    {"Vornhelm_STANDARDS_displayfont_blue.png", 48, kKvFontStripWidth, kKvFontHeight, kKvFontHeight, kCwGlyphCount, kKvGlyphs, 0, 0},
    {"Vornhelm_STANDARDS_displayfont_blueneg.png", 49, kKvFontStripWidth, kKvFontHeight, kKvFontHeight, kCwGlyphCount, kKvGlyphs, 0, 0},
    {"Vornhelm_STANDARDS_displayfont_red.png", 50, kKvFontStripWidth, kKvFontHeight, kKvFontHeight, kCwGlyphCount, kKvGlyphs, 0, 0},
    {"Vornhelm_fontstrip_EQshapes.png", 51, 13 * kCwEqShapesCell, kKvFontHeight, kKvFontHeight, 13, kKvCells, 0, 0},
    {"Vornhelm_KV_altLabels_EQ-RTA.png", 52, 17, 1092, 182, 6, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_01.png", 53, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_02.png", 54, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_03.png", 55, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_04.png", 56, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_05.png", 57, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_06.png", 58, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_07.png", 59, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_08.png", 60, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_09.png", 61, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_10.png", 62, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_HP.png", 63, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_displayhandle_LP.png", 64, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_STANDARDS_displaytriangle_darkblue.png", 65, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"Vornhelm_STANDARDS_displaytriangle_brightorange.png", 66, 16, 32, 16, 2, kKvFrames, 0, 0},
    {"circle1.png", 67, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle2.png", 68, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle3.png", 69, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle4.png", 70, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle5.png", 71, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle6.png", 72, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle7.png", 73, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle8.png", 74, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle9.png", 75, 13, 13, 13, 1, kKvFrames, 0, 0},
    {"circle10.png", 76, 13, 13, 13, 1, kKvFrames, 0, 0},
};
// clang-format on

inline constexpr int kKvSkinImageCount = static_cast<int>(sizeof kKvSkinImages / sizeof kKvSkinImages[0]);

// The catalogue row of a file name, or null.
inline const KvSkinImage* KvFindSkinImage(const char* file) {
  for (const KvSkinImage& image : kKvSkinImages)
    if (std::strcmp(image.file, file) == 0) return &image;
  return nullptr;
}

// x of the glyph of code c (32..126) in a display-font strip.
inline int KvGlyphX(int c) {
  int x = 0;
  for (int code = kCwFirstGlyph; code < c; ++code) x += kCwDisplayFontWidths.widths[code - kCwFirstGlyph];
  return x;
}

// The place and index of marker k (0 .. frames - 1) of an image.
struct KvMarkerPlace {
  int x;
  int y;
  int index;
};

inline KvMarkerPlace KvMarkerAt(const KvSkinImage& image, int k) {
  switch (image.layout) {
    case kKvGlyphs:
      return {KvGlyphX(kCwFirstGlyph + k), 0, kCwFirstGlyph + k};
    case kKvCells:
      return {k * kCwEqShapesCell, 0, k + 1};
    case kKvRowsFromBottom:
      return {image.markerX, image.height - 1 - k, k};
    case kKvColumns:
      return {k, image.markerY, k};
    case kKvFrames:
      break;
  }
  return {image.markerX, k * image.frameHeight + image.markerY, k};
}
