// The images drawn inside the two displays: the EQ view's axis label strip, the band and
// band-limit handles, and the dynamics plot's threshold triangles.
#pragma once

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinParts.h"

// Paints a display image with its markers; false when image is not one.
bool KvPaintDisplayImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas);

// The EQ view's plot: grid line j (0..8) of the dB axis lies this many rows below the plot top.
float KvEqGridRow(int j);
