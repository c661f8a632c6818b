// Paints and writes every image of the catalogue (KvSkinCatalog.h).
#pragma once

#include <string>

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinParts.h"

// The two sets of images the build makes: the user's, without markers, which the editor
// shows; and the tests', the same pixels with every marker written (KvSkinMarker.h).
enum KvSkinKind { kKvUserSkin, kKvTestSkin };

// Paints one catalogued image at its size, with markers when the canvas takes them; false for
// an image no painter knows.
bool KvPaintSkinImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas);

// Writes every image into folder (made when missing). On failure *error names what failed.
bool KvWriteSkin(const std::string& folder, const KvSkinFonts& fonts, KvSkinKind kind, std::string* error);
