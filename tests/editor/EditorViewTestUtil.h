// Small helpers of the product views' tests: colours the views draw and the marker pixels of
// the generated images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/EditorTestHost.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

// The fill under a curve over black: the pen colour (149, 255, 156) with the fade's alpha
// (30 percent gives 76, 25 percent 63) taken into each byte as c * a >> 8.
inline constexpr uint32_t kFadedFill30 = 0x2C4B2E;
inline constexpr uint32_t kFadedFill25 = 0x243E26;

inline uint32_t Red(uint32_t rgb) { return (rgb >> 16) & 0xFF; }
inline uint32_t Green(uint32_t rgb) { return (rgb >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t rgb) { return rgb & 0xFF; }

// The screen at (x, y) shows the marker of frame `index` of image `file`.
inline void ExpectMarker(const EditorTestHost& host, int x, int y, const char* file, int index) {
  const KvSkinImage* image = KvFindSkinImage(file);
  ASSERT_NE(image, nullptr) << file;
  int id = 0, frame = 0;
  const uint32_t rgb = host.Pixel(x, y);
  ASSERT_TRUE(KvDecodeMarker(rgb, &id, &frame)) << file << " at " << x << ", " << y << ": " << std::hex << rgb;
  EXPECT_EQ(id, image->id) << file << " at " << x << ", " << y;
  EXPECT_EQ(frame, index) << file << " at " << x << ", " << y;
}
