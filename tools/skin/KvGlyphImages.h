// The glyph images: the three display-font strips (glyphs from a DejaVu face fitted into the
// product's width table), the EQ-shape symbol strip, the EQ-type menu marks and the band-menu
// marks.
#pragma once

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinParts.h"

// Paints a glyph image with its markers; false when image is not one.
bool KvPaintGlyphImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas);
