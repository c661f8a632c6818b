// The control images: the knob film strip, the slider thumb, the popup step button, every
// button strip of the editor and its toolbar, the two tab rows and the gain-range labels.
#pragma once

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinParts.h"

// Paints image (one of the rows above) with its markers; false when it is not a control image.
bool KvPaintControlImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas);
