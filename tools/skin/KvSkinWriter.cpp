/*
 * Generates every catalogue image. For each row of kKvSkinImages it paints a canvas of that
 * image's size with the first painter that claims the image, then writes the canvas as a PNG into
 * the folder. The first failure stops the run and puts a message in error.
 */
#include "tools/skin/KvSkinWriter.h"

#include <filesystem>
#include <system_error>

#include "tools/skin/KvControlImages.h"
#include "tools/skin/KvDisplayImages.h"
#include "tools/skin/KvGlyphImages.h"
#include "tools/skin/KvMeterImages.h"
#include "tools/skin/KvPanelImage.h"
#include "tools/skin/KvPngFile.h"

// || stops at the first painter that returns true, so that painter owns the image and the later
// ones are never called.
bool KvPaintSkinImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  return KvPaintPanelImage(image, fonts, canvas) || KvPaintControlImage(image, fonts, canvas) ||
         KvPaintMeterImage(image, canvas) || KvPaintGlyphImage(image, fonts, canvas) ||
         KvPaintDisplayImage(image, fonts, canvas);
}

bool KvWriteSkin(const std::string& folder, const KvSkinFonts& fonts, KvSkinKind kind, std::string* error) {
  if (!fonts.ok()) {
    *error = "cannot read the fonts";
    return false;
  }
  std::error_code ec;
  // A creation error is ignored here; if the folder is missing, the first KvWritePng fails and
  // reports its path.
  std::filesystem::create_directories(folder, ec);
  for (const KvSkinImage& image : kKvSkinImages) {
    // The third argument is true only for kKvTestSkin.
    KvCanvas canvas(image.width, image.height, kind == kKvTestSkin);
    if (!KvPaintSkinImage(image, fonts, &canvas)) {
      *error = std::string("no painter for ") + image.file;
      return false;
    }
    std::string path = (std::filesystem::path(folder) / image.file).string();
    if (!KvWritePng(path, canvas)) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
