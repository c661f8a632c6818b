/*
 * Implements the float canvas: pixels are kept premultiplied, so Blend is plain source-over
 * arithmetic, while Get and ToRgba8 divide back to straight alpha. Shape fills sample a signed
 * distance at each pixel centre inside a clipped box and turn it into coverage, which Blend then
 * uses to scale the colour's alpha. Draw composites one canvas onto another through Get and Blend,
 * whereas Copy moves raw premultiplied pixels. The distance functions at the end are the shapes
 * the image painters pass to FillShape.
 */
#include "tools/skin/KvCanvas.h"

#include <algorithm>
#include <cmath>

#include "tools/skin/KvSkinMarker.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Rounds to nearest after clamping; for example 0.5 gives 127.5, which lround makes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

// For example 0x336699 gives r = 51/255 = 0.2, g = 102/255 = 0.4 and b = 153/255 = 0.6.
KvColour KvRgb(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// t is not clamped, so values outside 0..1 extrapolate past a or b.
KvColour KvMix(KvColour a, KvColour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

KvColour KvFade(KvColour c, float f) { return {c.r, c.g, c.b, c.a * f}; }

// Every pixel starts fully transparent; the size product is taken in size_t so it is not computed
// in int.
KvCanvas::KvCanvas(int width, int height, bool markers)
    : width_(width), height_(height), markers_(markers), px_(static_cast<size_t>(width) * static_cast<size_t>(height), Px{0, 0, 0, 0}) {}

// Because d is premultiplied, source-over is c*a + d*(1 - a). For example, opaque white at
// coverage 0.5 over a transparent pixel stores 0.5 in all four channels, which Get reads back as
// white with alpha 0.5.
void KvCanvas::Blend(int x, int y, KvColour c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = Clamp01(c.a * coverage);
  if (a <= 0.0f) return;
  Px& d = px_[static_cast<size_t>(y) * width_ + x];
  float keep = 1.0f - a;
  d.r = c.r * a + d.r * keep;
  d.g = c.g * a + d.g * keep;
  d.b = c.b * a + d.b * keep;
  d.a = a + d.a * keep;
}

void KvCanvas::Put(int x, int y, KvColour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = Clamp01(c.a);
  // No blending: the old pixel is discarded and alpha is clamped before premultiplying.
  px_[static_cast<size_t>(y) * width_ + x] = {c.r * a, c.g * a, c.b * a, a};
}

KvColour KvCanvas::Get(int x, int y) const {
  const Px& p = px_[static_cast<size_t>(y) * width_ + x];
  // A zero-alpha pixel has no recoverable colour, so it reads as all zero instead of dividing by
  // zero.
  if (p.a <= 0.0f) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void KvCanvas::FillRect(int x0, int y0, int x1, int y1, KvColour c) {
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Blend(x, y, c);
}

void KvCanvas::FillRectV(int x0, int y0, int x1, int y1, KvColour top, KvColour bottom) {
  // Dividing by rows minus one makes the last row exactly the bottom colour, and the floor of 1
  // keeps a one-row rectangle from dividing by zero. With y0 = 0 and y1 = 5 the rows get t = 0,
  // 0.25, 0.5, 0.75, 1, and clipped rows still keep their t measured from y0.
  float span = static_cast<float>(std::max(y1 - y0 - 1, 1));
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    KvColour c = KvMix(top, bottom, static_cast<float>(y - y0) / span);
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Blend(x, y, c);
  }
}

void KvCanvas::FillShape(int x0, int y0, int x1, int y1, const Sdf& sdf, const Paint& paint) {
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
      float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      // Turns distance into a one-pixel ramp: d = -0.5 gives full coverage, a centre exactly on
      // the edge gets 0.5, and d = 0.5 or more gives nothing.
      float coverage = Clamp01(0.5f - sdf(fx, fy));
      // paint is called only for pixels the shape actually covers.
      if (coverage > 0.0f) Blend(x, y, paint(fx, fy), coverage);
    }
}

void KvCanvas::FillShape(int x0, int y0, int x1, int y1, const Sdf& sdf, KvColour c) {
  FillShape(x0, y0, x1, y1, sdf, [c](float, float) { return c; });
}

void KvCanvas::Draw(const KvCanvas& source, int x, int y, float opacity) {
  for (int sy = 0; sy < source.height_; ++sy)
    for (int sx = 0; sx < source.width_; ++sx) {
      // Get returns straight colour and Blend premultiplies it again, with opacity acting as
      // coverage.
      KvColour c = source.Get(sx, sy);
      if (c.a > 0.0f) Blend(x + sx, y + sy, c, opacity);
    }
}

// Replaces pixels rather than compositing; each pixel is skipped unless it lies inside both the
// source and the destination.
void KvCanvas::Copy(const KvCanvas& source, int sx, int sy, int w, int h, int dx, int dy) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (sx + x < 0 || sy + y < 0 || sx + x >= source.width_ || sy + y >= source.height_) continue;
      if (dx + x < 0 || dy + y < 0 || dx + x >= width_ || dy + y >= height_) continue;
      px_[static_cast<size_t>(dy + y) * width_ + dx + x] = source.px_[static_cast<size_t>(sy + y) * source.width_ + sx + x];
    }
}

void KvCanvas::Marker(int x, int y, int id, int index) {
  if (markers_) Put(x, y, KvRgb(KvMarkerRgb(id, index)));
}

// Pixels whose alpha rounds to zero keep the zero bytes set here, so hidden colour never leaks
// into the output.
std::vector<uint8_t> KvCanvas::ToRgba8() const {
  std::vector<uint8_t> out(px_.size() * 4, 0);
  for (size_t i = 0; i < px_.size(); ++i) {
    const Px& p = px_[i];
    uint8_t a = ToByte(p.a);
    if (a == 0) continue;
    out[i * 4 + 0] = ToByte(p.r / p.a);
    out[i * 4 + 1] = ToByte(p.g / p.a);
    out[i * 4 + 2] = ToByte(p.b / p.a);
    out[i * 4 + 3] = a;
  }
  return out;
}

float KvSdCircle(float px, float py, float cx, float cy, float radius) {
  return std::hypot(px - cx, py - cy) - radius;
}

float KvSdRoundRect(float px, float py, float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // The box is shrunk by the radius and the distance is then offset by it, which rounds the
  // corners. For a 10 by 10 box with radius 2 at its centre, q = (-3, -3), outside = 0, inside =
  // -3, and the result is -5, the distance to the nearest edge.
  float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
  float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  float inside = std::min(std::max(qx, qy), 0.0f);
  return outside + inside - radius;
}

float KvSdSegment(float px, float py, float ax, float ay, float bx, float by, float halfWidth) {
  float dx = bx - ax, dy = by - ay;
  float len2 = dx * dx + dy * dy;
  // Projects the point onto the segment and clamps to its ends, which gives the round caps; a
  // zero-length segment acts as a dot.
  float t = len2 > 0.0f ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
  return std::hypot(px - (ax + dx * t), py - (ay + dy * t)) - halfWidth;
}

float KvSdArc(float px, float py, float cx, float cy, float radius, float halfWidth, float a0, float a1) {
  float angle = std::atan2(py - cy, px - cx);
  // Bring the angle into [a0, a0 + 2 pi).
  while (angle < a0) angle += 2.0f * kPi;
  while (angle >= a0 + 2.0f * kPi) angle -= 2.0f * kPi;
  // Inside the sweep the distance is measured to the ring; outside it, it is measured to the
  // nearer end point, which rounds the caps.
  if (angle <= a1) return std::fabs(std::hypot(px - cx, py - cy) - radius) - halfWidth;
  float d0 = std::hypot(px - (cx + radius * std::cos(a0)), py - (cy + radius * std::sin(a0)));
  float d1 = std::hypot(px - (cx + radius * std::cos(a1)), py - (cy + radius * std::sin(a1)));
  return std::min(d0, d1) - halfWidth;
}

float KvSdPolygon(float px, float py, const std::vector<float>& xy) {
  size_t n = xy.size() / 2;
  float best = 1e30f;
  bool inside = false;
  // j trails i and starts at the last corner, so the closing edge from the last point back to the
  // first is included.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    float ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
    best = std::min(best, KvSdSegment(px, py, ax, ay, bx, by, 0.0f));
    // Even-odd test: each edge that straddles the point's row and crosses that row to the right of
    // the point flips the inside flag.
    if ((by > py) != (ay > py) && px < (ax - bx) * (py - by) / (ay - by) + bx) inside = !inside;
  }
  return inside ? -best : best;
}

float KvSdPolyline(float px, float py, const std::vector<float>& xy, float halfWidth) {
  float best = 1e30f;
  // Only consecutive points are joined and no closing edge is added; with fewer than two points no
  // segment is tested and nothing gets painted.
  for (size_t i = 2; i + 1 < xy.size(); i += 2)
    best = std::min(best, KvSdSegment(px, py, xy[i - 2], xy[i - 1], xy[i], xy[i + 1], 0.0f));
  return best - halfWidth;
}
