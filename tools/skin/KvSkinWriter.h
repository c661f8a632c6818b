// Paints and writes every image of the catalogue (KvSkinCatalog.h).
#pragma once

#include <string>

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinParts.h"

// Paints one catalogued image at its size; false for an image no painter knows.
bool KvPaintSkinImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas);

// Writes every image into folder (made when missing). On failure *error names what failed.
bool KvWriteSkin(const std::string& folder, const KvSkinFonts& fonts, std::string* error);
