/*
 * Wraps one GDI device context for the views. It tracks which pen, fill and font objects are
 * selected in it; each object records the context holding it, so selecting it elsewhere first
 * releases it here. The DC's own objects are restored on deselect, Init or destruction. Bitmaps
 * are copied through a short-lived memory DC, with per-pixel alpha from premultiplied 32-bit DIB
 * sections. Anti-aliased lines are drawn pixel by pixel: a midpoint walk along the major axis
 * blends three pixels per step with the selected pen's colour, reading each pixel back from the
 * DC, and clips explicitly to a given rectangle.
 */
#include "gui/CwDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gui/CwBitmap.h"
#include "gui/CwFill.h"
#include "gui/CwFont.h"
#include "gui/CwMath.h"
#include "gui/CwPen.h"

namespace {

COLORREF ColourOf(const unsigned char rgb[3]) { return RGB(rgb[0], rgb[1], rgb[2]); }

// A memory DC holding bitmap for the length of one copy.
class BitmapDc {
 public:
  BitmapDc(HDC like, const CwBitmap* bitmap) {
    if (!bitmap || !bitmap->handle) return;
    dc_ = CreateCompatibleDC(like);
    // The old object is kept so the destructor can put it back, which frees the bitmap to be
    // selected elsewhere.
    if (dc_) old_ = SelectObject(dc_, bitmap->handle);
  }
  ~BitmapDc() {
    if (!dc_) return;
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  // Null unless the bitmap was actually selected; callers then draw nothing.
  HDC Get() const { return old_ ? dc_ : nullptr; }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

bool Finite(float v) { return std::isfinite(v); }

// Pixel indices of the anti-aliased lines are kept in 64 bits, saturated far beyond any
// surface, so even wild coordinates cannot overflow.
int64_t RoundToPixel(float v) {
  constexpr double kLimit = 1e15;
  double d = std::clamp(static_cast<double>(v), -kLimit, kLimit);
  // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp keeps the cast defined.
  return static_cast<int64_t>(d > 0 ? d + 0.5 : d - 0.5);
}

bool InsideClip(const CwRect* clip, int64_t px, int64_t py) {
  // A null clip draws nothing; right and bottom are exclusive.
  return clip && px >= clip->left && px < clip->right && py >= clip->top && py < clip->bottom;
}

}  // namespace

CwDrawContext::~CwDrawContext() { DeselectAll(); }

void CwDrawContext::Init() {
  // The DC survives the reset, while every selection is undone and forgotten.
  HDC keep = dc;
  DeselectAll();
  priorPen = priorBrush = priorFont = nullptr;
  savedViewport = POINT{0, 0};
  selectedPen = nullptr;
  selectedFill = nullptr;
  selectedFont = nullptr;
  x = y = 0;
  colour = 0;
  dc = keep;
}

void CwDrawContext::SelectPen(CwPen* pen) {
  if (!pen) return;
  if (pen->context && pen->context != this) pen->context->DeselectPen();
  // The pen it replaces here is only unlinked; the SelectObject below replaces it in the DC.
  if (selectedPen && selectedPen != pen) selectedPen->context = nullptr;
  HGDIOBJ old = pen->handle ? SelectObject(dc, pen->handle) : nullptr;
  // Only the first selection saves the DC's own pen, so switching pens keeps the original for
  // DeselectPen to restore.
  if (!priorPen) priorPen = old;
  selectedPen = pen;
  // Cached because BlendPixel, and so every anti-aliased line, draws in the selected pen's colour.
  colour = pen->spec.colour;
  pen->context = this;
}

void CwDrawContext::SelectFill(CwFill* fill) {
  if (!fill) return;
  // Same hand-over between contexts as in SelectPen.
  if (fill->context && fill->context != this) fill->context->DeselectFill();
  if (selectedFill && selectedFill != fill) selectedFill->context = nullptr;
  HGDIOBJ old = fill->handle ? SelectObject(dc, fill->handle) : nullptr;
  if (!priorBrush) priorBrush = old;
  selectedFill = fill;
  fill->context = this;
}

void CwDrawContext::SelectFont(CwFont* font) {
  if (!font) return;
  if (font->context && font->context != this) font->context->DeselectFont();
  if (selectedFont && selectedFont != font) selectedFont->context = nullptr;
  HGDIOBJ old = font->handle ? SelectObject(dc, font->handle) : nullptr;
  if (!priorFont) priorFont = old;
  selectedFont = font;
  font->context = this;
}

// The prior object is forgotten once it is back, so the next selection saves what the DC
// has then (the DC changes with every repaint).
void CwDrawContext::DeselectPen() {
  if (!selectedPen) return;
  if (priorPen) SelectObject(dc, priorPen);
  priorPen = nullptr;
  selectedPen->context = nullptr;
  selectedPen = nullptr;
}

void CwDrawContext::DeselectFill() {
  if (!selectedFill) return;
  if (priorBrush) SelectObject(dc, priorBrush);
  priorBrush = nullptr;
  selectedFill->context = nullptr;
  selectedFill = nullptr;
}

void CwDrawContext::DeselectFont() {
  if (!selectedFont) return;
  if (priorFont) SelectObject(dc, priorFont);
  priorFont = nullptr;
  selectedFont->context = nullptr;
  selectedFont = nullptr;
}

void CwDrawContext::DeselectAll() {
  DeselectPen();
  DeselectFill();
  DeselectFont();
}

void CwDrawContext::SetClipRect(const CwRect* rect) {
  if (!rect) {
    SelectClipRgn(dc, nullptr);
    return;
  }
  // SelectClipRgn selects a copy of the region, so the region can be deleted right away. A null
  // rect removes clipping.
  HRGN region = CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
  SelectClipRgn(dc, region);
  DeleteObject(region);
}

// Only one origin is saved, so a second save overwrites the first.
void CwDrawContext::SaveViewportOrg() { GetViewportOrgEx(dc, &savedViewport); }

void CwDrawContext::SetViewportOrg(const CwPoint* origin) {
  if (origin) SetViewportOrgEx(dc, origin->x, origin->y, nullptr);
}

void CwDrawContext::RestoreViewportOrg() { SetViewportOrgEx(dc, savedViewport.x, savedViewport.y, nullptr); }

void CwDrawContext::MoveTo(const CwPoint* point) {
  if (!point) return;
  MoveToEx(dc, point->x, point->y, nullptr);
  // x and y mirror the position for callers; GetPosition reads it back from the DC instead.
  x = point->x;
  y = point->y;
}

void CwDrawContext::LineTo(const CwPoint* point) {
  if (!point) return;
  ::LineTo(dc, point->x, point->y);
  x = point->x;
  y = point->y;
}

void CwDrawContext::GetPosition(CwPoint* out) {
  if (!out) return;
  POINT old{0, 0};
  // MoveToEx reports the old position; the second call puts it back.
  MoveToEx(dc, 0, 0, &old);
  MoveToEx(dc, old.x, old.y, nullptr);
  *out = CwPoint{old.x, old.y};
}

void CwDrawContext::FillRect(const CwRect* rect) {
  if (!rect) return;
  // A temporary brush in the fill's colour (black without a fill) is made per call; the selected
  // brush handle is not used here.
  HBRUSH brush = CreateSolidBrush(selectedFill ? static_cast<COLORREF>(selectedFill->spec.colour) : RGB(0, 0, 0));
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  ::FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void CwDrawContext::Rectangle(const CwRect* rect) {
  if (rect) ::Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
}

void CwDrawContext::InvertRect(const CwRect* rect) {
  if (!rect) return;
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  ::InvertRect(dc, &r);
}

void CwDrawContext::Polygon(const CwPoint* points, int count) {
  if (!points || count < 2) return;
  // Copied point by point, so CwPoint need not share POINT's layout. Fewer than two points draw
  // nothing.
  std::vector<POINT> corners(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) corners[i] = POINT{points[i].x, points[i].y};
  ::Polygon(dc, corners.data(), count);
}

void CwDrawContext::Blit(const CwBitmap* bitmap, const CwRect* dest, const CwPoint* src) {
  if (!dest || !src) return;
  BitmapDc source(dc, bitmap);
  if (!source.Get()) return;
  BitBlt(dc, dest->left, dest->top, dest->Width(), dest->Height(), source.Get(), src->x, src->y, SRCCOPY);
}

void CwDrawContext::DrawBitmap(const CwBitmap* bitmap, const CwRect* dest, const CwPoint* src, int /*percent*/) {
  DrawBitmapDimmed(bitmap, dest, src, 100);
}

void CwDrawContext::DrawBitmapDimmed(const CwBitmap* bitmap, const CwRect* dest, const CwPoint* src, int percent) {
  if (!dest || !src) return;
  BitmapDc source(dc, bitmap);
  if (!source.Get()) return;
  // Percent is rounded to 0..255: 40 gives (10200 + 50) / 100 = 102, and 150 is clamped to 255.
  const int constantAlpha = (std::clamp(percent, 0, 100) * 255 + 50) / 100;
  // AC_SRC_ALPHA expects premultiplied pixels, as the loader and FadeBitmap leave them.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(constantAlpha), AC_SRC_ALPHA};
  AlphaBlend(dc, dest->left, dest->top, dest->Width(), dest->Height(), source.Get(), src->x, src->y, dest->Width(),
             dest->Height(), blend);
}

void CwDrawContext::FadeBitmap(CwBitmap* bitmap, const CwRect*, const CwPoint*, int percent) {
  if (!bitmap || !bitmap->handle) return;
  DIBSECTION section{};
  if (GetObjectA(bitmap->handle, sizeof section, &section) != static_cast<int>(sizeof section) || !section.dsBm.bmBits)
    return;
  // For percent 50: 127.5 truncates to alpha 127, and a red byte of 200 becomes (200 × 127) >> 8 =
  // 99. Each pixel's old alpha is replaced, not scaled.
  float scaled = static_cast<float>(percent) / 100.0f * 255.0f;
  unsigned alpha = static_cast<unsigned>(std::clamp(scaled, 0.0f, 255.0f));
  auto* pixels = static_cast<uint32_t*>(section.dsBm.bmBits);
  size_t count = static_cast<size_t>(section.dsBm.bmWidth) * static_cast<size_t>(section.dsBm.bmHeight);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    // A pixel whose three colour bytes are 0 becomes fully transparent, whatever its alpha.
    if ((p & 0x00FFFFFFu) == 0) {
      pixels[i] = 0;
      continue;
    }
    uint32_t b = ((p & 0xFF) * alpha) >> 8, g = (((p >> 8) & 0xFF) * alpha) >> 8, r = (((p >> 16) & 0xFF) * alpha) >> 8;
    pixels[i] = (alpha << 24) | (r << 16) | (g << 8) | b;
  }
}

CwBitmap* CwDrawContext::CopyToBitmap(const CwRect* rect) {
  auto* copy = new CwBitmap;
  // The caller owns the result. It is an empty holder, never null, for a null or empty rect or a
  // failed section.
  if (!rect || rect->Width() <= 0 || rect->Height() <= 0) return copy;
  // A 32-bit DIB section like every other CwBitmap, so the copy can be faded (FadeBitmap
  // rewrites the pixels in place) and blended with its alpha.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = rect->Width();
  info.bmiHeader.biHeight = rect->Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return copy;
  // Set comes first so BitmapDc can select the new handle; the holder owns it even if the copy
  // fails.
  copy->Set(bitmap, rect->Width(), rect->Height());
  BitmapDc target(dc, copy);
  if (target.Get()) BitBlt(target.Get(), 0, 0, rect->Width(), rect->Height(), dc, rect->left, rect->top, SRCCOPY);
  return copy;
}

void CwDrawContext::GetPixel(const CwPoint* point, unsigned char rgb[3]) {
  if (!point || !rgb) return;
  COLORREF c = ::GetPixel(dc, point->x, point->y);
  // CLR_INVALID, which GetPixel returns for example outside the clip region, is taken as black.
  if (c == CLR_INVALID) c = 0;
  rgb[0] = GetRValue(c);
  rgb[1] = GetGValue(c);
  rgb[2] = GetBValue(c);
}

void CwDrawContext::SetPixel(const CwPoint* point, const unsigned char rgb[3]) {
  if (point && rgb) ::SetPixel(dc, point->x, point->y, ColourOf(rgb));
}

void CwDrawContext::BlendPixel(unsigned char rgb[3], float distance, int px, int py, float halfWidth) {
  float d = std::fabs(distance);
  float coverage = 0.0f;
  // Full coverage within halfWidth, then a 1 - e² fall-off over one pixel. With halfWidth 0.5 and
  // distance 1.0, e = 0.5 and coverage is 0.75; from distance 1.5 on, the pixel keeps its colour.
  if (d < halfWidth) {
    coverage = 1.0f;
  } else {
    float e = d - halfWidth;
    coverage = e < 1.0f ? 1.0f - e * e : 0.0f;
  }
  CwPoint at{px, py};
  GetPixel(&at, rgb);
  const unsigned char pen[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  // A linear mix of the pen colour over the colour just read from the DC.
  for (int i = 0; i < 3; ++i)
    rgb[i] = static_cast<unsigned char>(coverage * static_cast<float>(pen[i]) + (1.0f - coverage) * static_cast<float>(rgb[i]));
}

namespace {

// One anti-aliased line in the working frame: the major coordinate runs up, the minor one
// runs up after an optional negation (minorSign), and steep lines swap the axes back when
// pixels are written.
struct AAFrame {
  CwDrawContext* context;
  const CwRect* clip;
  float halfWidth;
  bool steep;
  int64_t minorSign;

  // The clip test runs in real coordinates, after undoing the negation and the axis swap and
  // before the int casts, so distant pixels are never truncated.
  void Blend(int64_t major, int64_t minor, float distance) const {
    int64_t realMinor = minor * minorSign;
    int64_t px = steep ? realMinor : major, py = steep ? major : realMinor;
    if (!InsideClip(clip, px, py)) return;
    unsigned char rgb[3];
    context->BlendPixel(rgb, distance, static_cast<int>(px), static_cast<int>(py), halfWidth);
    CwPoint at{static_cast<int>(px), static_cast<int>(py)};
    context->SetPixel(&at, rgb);
  }

  // The three pixels of one major step around the pixel nearest the line.
  void Column(int64_t major, int64_t v, float twoVdx, float twoDx, float invDenom) const {
    // The minor offsets from the exact line are m - v + 1, m - v and m - v - 1, each scaled by dx
    // / length to give the perpendicular distance. The third has its sign flipped, but BlendPixel
    // uses only the magnitude.
    Blend(major, v - 1, (twoDx + twoVdx) * invDenom);
    Blend(major, v, twoVdx * invDenom);
    Blend(major, v + 1, (twoDx - twoVdx) * invDenom);
  }
};

// The exact minor coordinate of the line at major coordinate u.
float CwLineYAt(float s, float dy, float dx, float u, float t) { return s + (dy / dx) * (u - t); }

// The midpoint decision at major pixel u with minor pixel v.
float CwLineSide(float s, float dy, float dx, float u, float t, float v) {
  // Equals 2dx × (minor at u + 1 - v) - dx, so d >= 0 means the line at the next column is at
  // least half a pixel past v.
  return 2.0f * (dy * (u - t) - dx * (v - s)) + 2.0f * dy - dx;
}

}  // namespace

void CwDrawContext::DrawAALine(float x0, float y0, float x1, float y1, const CwRect* clip, float halfWidth) {
  // A null clip or any non-finite input draws nothing.
  if (!clip || !Finite(x0) || !Finite(y0) || !Finite(x1) || !Finite(y1) || !Finite(halfWidth)) return;
  // Ordered left to right, so a non-steep line runs in rising x.
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (x1 - x0 == 0.0f && y1 - y0 == 0.0f) return;
  // Steepness comes from the rounded extents: 3.2 across and 3.4 up round to 3 and 3, so the line
  // is not steep.
  bool steep = CwAbsI(CwRoundToInt(x1 - x0)) < CwAbsI(CwRoundToInt(y1 - y0));
  // Working frame: t..e along the major axis (rising), s..sEnd across it.
  float t = steep ? y0 : x0, e = steep ? y1 : x1, s = steep ? x0 : y0, sEnd = steep ? x1 : y1;
  // A steep line is stepped along y, so its ends are taken in y order.
  if (e < t) {
    std::swap(t, e);
    std::swap(s, sEnd);
  }
  // A falling minor axis is negated so that dy >= 0 and v only ever increments. For example, s = 5
  // and sEnd = 2 become -5 and -2, giving dy = 3.
  int64_t minorSign = sEnd < s ? -1 : 1;
  s *= static_cast<float>(minorSign);
  sEnd *= static_cast<float>(minorSign);
  float dx = e - t, dy = sEnd - s;
  // Catches a zero major extent, such as equal x with less than half a pixel of rise, and
  // differences that overflow.
  if (!(dx > 0.0f) || !Finite(dx) || !Finite(dy)) return;

  AAFrame frame{this, clip, halfWidth, steep, minorSign};
  // For x from 0.2 to 5.7, u = 0 and uEnd = 6, so columns 0..5 are walked. A clip from left 2 to
  // right 4 narrows this to columns 2 and 3.
  int64_t u = RoundToPixel(t), uEnd = RoundToPixel(e);
  // Only the major pixels the clip can show are walked; a later start is set up exactly as
  // the first one would be.
  int64_t clipLow = steep ? clip->top : clip->left, clipHigh = steep ? clip->bottom : clip->right;
  uEnd = std::min(uEnd, clipHigh);
  u = std::max(u, clipLow);
  if (u >= uEnd) return;
  // Starting values come from the exact line at the clipped u, the same values a walk from the
  // true start would reach there.
  float m = CwLineYAt(s, dy, dx, static_cast<float>(u), t);
  int64_t v = RoundToPixel(m);
  float d = CwLineSide(s, dy, dx, static_cast<float>(u), t, static_cast<float>(v));
  float twoVdx = 2.0f * (m - static_cast<float>(v)) * dx;
  // In double: the squares of a long line overflow a float.
  float invDenom = static_cast<float>(1.0 / (2.0 * std::hypot(static_cast<double>(dx), static_cast<double>(dy))));
  float twoDx = 2.0f * dx;
  for (; u < uEnd; ++u) {
    frame.Column(u, v, twoVdx, twoDx, invDenom);
    // d + dx is 2dx × (minor at the next column - v) for an unchanged v; d - dx is the same offset
    // after v steps up.
    if (d < 0.0f) {
      twoVdx = d + dx;
      d += 2.0f * dy;
    } else {
      twoVdx = d - dx;
      ++v;
      d += 2.0f * (dy - dx);
    }
  }
}

void CwDrawContext::DrawAAShallowLine(int px, float y0, float y1, const CwRect* clip, float halfWidth) {
  if (!clip || !Finite(y0) || !Finite(y1) || !Finite(halfWidth)) return;
  // Draws one column at px with the same negation as DrawAALine. The distances are measured from
  // y0's row, and the rise only sets the slope through hypot. For y0 = 3.3 and y1 = 3.9: v = 3,
  // twoVdx = 0.6, invDenom ≈ 0.4287, centre distance ≈ 0.257.
  int64_t minorSign = y1 < y0 ? -1 : 1;
  float s = y0 * static_cast<float>(minorSign);
  float dy = std::fabs(y1 - y0);
  if (!Finite(dy)) return;
  constexpr float kDx = 1.0f;
  int64_t v = RoundToPixel(s);
  float twoVdx = 2.0f * (s - static_cast<float>(v));
  float invDenom = static_cast<float>(1.0 / (2.0 * std::hypot(1.0, static_cast<double>(dy))));
  AAFrame frame{this, clip, halfWidth, false, minorSign};
  frame.Column(px, v, twoVdx, 2.0f * kDx, invDenom);
}

void CwDrawContext::DrawAACurve(int xStart, const float* ys, int count, const CwRect* clip, float halfWidth) {
  if (!ys || count < 2) return;
  // Point i sits at xStart + i + 1; the last point repeats the one before it.
  auto pointX = [&](int i) { return i < count - 1 ? xStart + i + 1 : xStart + count - 1; };
  auto pointY = [&](int i) { return i < count - 1 ? ys[i] : ys[count - 2]; };
  // With count 4, the points sit at xStart + 1, + 2, + 3 and + 3. The last segment has zero length
  // and draws a single column at xStart + 3.
  for (int i = 1; i < count; ++i) {
    float px = static_cast<float>(pointX(i - 1)), py = pointY(i - 1);
    float cx = static_cast<float>(pointX(i)), cy = pointY(i);
    // A step of more than one pixel goes through DrawAALine; a smaller one draws a single column
    // at the left point's x.
    if (CwAbsF(cy - py) > 1.0f)
      DrawAALine(px, py, cx, cy, clip, halfWidth);
    else
      DrawAAShallowLine(pointX(i - 1), py, cy, clip, halfWidth);
  }
}
