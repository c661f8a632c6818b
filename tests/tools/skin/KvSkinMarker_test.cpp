/*
 * Checks the marker colour code both ways. Every id and frame index encodes to three odd bytes no
 * higher than 63. Each such colour decodes back unchanged whether it is raw, after the loader's
 * premultiplication, or carries an opaque alpha byte. Colours outside the code are refused.
 */
#include "tools/skin/KvSkinMarker.h"

#include <gtest/gtest.h>

namespace {

// What a marker byte becomes on screen: the loader premultiplies an opaque byte c to
// (c * 255) >> 8, and the opaque blend copies it.
uint32_t Premultiplied(uint32_t rgb) {
  uint32_t out = 0;
  // Each channel is scaled on its own: a byte of 63 becomes 63 * 255 >> 8 = 62, and the decoder
  // must still read the same marker from that.
  for (int shift : {16, 8, 0}) out |= (((rgb >> shift) & 0xFFu) * 255u >> 8) << shift;
  return out;
}

TEST(KvSkinMarker, EveryIdAndIndexSurvivesLoadingAndStaysDark) {
  for (int id = 1; id <= kKvMarkerMaxId; ++id)
    for (int index = 0; index <= kKvMarkerMaxIndex; ++index) {
      uint32_t rgb = KvMarkerRgb(id, index);
      for (int shift : {16, 8, 0}) {
        uint32_t byte = (rgb >> shift) & 0xFFu;
        ASSERT_EQ(byte % 2, 1u);
        ASSERT_LE(byte, 63u);
      }
      for (uint32_t seen : {rgb, Premultiplied(rgb), rgb | 0xFF000000u}) {
        int decodedId = -1, decodedIndex = -1;
        ASSERT_TRUE(KvDecodeMarker(seen, &decodedId, &decodedIndex)) << id << " " << index;
        ASSERT_EQ(decodedId, id);
        ASSERT_EQ(decodedIndex, index);
      }
    }
}

TEST(KvSkinMarker, PixelsThatCannotBeMarkersAreRefused) {
  struct Case {
    uint32_t rgb;
    const char* what;
  };
  const Case cases[] = {
      {0x000000u, "black decodes to id 0"},
      {0x0000FFu, "a byte above 63"},
      {0x40000Au, "red above 63"},
      {0x95FF9Cu, "the EQ curve colour"},
  };
  for (const Case& c : cases) {
    int id = 0, index = 0;
    EXPECT_FALSE(KvDecodeMarker(c.rgb, &id, &index)) << c.what;
  }
}

}  // namespace
