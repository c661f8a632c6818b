/*
 * Tests the skin image writer from generation to loading. Two runs into fresh folders must give
 * identical bytes, and those bytes must match the images already in the build's user and test
 * folders. The user images must equal the test images except at marker pixels. Missing fonts must
 * leave no file behind. The toolkit's loader must read each test image at its declared size, with
 * every frame's marker decoding to its image id and frame index.
 */
#include "tools/skin/KvSkinWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwBitmap.h"
#include "gui/CwSharedResources.h"
#include "tests/support/TestDesktop.h"
#include "tests/tools/skin/SkinPng.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

TEST(KvSkinWriter, WritesTheSameBytesEveryRunAndTheBuildsImagesAreCurrent) {
  KvSkinFonts fonts(KV_FONT_REGULAR, KV_FONT_BOLD);
  ASSERT_TRUE(fonts.ok());
  struct Case {
    KvSkinKind kind;
    const char* built;
  };
  // Both kinds are written and compared with their own build folder, so a generator change that
  // was not regenerated into either folder fails here.
  for (const Case& c : {Case{kKvUserSkin, KV_USER_IMAGE_DIR}, Case{kKvTestSkin, KV_IMAGE_DIR}}) {
    SCOPED_TRACE(c.built);
    TempDir first, second;
    std::string error;
    ASSERT_TRUE(KvWriteSkin(first.path(), fonts, c.kind, &error)) << error;
    ASSERT_TRUE(KvWriteSkin(second.path(), fonts, c.kind, &error)) << error;
    for (const KvSkinImage& image : kKvSkinImages) {
      std::string bytes = ReadFileBytes(first.File(image.file));
      ASSERT_FALSE(bytes.empty()) << image.file;
      EXPECT_EQ(bytes, ReadFileBytes(second.File(image.file))) << image.file;
      EXPECT_EQ(bytes, ReadFileBytes(std::string(c.built) + image.file)) << image.file << " is stale in the build";
    }
  }
}

// The user's images are the tests' images less their markers: every other pixel is the same,
// and where a marker sits the user's image keeps what was painted there.
TEST(KvSkinWriter, TheUsersImagesAreTheTestImagesWithoutTheirMarkers) {
  int markers = 0;
  for (const KvSkinImage& image : kKvSkinImages) {
    SCOPED_TRACE(image.file);
    SkinPng user, test;
    ASSERT_TRUE(ReadSkinPng(std::string(KV_USER_IMAGE_DIR) + image.file, &user));
    ASSERT_TRUE(ReadSkinPng(std::string(KV_IMAGE_DIR) + image.file, &test));
    ASSERT_EQ(user.width, test.width);
    ASSERT_EQ(user.height, test.height);
    // One flag per pixel: rgba holds four bytes a pixel, so its size divided by 4 is width times
    // height.
    std::vector<bool> marked(user.rgba.size() / 4, false);
    for (int k = 0; k < image.frames; ++k) {
      const KvMarkerPlace place = KvMarkerAt(image, k);
      // Marker places are flagged so the whole-image comparison below skips exactly these pixels.
      marked[static_cast<size_t>(place.y) * user.width + place.x] = true;
      // A user pixel counts as a leftover marker only when it is opaque and has exactly this image
      // id's marker colour for that index.
      const bool isMarker = user.Alpha(place.x, place.y) == 255 &&
                            user.Rgb(place.x, place.y) == KvMarkerRgb(image.id, place.index);
      EXPECT_FALSE(isMarker) << "marker " << k << " at " << place.x << "," << place.y;
      ++markers;
    }
    int otherwise = 0;
    for (int y = 0; y < user.height; ++y)
      for (int x = 0; x < user.width; ++x) {
        const size_t i = static_cast<size_t>(y) * user.width + x;
        if (!marked[i] && std::memcmp(&user.rgba[i * 4], &test.rgba[i * 4], 4) != 0) ++otherwise;
      }
    EXPECT_EQ(otherwise, 0);
  }
  // Keeps the loop from passing vacuously, for example if the image table or every frame count
  // were empty.
  EXPECT_GT(markers, 1000);
}

TEST(KvSkinWriter, MissingFontsWriteNothing) {
  KvSkinFonts fonts("/nonexistent/regular.ttf", KV_FONT_BOLD);
  TempDir folder;
  std::string error;
  EXPECT_FALSE(KvWriteSkin(folder.path(), fonts, kKvUserSkin, &error));
  EXPECT_FALSE(error.empty());
  // Only the first listed image is checked: the writer must have produced nothing when the regular
  // font path does not exist.
  EXPECT_TRUE(ReadFileBytes(folder.File(kKvSkinImages[0].file)).empty());
}

class KvSkinLoadTest : public DesktopTest {};

// Reads a loaded bitmap's pixel as 0xRRGGBB and its alpha (rows are stored bottom-up).
uint32_t LoadedPixel(const CwBitmap& bitmap, int x, int y, int* alpha) {
  DIBSECTION ds{};
  GetObjectA(bitmap.handle, sizeof ds, &ds);
  const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  // The y flip: in a 10-row bitmap, top row y = 0 is stored row 9.
  uint32_t bgra = bits[static_cast<size_t>(bitmap.height - 1 - y) * bitmap.width + x];
  *alpha = static_cast<int>(bgra >> 24);
  return bgra & 0xFFFFFFu;
}

// The toolkit's own loader reads every image from the build's folder, and every frame's marker
// still names its image and frame after premultiplication.
TEST_F(KvSkinLoadTest, EveryImageLoadsThroughTheToolkitWithReadableMarkers) {
  // The loader takes its folder from the GuiPath setting, so pointing that at the test image
  // folder first makes Load read those files.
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
