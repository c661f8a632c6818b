#include "tools/skin/KvSkinWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwBitmap.h"
#include "gui/CwSharedResources.h"
#include "tests/support/TestDesktop.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

TEST(KvSkinWriter, WritesTheSameBytesEveryRunAndTheBuildsImagesAreCurrent) {
  KvSkinFonts fonts(KV_FONT_REGULAR, KV_FONT_BOLD);
  ASSERT_TRUE(fonts.ok());
  TempDir first, second;
  std::string error;
  ASSERT_TRUE(KvWriteSkin(first.path(), fonts, &error)) << error;
  ASSERT_TRUE(KvWriteSkin(second.path(), fonts, &error)) << error;
  for (const KvSkinImage& image : kKvSkinImages) {
    std::string bytes = ReadFileBytes(first.File(image.file));
    ASSERT_FALSE(bytes.empty()) << image.file;
    EXPECT_EQ(bytes, ReadFileBytes(second.File(image.file))) << image.file;
    EXPECT_EQ(bytes, ReadFileBytes(std::string(KV_IMAGE_DIR) + image.file)) << image.file << " is stale in the build";
  }
}

TEST(KvSkinWriter, MissingFontsWriteNothing) {
  KvSkinFonts fonts("/nonexistent/regular.ttf", KV_FONT_BOLD);
  TempDir folder;
  std::string error;
  EXPECT_FALSE(KvWriteSkin(folder.path(), fonts, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(ReadFileBytes(folder.File(kKvSkinImages[0].file)).empty());
}

class KvSkinLoadTest : public DesktopTest {};

// Reads a loaded bitmap's pixel as 0xRRGGBB and its alpha (rows are stored bottom-up).
uint32_t LoadedPixel(const CwBitmap& bitmap, int x, int y, int* alpha) {
  DIBSECTION ds{};
  GetObjectA(bitmap.handle, sizeof ds, &ds);
  const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  uint32_t bgra = bits[static_cast<size_t>(bitmap.height - 1 - y) * bitmap.width + x];
  *alpha = static_cast<int>(bgra >> 24);
  return bgra & 0xFFFFFFu;
}

// The toolkit's own loader reads every image from the build's folder, and every frame's marker
// still names its image and frame after premultiplication.
TEST_F(KvSkinLoadTest, EveryImageLoadsThroughTheToolkitWithReadableMarkers) {
  ASSERT_EQ(WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR), 1);
  for (const KvSkinImage& image : kKvSkinImages) {
    SCOPED_TRACE(image.file);
    CwBitmap bitmap;
    ASSERT_EQ(bitmap.Load(image.file), 1);
    EXPECT_EQ(bitmap.width, image.width);
    EXPECT_EQ(bitmap.height, image.height);
    for (int k = 0; k < image.frames; ++k) {
      KvMarkerPlace place = KvMarkerAt(image, k);
      int alpha = 0, id = 0, index = -1;
      uint32_t rgb = LoadedPixel(bitmap, place.x, place.y, &alpha);
      EXPECT_EQ(alpha, 255);
      ASSERT_TRUE(KvDecodeMarker(rgb, &id, &index)) << "marker " << k;
      EXPECT_EQ(id, image.id);
      EXPECT_EQ(index, place.index);
    }
  }
  EXPECT_EQ(gGuiLoadFailed, 0);
}

}  // namespace
