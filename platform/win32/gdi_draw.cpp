// Pens, brushes, stock objects, lines, rectangles, polygons, fills, pixels and AlphaBlend on
// the 32-bit BGRA surfaces. Pixels written by GDI drawing get alpha byte 0, as FillDcRect does.
//
// Pixel rules that are this stand-in's own choice (the real GDI's exact rasterisation is not
// reproduced):
// - Lines: one pixel per step along the major axis, the minor coordinate rounded with halves
//   away from the start; the end point is not drawn.
// - Wide pens stamp a width x width square at every pixel of the line, from (w - 1) / 2 left
//   of and above the pixel (a 2-pixel pen grows right and down).
// - PS_DOT draws 3 pixels and skips 3, PS_DASH draws 18 and skips 6, counted from each line's
//   start; styled pens wider than one pixel draw solid.
// - Rectangle: the outline is the ring of border pixels (widened like a line for wide pens),
//   the brush fills inside it; with NULL_PEN the brush fills left..right-2, top..bottom-2.
// - Polygon fills the pixels whose centres are inside by the even-odd rule.
// - Hatches lie on an 8 x 8 grid fixed to the device origin; the spaces between hatch lines
//   are painted white (the DC's background colour; background mode opaque).
// - AlphaBlend rounds each product to the nearest: d' = s + (d × (255 − a) + 127) / 255,
//   clamped to 255, with a constant alpha applied first as c' = (c × k + 127) / 255.
// Every loop is limited to the DC's clip, so wild coordinates cost nothing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

constexpr COLORREF kBackgroundColour = 0x00FFFFFF;  // the DC's default background (white)
constexpr int kStockCount = 18;

uint32_t PixelOf(COLORREF color) {
  return (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8) |
         GetBValue(color);
}

COLORREF ColorOf(uint32_t pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

std::unique_ptr<GdiObject> NewPenObject(int style, int width, COLORREF color) {
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiKind::Pen;
  o->penStyle = style;
  o->penWidth = width;
  o->color = color & 0x00FFFFFF;
  return o;
}

std::unique_ptr<GdiObject> NewBrushObject(UINT style, COLORREF color, int hatch) {
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiKind::Brush;
  o->brushStyle = style;
  o->color = color & 0x00FFFFFF;
  o->hatch = hatch;
  return o;
}

std::unique_ptr<GdiObject> NewFontObject(const LOGFONTA& font) {
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiKind::Font;
  o->fontRecord.resize(sizeof(LOGFONTA));
  std::memcpy(o->fontRecord.data(), &font, sizeof font);
  return o;
}

// Stock objects live in the GDI table like any other; after a desktop reset they are made
// again (handles are never reused, so a stale cached handle is simply not found).
HGDIOBJ& StockSlot(int index) {
  static HGDIOBJ slots[kStockCount] = {};
  return slots[index];
}

std::unique_ptr<GdiObject> MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return NewBrushObject(BS_SOLID, RGB(255, 255, 255), 0);
    case LTGRAY_BRUSH: return NewBrushObject(BS_SOLID, RGB(192, 192, 192), 0);
    case GRAY_BRUSH: return NewBrushObject(BS_SOLID, RGB(128, 128, 128), 0);
    case DKGRAY_BRUSH: return NewBrushObject(BS_SOLID, RGB(64, 64, 64), 0);
    case BLACK_BRUSH: return NewBrushObject(BS_SOLID, RGB(0, 0, 0), 0);
    case NULL_BRUSH: return NewBrushObject(BS_NULL, 0, 0);
    case WHITE_PEN: return NewPenObject(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN: return NewPenObject(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN: return NewPenObject(PS_NULL, 1, 0);
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      LOGFONTA font{};
      font.lfHeight = 16;
      font.lfWeight = FW_BOLD;
      std::strcpy(font.lfFaceName, "System");
      return NewFontObject(font);
    }
    default: return nullptr;
  }
}

// What a DC draws with: its selected object, or the default stock object of that kind.
const GdiObject* SelectedOrStock(HGDIOBJ selected, int stockIndex) {
  if (selected) return LookupGdiObject(selected);
  return LookupGdiObject(GetStockObject(stockIndex));
}

// A DC ready for pixel work: its surface and where it may draw, in device coordinates.
struct Target {
  Dc* dc = nullptr;
  Surface surface;
  Region area;
  RECT bounds{};

  bool Ready() const { return dc && surface.Valid() && !RegionIsEmpty(area); }
  bool Drawable(int64_t x, int64_t y) const {
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom &&
           RegionContains(area, static_cast<int>(x), static_cast<int>(y));
  }
  void Put(int64_t x, int64_t y, uint32_t pixel) const {
    if (Drawable(x, y)) *surface.At(static_cast<int>(x), static_cast<int>(y)) = pixel;
  }
};

Target TargetOf(HDC handle) {
  Target t;
  t.dc = LookupDc(handle);
  if (!t.dc) return t;
  t.surface = DcSurface(*t.dc);
  if (!t.surface.Valid()) return t;
  t.area = DcClip(*t.dc);
  t.bounds = RegionBounds(t.area);
  return t;
}

// The colour a brush paints at device pixel (x, y); false where it paints nothing.
bool BrushPixel(const GdiObject* brush, int64_t x, int64_t y, uint32_t* pixel) {
  if (!brush || brush->brushStyle == BS_NULL) return false;
  if (brush->brushStyle != BS_HATCHED) {
    *pixel = PixelOf(brush->color);
    return true;
  }
  int hx = static_cast<int>(x & 7), hy = static_cast<int>(y & 7);
  bool horizontal = hy == 0, vertical = hx == 0;
  bool forward = ((hx - hy) & 7) == 0, backward = ((hx + hy) & 7) == 7;
  bool on = false;
  switch (brush->hatch) {
    case HS_HORIZONTAL: on = horizontal; break;
    case HS_VERTICAL: on = vertical; break;
    case HS_FDIAGONAL: on = forward; break;
    case HS_BDIAGONAL: on = backward; break;
    case HS_CROSS: on = horizontal || vertical; break;
    case HS_DIAGCROSS: on = forward || backward; break;
    default: on = false; break;
  }
  *pixel = PixelOf(on ? brush->color : kBackgroundColour);
  return true;
}

// Paints a device rectangle with a brush, within the target's clip.
void PaintRect(const Target& t, RECT device, const GdiObject* brush) {
  if (!brush || brush->brushStyle == BS_NULL) return;
  Region area = t.area;
  RegionClipToRect(area, device);
  for (const RECT& r : area.rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t pixel;
        if (BrushPixel(brush, x, y, &pixel)) *t.surface.At(x, y) = pixel;
      }
}

struct PenStroke {
  const Target* target;
  uint32_t pixel;
  int width;     // pixels, at least 1
  int onCount;   // styled pens: pixels drawn, then offCount skipped; onCount 0 = solid
  int offCount;
};

bool MakeStroke(const Target& t, const GdiObject* pen, PenStroke* stroke) {
  if (!pen || pen->penStyle == PS_NULL) return false;
  stroke->target = &t;
  stroke->pixel = PixelOf(pen->color);
  stroke->width = std::max(1, pen->penWidth);
  stroke->onCount = stroke->offCount = 0;
  if (stroke->width == 1 && pen->penStyle == PS_DOT) stroke->onCount = stroke->offCount = 3;
  if (stroke->width == 1 && pen->penStyle == PS_DASH) {
    stroke->onCount = 18;
    stroke->offCount = 6;
  }
  return true;
}

void Stamp(const PenStroke& s, int64_t x, int64_t y) {
  if (s.width == 1) {
    s.target->Put(x, y, s.pixel);
    return;
  }
  int64_t lo = -(s.width - 1) / 2;
  const RECT& b = s.target->bounds;
  int64_t top = std::max<int64_t>(y + lo, b.top), bottom = std::min<int64_t>(y + lo + s.width, b.bottom);
  int64_t left = std::max<int64_t>(x + lo, b.left), right = std::min<int64_t>(x + lo + s.width, b.right);
  for (int64_t py = top; py < bottom; ++py)
    for (int64_t px = left; px < right; ++px) s.target->Put(px, py, s.pixel);
}

// Device coordinates; the end point is not drawn.
void StrokeLine(const PenStroke& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  bool xMajor = adx >= ady;
  int64_t steps = xMajor ? adx : ady;
  if (steps == 0) return;
  int64_t major0 = xMajor ? x0 : y0;
  int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int64_t minorDelta = xMajor ? ady : adx;
  // Only the steps whose major coordinate can reach the clip (widened by the pen) are walked.
  const RECT& b = s.target->bounds;
  int64_t reach = s.width;
  int64_t lowMajor = (xMajor ? b.left : b.top) - reach, highMajor = (xMajor ? b.right : b.bottom) + reach;
  int64_t first = 0, last = steps;  // [first, last)
  if (majorSign > 0) {
    first = std::max<int64_t>(first, lowMajor - major0);
    last = std::min<int64_t>(last, highMajor - major0);
  } else {
    first = std::max<int64_t>(first, major0 - highMajor);
    last = std::min<int64_t>(last, major0 - lowMajor);
  }
  int period = s.onCount + s.offCount;
  for (int64_t i = first; i < last; ++i) {
    if (period && (i % period) >= s.onCount) continue;
    // Rounded minor offset, halves away from the start (128-bit: both factors reach 2^33).
    __int128 scaled = (__int128{2} * i * minorDelta + steps) / (__int128{2} * steps);
    int64_t minor = minorSign * static_cast<int64_t>(scaled);
    int64_t x = xMajor ? x0 + majorSign * i : x0 + minor;
    int64_t y = xMajor ? y0 + minor : y0 + majorSign * i;
    Stamp(s, x, y);
  }
}

}  // namespace

HGDIOBJ SelectDrawingObject(Dc& dc, GdiObject& object) {
  HGDIOBJ* slot = nullptr;
  int stock = 0;
  switch (object.kind) {
    case GdiKind::Pen: slot = &dc.pen; stock = BLACK_PEN; break;
    case GdiKind::Brush: slot = &dc.brush; stock = WHITE_BRUSH; break;
    case GdiKind::Font: slot = &dc.font; stock = SYSTEM_FONT; break;
    default: return nullptr;
  }
  HGDIOBJ previous = *slot ? *slot : GetStockObject(stock);
  *slot = object.handle;
  return previous;
}

bool DrawingObjectInUse(HGDIOBJ object) {
  for (Dc* dc : LiveDcs())
    if (dc->pen == object || dc->brush == object || dc->font == object) return true;
  return false;
}

int GetDrawingObject(const GdiObject& o, int size, void* buffer) {
  switch (o.kind) {
    case GdiKind::Pen: {
      if (!buffer) return sizeof(LOGPEN);
      if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
      LOGPEN pen{static_cast<UINT>(o.penStyle), POINT{o.penWidth, 0}, o.color};
      std::memcpy(buffer, &pen, sizeof pen);
      return sizeof pen;
    }
    case GdiKind::Brush: {
      if (!buffer) return sizeof(LOGBRUSH);
      if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
      LOGBRUSH brush{o.brushStyle, o.color, static_cast<ULONG_PTR>(o.hatch)};
      std::memcpy(buffer, &brush, sizeof brush);
      return sizeof brush;
    }
    case GdiKind::Font: {
      if (!buffer) return sizeof(LOGFONTA);
      if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
      std::memcpy(buffer, o.fontRecord.data(), sizeof(LOGFONTA));
      return sizeof(LOGFONTA);
    }
    default: return 0;
  }
}

HGDIOBJ CurrentDrawingObject(const Dc& dc, UINT type) {
  switch (type) {
    case OBJ_PEN: return dc.pen ? dc.pen : GetStockObject(BLACK_PEN);
    case OBJ_BRUSH: return dc.brush ? dc.brush : GetStockObject(WHITE_BRUSH);
    case OBJ_FONT: return dc.font ? dc.font : GetStockObject(SYSTEM_FONT);
    default: return nullptr;
  }
}

HGDIOBJ AddFontObject(const LOGFONTA& font) { return AddGdiObject(NewFontObject(font)); }

}  // namespace win32sim

using namespace win32sim;

HGDIOBJ GetStockObject(int object) {
  if (object < 0 || object >= kStockCount) return nullptr;
  HGDIOBJ& slot = StockSlot(object);
  if (slot && LookupGdiObject(slot)) return slot;
  std::unique_ptr<GdiObject> made = MakeStock(object);
  if (!made) return nullptr;
  made->stock = true;
  slot = AddGdiObject(std::move(made));
  return slot;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HPEN>(AddGdiObject(NewPenObject(style, width < 0 ? 0 : width, color)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL && brush->lbStyle != BS_HATCHED) ||
      (brush->lbStyle == BS_HATCHED && brush->lbHatch > HS_DIAGCROSS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HBRUSH>(
      AddGdiObject(NewBrushObject(brush->lbStyle, brush->lbColor, static_cast<int>(brush->lbHatch))));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH brush{BS_SOLID, color, 0};
  return CreateBrushIndirect(&brush);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Target t = TargetOf(dc);
  if (!t.dc || !rect) return 0;
  const GdiObject* o = LookupGdiObject(brush);
  std::unique_ptr<GdiObject> system;
  COLORREF systemColour;
  if (!o && SystemBrushColor(brush, &systemColour)) {
    system = NewBrushObject(BS_SOLID, systemColour, 0);
    o = system.get();
  }
  if (!o || o->kind != GdiKind::Brush) return 0;
  if (!t.Ready()) return 1;
  PaintRect(t, DeviceRect(*rect, t.dc->viewport), o);
  return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Target t = TargetOf(dc);
  if (!t.dc) return FALSE;
  if (!t.Ready()) return TRUE;
  int64_t l = int64_t{std::min(left, right)} + t.dc->viewport.x, r = int64_t{std::max(left, right)} + t.dc->viewport.x;
  int64_t tp = int64_t{std::min(top, bottom)} + t.dc->viewport.y, b = int64_t{std::max(top, bottom)} + t.dc->viewport.y;
  if (r - l < 1 || b - tp < 1) return TRUE;
  PenStroke stroke;
  bool outline = MakeStroke(t, SelectedOrStock(t.dc->pen, BLACK_PEN), &stroke);
  const GdiObject* brush = SelectedOrStock(t.dc->brush, WHITE_BRUSH);
  auto clampInt = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  if (outline)
    PaintRect(t, RECT{clampInt(l + 1), clampInt(tp + 1), clampInt(r - 1), clampInt(b - 1)}, brush);
  else
    PaintRect(t, RECT{clampInt(l), clampInt(tp), clampInt(r - 1), clampInt(b - 1)}, brush);
  if (outline) {
    StrokeLine(stroke, l, tp, r - 1, tp);
    StrokeLine(stroke, r - 1, tp, r - 1, b - 1);
    StrokeLine(stroke, r - 1, b - 1, l, b - 1);
    StrokeLine(stroke, l, b - 1, l, tp);
    if (r - l == 1 || b - tp == 1) Stamp(stroke, r - 1, b - 1);
  }
  return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  Target t = TargetOf(dc);
  if (!t.dc || !rect) return FALSE;
  if (!t.Ready()) return TRUE;
  Region area = t.area;
  RegionClipToRect(area, DeviceRect(*rect, t.dc->viewport));
  for (const RECT& r : area.rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) *t.surface.At(x, y) ^= 0x00FFFFFFu;
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Target t = TargetOf(dc);
  if (!t.dc || !points || count < 2) return FALSE;
  if (!t.Ready()) return TRUE;
  const POINT& v = t.dc->viewport;
  std::vector<double> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    xs[i] = static_cast<double>(points[i].x) + v.x;
    ys[i] = static_cast<double>(points[i].y) + v.y;
  }
  const GdiObject* brush = SelectedOrStock(t.dc->brush, WHITE_BRUSH);
  if (brush && brush->brushStyle != BS_NULL) {
    double minY = *std::min_element(ys.begin(), ys.end()), maxY = *std::max_element(ys.begin(), ys.end());
    int64_t rowFirst = std::max<int64_t>(t.bounds.top, static_cast<int64_t>(std::floor(minY)));
    int64_t rowLast = std::min<int64_t>(t.bounds.bottom, static_cast<int64_t>(std::ceil(maxY)) + 1);
    std::vector<double> crossings;
    for (int64_t row = rowFirst; row < rowLast; ++row) {
      double yc = static_cast<double>(row) + 0.5;
      crossings.clear();
      for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        double ya = ys[i], yb = ys[j];
        if (ya == yb || yc < std::min(ya, yb) || yc >= std::max(ya, yb)) continue;
        crossings.push_back(xs[i] + (yc - ya) * (xs[j] - xs[i]) / (yb - ya));
      }
      std::sort(crossings.begin(), crossings.end());
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        double from = std::ceil(crossings[k] - 0.5), to = std::ceil(crossings[k + 1] - 0.5);
        from = std::max(from, static_cast<double>(t.bounds.left));
        to = std::min(to, static_cast<double>(t.bounds.right));
        if (from >= to) continue;
        PaintRect(t, RECT{static_cast<LONG>(from), static_cast<LONG>(row), static_cast<LONG>(to), static_cast<LONG>(row + 1)},
                  brush);
      }
    }
  }
  PenStroke stroke;
  if (MakeStroke(t, SelectedOrStock(t.dc->pen, BLACK_PEN), &stroke))
    for (int i = 0; i < count; ++i) {
      int j = (i + 1) % count;
      StrokeLine(stroke, int64_t{points[i].x} + v.x, int64_t{points[i].y} + v.y, int64_t{points[j].x} + v.x,
                 int64_t{points[j].y} + v.y);
    }
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  Dc* d = LookupDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->position;
  d->position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) {
  Dc* d = LookupDc(dc);
  if (!d || !position) return FALSE;
  *position = d->position;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Target t = TargetOf(dc);
  if (!t.dc) return FALSE;
  POINT from = t.dc->position;
  t.dc->position = POINT{x, y};
  PenStroke stroke;
  if (!t.Ready() || !MakeStroke(t, SelectedOrStock(t.dc->pen, BLACK_PEN), &stroke)) return TRUE;
  const POINT& v = t.dc->viewport;
  StrokeLine(stroke, int64_t{from.x} + v.x, int64_t{from.y} + v.y, int64_t{x} + v.x, int64_t{y} + v.y);
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Target t = TargetOf(dc);
  if (!t.Ready()) return CLR_INVALID;
  int64_t dx = int64_t{x} + t.dc->viewport.x, dy = int64_t{y} + t.dc->viewport.y;
  if (!t.Drawable(dx, dy)) return CLR_INVALID;
  return ColorOf(*t.surface.At(static_cast<int>(dx), static_cast<int>(dy)));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Target t = TargetOf(dc);
  if (!t.Ready()) return CLR_INVALID;
  int64_t dx = int64_t{x} + t.dc->viewport.x, dy = int64_t{y} + t.dc->viewport.y;
  if (!t.Drawable(dx, dy)) return CLR_INVALID;
  *t.surface.At(static_cast<int>(dx), static_cast<int>(dy)) = PixelOf(color);
  return color & 0x00FFFFFF;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
  Target t = TargetOf(dest);
  Dc* s = LookupDc(src);
  if (!t.dc || !s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (width < 0 || height < 0 || width != srcWidth || height != srcHeight || blend.BlendOp != AC_SRC_OVER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Surface from = DcSurface(*s);
  int64_t sx = int64_t{srcX} + s->viewport.x, sy = int64_t{srcY} + s->viewport.y;
  if (!from.Valid() || sx < 0 || sy < 0 || sx + width > from.width || sy + height > from.height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!t.Ready() || width == 0 || height == 0) return TRUE;
  int64_t dx = int64_t{x} + t.dc->viewport.x, dy = int64_t{y} + t.dc->viewport.y;
  RECT destRect{static_cast<LONG>(std::clamp<int64_t>(dx, t.bounds.left, t.bounds.right)),
                static_cast<LONG>(std::clamp<int64_t>(dy, t.bounds.top, t.bounds.bottom)),
                static_cast<LONG>(std::clamp<int64_t>(dx + width, t.bounds.left, t.bounds.right)),
                static_cast<LONG>(std::clamp<int64_t>(dy + height, t.bounds.top, t.bounds.bottom))};
  Region area = t.area;
  RegionClipToRect(area, destRect);
  if (RegionIsEmpty(area)) return TRUE;
  // Within one surface the source block is taken first, so the blend reads what was there.
  std::vector<uint32_t> block;
  if (from.top == t.surface.top) {
    block.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
      std::memcpy(&block[static_cast<size_t>(row) * width], from.At(static_cast<int>(sx), static_cast<int>(sy) + row),
                  sizeof(uint32_t) * static_cast<size_t>(width));
  }
  // Source pixel of destination pixel (x, y).
  auto sourceAt = [&](int x, int y) -> const uint32_t* {
    int bx = static_cast<int>(x - dx), by = static_cast<int>(y - dy);
    if (block.empty()) return from.At(static_cast<int>(sx) + bx, static_cast<int>(sy) + by);
    return &block[static_cast<size_t>(by) * width + static_cast<size_t>(bx)];
  };
  const unsigned k = blend.SourceConstantAlpha;
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  for (const RECT& r : area.rects)
    for (int row = r.top; row < r.bottom; ++row) {
      const uint32_t* src = sourceAt(r.left, row);
      uint32_t* to = t.surface.At(r.left, row);
      for (int n = r.right - r.left; n > 0; --n, ++src, ++to) {
        uint32_t sp = *src;
        unsigned sc[4] = {sp & 0xFF, (sp >> 8) & 0xFF, (sp >> 16) & 0xFF, perPixel ? sp >> 24 : 255u};
        if (k == 255) {
          // Opaque and fully transparent pixels, the bulk of an image, need no arithmetic.
          if (sc[3] == 255) {
            *to = perPixel ? sp : sp | 0xFF000000u;
            continue;
          }
          if (sp == 0) continue;
        } else {
          for (unsigned& c : sc) c = (c * k + 127) / 255;
        }
        unsigned a = sc[3];
        uint32_t dp = *to, out = 0;
        for (int ch = 0; ch < 4; ++ch) {
          unsigned d = (dp >> (8 * ch)) & 0xFF;
          unsigned v = std::min(255u, sc[ch] + (d * (255 - a) + 127) / 255);
          out |= v << (8 * ch);
        }
        *to = out;
      }
    }
  return TRUE;
}
