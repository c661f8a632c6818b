// Pixel widths of a bitmap font's glyphs for the character codes 32 to 126. In the font strip
// the glyph of code c starts at the sum of the widths of codes 32 to c - 1 and is as tall as
// the image; glyphs overlap their neighbour by one pixel when set as text.
#pragma once

inline constexpr int kCwFirstGlyph = 32;
inline constexpr int kCwLastGlyph = 126;
inline constexpr int kCwGlyphCount = kCwLastGlyph - kCwFirstGlyph + 1;

struct CwGlyphWidths {
  int widths[kCwGlyphCount];
};

// The product's display font ("Vornhelm_STANDARDS_displayfont_blue.png" and, for selected
// text, "Vornhelm_STANDARDS_displayfont_blueneg.png").
extern const CwGlyphWidths kCwDisplayFontWidths;

// Cell width of the equaliser-shape symbols strip "Vornhelm_fontstrip_EQshapes.png".
inline constexpr int kCwEqShapesCell = 13;
