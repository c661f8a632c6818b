// An RGBA drawing surface for the image generator: premultiplied float pixels, source-over
// compositing, and anti-aliased shapes given as signed distance functions (negative inside,
// in pixels), so every edge gets exact one-pixel coverage without supersampling noise.
// Only plain float arithmetic is used, so the same build gives the same pixels every run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct KvColour {
  float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

// 0xRRGGBB with an alpha of 0..1.
KvColour KvRgb(uint32_t rgb, float alpha = 1.0f);
// a + (b - a) * t per channel, alpha included.
KvColour KvMix(KvColour a, KvColour b, float t);
// The colour with its alpha multiplied by f.
KvColour KvFade(KvColour c, float f);

class KvCanvas {
 public:
  // markers: whether Marker writes anything (the tests' images) or nothing (the user's).
  KvCanvas(int width, int height, bool markers);

  int width() const { return width_; }
  int height() const { return height_; }

  // Source-over of colour c at coverage 0..1; pixels outside the canvas are ignored.
  void Blend(int x, int y, KvColour c, float coverage = 1.0f);
  // Replaces a pixel.
  void Put(int x, int y, KvColour c);
  // Straight-alpha colour of a pixel.
  KvColour Get(int x, int y) const;

  // Pixel-aligned rectangle [x0, x1) x [y0, y1).
  void FillRect(int x0, int y0, int x1, int y1, KvColour c);
  // Same, with a vertical gradient from top to bottom colour.
  void FillRectV(int x0, int y0, int x1, int y1, KvColour top, KvColour bottom);

  // Fills the shape whose signed distance at a pixel centre (x + 0.5, y + 0.5) sdf gives,
  // within the bounding box [x0, x1) x [y0, y1), painting with paint (x, y).
  using Sdf = std::function<float(float, float)>;
  using Paint = std::function<KvColour(float, float)>;
  void FillShape(int x0, int y0, int x1, int y1, const Sdf& sdf, const Paint& paint);
  void FillShape(int x0, int y0, int x1, int y1, const Sdf& sdf, KvColour c);

  // Composites another canvas with its top-left corner at (x, y).
  void Draw(const KvCanvas& source, int x, int y, float opacity = 1.0f);
  // Copies a region of another canvas, replacing the pixels.
  void Copy(const KvCanvas& source, int sx, int sy, int w, int h, int dx, int dy);

  // Writes the opaque marker pixel of image id, frame index (KvSkinMarker.h) on a canvas that
  // carries markers; on one that does not, the pixel keeps what was painted there.
  void Marker(int x, int y, int id, int index);

  // 8-bit straight-alpha RGBA rows, top row first; fully transparent pixels are all zero.
  std::vector<uint8_t> ToRgba8() const;

 private:
  struct Px {
    float r, g, b, a;  // premultiplied
  };
  int width_;
  int height_;
  bool markers_;
  std::vector<Px> px_;
};

// Signed distance functions (negative inside), in pixels.
float KvSdCircle(float px, float py, float cx, float cy, float radius);
float KvSdRoundRect(float px, float py, float x0, float y0, float x1, float y1, float radius);
// A segment from (ax, ay) to (bx, by) with round caps, halfWidth either side.
float KvSdSegment(float px, float py, float ax, float ay, float bx, float by, float halfWidth);
// A circular arc of the given radius and stroke half width with round caps, from angle a0 to a1
// (radians, clockwise on screen from 3 o'clock, a0 < a1).
float KvSdArc(float px, float py, float cx, float cy, float radius, float halfWidth, float a0, float a1);
// A polygon given by its corner points, in either winding order.
float KvSdPolygon(float px, float py, const std::vector<float>& xy);
// A polyline with round joins and caps.
float KvSdPolyline(float px, float py, const std::vector<float>& xy, float halfWidth);
