// Marker pixels of the generated editor images.
//
// In the tests' copy of the images, every frame, state, glyph cell and meter step carries one
// fully opaque marker pixel whose colour says which image it belongs to and which frame it is,
// so a test can tell from one screenshot pixel what a control drew without comparing whole
// images. The user's images keep the painted pixel there instead: a marker would show as a dot.
//
// Encoding: a 15-bit payload p = id << 8 | index, with the image id 1..127 (KvSkinCatalog.h)
// and the frame index 0..255. The payload is split into three 5-bit values v, one per colour
// byte, red holding the high bits: byte = 2 * v + 1. Every marker byte is therefore odd and at
// most 63, so markers stay dark on the dark skin, and alpha is 255.
//
// Decoding takes v = byte >> 1. That gives the same v for the written byte and for the byte less
// one, which is what arrives on screen: the loader premultiplies even opaque pixels, (c * 255) >> 8
// = c - 1, and an opaque source pixel reaches the window unchanged through the alpha blend. Only
// a fully opaque pixel survives blending intact, which is why markers are never translucent.
// A pixel that is not a marker usually fails to decode (a byte above 63, or id 0 for black);
// callers should still compare the id with the image they expect.
#pragma once

#include <cstdint>

inline constexpr int kKvMarkerMaxId = 127;
inline constexpr int kKvMarkerMaxIndex = 255;

// The marker colour as 0xRRGGBB.
constexpr uint32_t KvMarkerRgb(int id, int index) {
  uint32_t payload = (static_cast<uint32_t>(id) << 8) | static_cast<uint32_t>(index);
  uint32_t r = 2 * ((payload >> 10) & 31u) + 1;
  uint32_t g = 2 * ((payload >> 5) & 31u) + 1;
  uint32_t b = 2 * (payload & 31u) + 1;
  return (r << 16) | (g << 8) | b;
}

// Decodes a pixel given as 0xRRGGBB (any higher byte is ignored), as written, as loaded into a
// CwBitmap or as read back from a window. False when it cannot be a marker.
constexpr bool KvDecodeMarker(uint32_t rgb, int* id, int* index) {
  uint32_t r = (rgb >> 16) & 0xFFu, g = (rgb >> 8) & 0xFFu, b = rgb & 0xFFu;
  if (r > 63 || g > 63 || b > 63) return false;
  uint32_t payload = ((r >> 1) << 10) | ((g >> 1) << 5) | (b >> 1);
  int decodedId = static_cast<int>(payload >> 8);
  if (decodedId == 0) return false;
  *id = decodedId;
  *index = static_cast<int>(payload & 0xFFu);
  return true;
}
