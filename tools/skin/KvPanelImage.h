// The three editor panels, one per selected dynamics section (Gate, Comp1, Comp2). Every view of
// the editor lies over its own part of the panel: displays over grids, read-outs over wells, bars
// over unlit tracks, controls under their lettering.
#pragma once

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinParts.h"

// Paints a panel with its marker; false when image is not one.
bool KvPaintPanelImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas);
