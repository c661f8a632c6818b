// Device contexts, bitmaps and regions, object selection, BitBlt, viewport origins and clip.
#include "platform/win32/gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

// Tables keyed by handle value. The maps own every DC and object, so erasing an entry destroys it
// and leaves any pointer from LookupDc or LookupGdiObject dangling.
struct GdiState {
  std::map<uintptr_t, std::unique_ptr<Dc>> dcs;
  std::map<uintptr_t, std::unique_ptr<GdiObject>> objects;
  HBITMAP stockBitmap = nullptr;
};

GdiState& Gdi() {
  static GdiState state;
  return state;
}

// A memory DC starts with a 1 x 1 bitmap that every memory DC shares and nobody deletes.
HBITMAP StockBitmap() {
  // Created on the first memory DC and kept in the objects table. Its stock flag keeps it out of
  // LiveGdiObjectCount and makes DeleteObject leave it in place.
  GdiState& g = Gdi();
  if (g.stockBitmap) return g.stockBitmap;
  auto object = std::make_unique<GdiObject>();
  object->handle = reinterpret_cast<HGDIOBJ>(NewHandleValue());
  object->kind = GdiKind::Bitmap;
  object->stock = true;
  PixelBufferAllocate(object->pixels, 1, 1, false);
  g.stockBitmap = static_cast<HBITMAP>(object->handle);
  g.objects[reinterpret_cast<uintptr_t>(object->handle)] = std::move(object);
  return g.stockBitmap;
}

// A memory DC starts with the stock bitmap, so SelectObject on it always has a previous bitmap to
// return.
HDC AddDc(DcKind kind, HWND window) {
  auto dc = std::make_unique<Dc>();
  dc->handle = reinterpret_cast<HDC>(NewHandleValue());
  dc->kind = kind;
  dc->window = window;
  if (kind == DcKind::Memory) dc->bitmap = StockBitmap();
  HDC handle = dc->handle;
  Gdi().dcs[reinterpret_cast<uintptr_t>(handle)] = std::move(dc);
  return handle;
}

// Unmarks the memory DC's bitmap so it can be selected elsewhere or deleted. The stock bitmap is
// skipped because it is never marked.
void RemoveDc(HDC handle) {
  Dc* dc = LookupDc(handle);
  if (!dc) return;
  if (dc->kind == DcKind::Memory)
    if (GdiObject* b = LookupGdiObject(dc->bitmap); b && !b->stock) b->selectedInto = nullptr;
  Gdi().dcs.erase(reinterpret_cast<uintptr_t>(handle));
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) { return AddGdiObject(std::move(object)); }

// When allocation fails, no handle is issued and the last error says there was not enough memory.
HBITMAP NewBitmap(int width, int height, bool bottomUp, bool dib) {
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiKind::Bitmap;
  object->dibSection = dib;
  if (!PixelBufferAllocate(object->pixels, width, height, bottomUp)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBITMAP>(AddObject(std::move(object)));
}

// A single rectangle is SIMPLEREGION and more than one is COMPLEXREGION.
int RegionKind(const Region& region) {
  if (RegionIsEmpty(region)) return NULLREGION;
  return region.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Bounds(const Surface& s) { return RECT{0, 0, s.width, s.height}; }

}  // namespace

Dc* LookupDc(HDC dc) {
  if (!dc) return nullptr;
  auto& dcs = Gdi().dcs;
  auto it = dcs.find(reinterpret_cast<uintptr_t>(dc));
  return it == dcs.end() ? nullptr : it->second.get();
}

std::vector<Dc*> LiveDcs() {
  std::vector<Dc*> all;
  for (auto& [handle, dc] : Gdi().dcs) all.push_back(dc.get());
  return all;
}

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object) {
  object->handle = reinterpret_cast<HGDIOBJ>(NewHandleValue());
  HGDIOBJ handle = object->handle;
  Gdi().objects[reinterpret_cast<uintptr_t>(handle)] = std::move(object);
  return handle;
}

GdiObject* LookupGdiObject(HGDIOBJ object) {
  if (!object) return nullptr;
  auto& objects = Gdi().objects;
  auto it = objects.find(reinterpret_cast<uintptr_t>(object));
  return it == objects.end() ? nullptr : it->second.get();
}

// A window or paint DC draws into its window's surface, and a memory DC into its selected bitmap.
// A screen DC, a destroyed window or a missing bitmap gives an empty Surface.
Surface DcSurface(const Dc& dc) {
  switch (dc.kind) {
    case DcKind::Window:
    case DcKind::Paint:
      if (Window* w = LookupWindow(dc.window)) return w->surface.View();
      return Surface{};
    case DcKind::Memory:
      if (GdiObject* b = LookupGdiObject(dc.bitmap)) return b->pixels.View();
      return Surface{};
    default:
      return Surface{};
  }
}

// For example, INT32_MAX + 10 comes back as INT32_MAX.
LONG ClampToLong(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Each sum is taken in 64 bits before clamping. So left 10 shifted by INT32_MAX stays at INT32_MAX
// instead of turning negative.
RECT ShiftedRect(const RECT& r, int64_t dx, int64_t dy) {
  return RECT{ClampToLong(r.left + dx), ClampToLong(r.top + dy), ClampToLong(r.right + dx), ClampToLong(r.bottom + dy)};
}

// Starting from the surface bounds keeps clip or paint regions that reach outside the surface from
// ever touching pixels.
Region DcClip(const Dc& dc) {
  Surface s = DcSurface(dc);
  Region area = RegionFromRect(Bounds(s));
  if (dc.paintArea) area = RegionIntersect(area, *dc.paintArea);
  if (dc.clip) area = RegionIntersect(area, *dc.clip);
  return area;
}

// A non-null clip makes a paint DC holding its own copy of the update region. ReleaseDC refuses
// paint DCs, so they come back through ReleaseWindowDc.
HDC CreateWindowDc(HWND window, const Region* clip) {
  if (!LookupWindow(window)) return nullptr;
  HDC handle = AddDc(clip ? DcKind::Paint : DcKind::Window, window);
  if (clip) LookupDc(handle)->paintArea = *clip;
  return handle;
}

// Accepts window, paint and screen DCs. A memory DC is refused and must go through DeleteDC.
BOOL ReleaseWindowDc(HDC handle) {
  Dc* dc = LookupDc(handle);
  if (!dc || (dc->kind != DcKind::Window && dc->kind != DcKind::Paint && dc->kind != DcKind::Screen)) return FALSE;
  RemoveDc(handle);
  return TRUE;
}

// The rectangle is moved by the viewport origin before clipping. COLORREF keeps red in the low
// byte, while the pixel is 0x00RRGGBB, so pure red 0x000000FF is written as 0x00FF0000.
void FillDcRect(HDC handle, const RECT& rect, COLORREF color) {
  Dc* dc = LookupDc(handle);
  if (!dc) return;
  Surface s = DcSurface(*dc);
  if (!s.Valid()) return;
  Region area = DcClip(*dc);
  RegionClipToRect(area, DeviceRect(rect, dc->viewport));
  uint32_t pixel = (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8) |
                   GetBValue(color);
  for (const RECT& r : area.rects)
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.At(r.left, y), s.At(r.right, y), pixel);
}

void ResetGdi() { Gdi() = GdiState{}; }

}  // namespace win32sim

using namespace win32sim;

// A null window gives a screen DC with no surface, so drawing into it changes nothing.
HDC GetDC(HWND window) {
  if (!window) return AddDc(DcKind::Screen, nullptr);
  if (!LookupWindowOrFail(window)) return nullptr;
  return CreateWindowDc(window, nullptr);
}

// The window argument is ignored. Memory and paint DCs are refused here.
int ReleaseDC(HWND, HDC dc) {
  Dc* d = LookupDc(dc);
  if (!d || d->kind == DcKind::Memory || d->kind == DcKind::Paint) return 0;
  RemoveDc(dc);
  return 1;
}

// The given DC only has to exist. The new DC keeps no link to it.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !LookupDc(dc)) return nullptr;
  return AddDc(DcKind::Memory, nullptr);
}

BOOL DeleteDC(HDC dc) {
  Dc* d = LookupDc(dc);
  // DCs of windows go back with ReleaseDC or EndPaint.
  if (!d || d->kind != DcKind::Memory) return FALSE;
  RemoveDc(dc);
  return TRUE;
}

// A zero width or height gives a 1 x 1 bitmap, while a negative one is refused. The result is
// bottom-up and not a DIB section, so GetObjectA gives it no bits pointer.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!LookupDc(dc) || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) width = height = 1;
  return NewBitmap(width, height, true, false);
}

// Only 32-bit BI_RGB with DIB_RGB_COLORS and no section handle is taken. A positive biHeight means
// bottom-up and a negative one top-down. INT32_MIN is refused because negating it would overflow.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section || info->bmiHeader.biBitCount != 32 ||
      info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0 ||
      info->bmiHeader.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LONG height = info->bmiHeader.biHeight;
  HBITMAP bitmap = NewBitmap(info->bmiHeader.biWidth, height > 0 ? height : -height, height > 0, true);
  // Points into the bitmap's own pixel buffer, which lives until the object is erased.
  if (bitmap && bits) *bits = LookupGdiObject(bitmap)->pixels.Bits();
  return bitmap;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = LookupDc(dc);
  GdiObject* o = LookupGdiObject(object);
  if (!d || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (o->kind == GdiKind::Region) {
    // Selecting a region sets the clip, and the region kind is returned cast to a handle instead
    // of a previous object.
    int kind = SelectClipRgn(dc, static_cast<HRGN>(object));
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
  }
  if (o->kind != GdiKind::Bitmap) return SelectDrawingObject(*d, *o);
  // Bitmaps go only into memory DCs, and into one at a time.
  if (d->kind != DcKind::Memory) return nullptr;
  // A bitmap already held by another DC is refused. Reselecting it into the same DC is allowed.
  if (!o->stock && o->selectedInto && o->selectedInto != dc) return nullptr;
  HBITMAP previous = d->bitmap;
  // The old bitmap is unmarked before the new one is marked. When the same bitmap is reselected,
  // this clears the mark and the next lines set it again.
  if (GdiObject* p = LookupGdiObject(previous); p && !p->stock) p->selectedInto = nullptr;
  d->bitmap = static_cast<HBITMAP>(object);
  if (!o->stock) o->selectedInto = dc;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = LookupGdiObject(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects report success but stay in the table.
  if (o->stock) return TRUE;
  if (o->selectedInto && LookupDc(o->selectedInto)) return FALSE;
  if (DrawingObjectInUse(object)) return FALSE;
  Gdi().objects.erase(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

// A null buffer asks for the size needed. A DIB section with a large enough buffer gets a
// DIBSECTION, and anything else gets a BITMAP or 0 when the buffer is too small.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* o = LookupGdiObject(object);
  if (o && o->kind != GdiKind::Bitmap && o->kind != GdiKind::Region) return GetDrawingObject(*o, size, buffer);
  if (!o || o->kind != GdiKind::Bitmap) return 0;
  BITMAP bm{};
  bm.bmWidth = o->pixels.width;
  bm.bmHeight = o->pixels.height;
  // Four bytes per pixel with no row padding, so a width of 3 gives 12.
  bm.bmWidthBytes = o->pixels.width * 4;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = 32;
  bm.bmBits = o->dibSection ? o->pixels.Bits() : nullptr;
  if (!buffer) return o->dibSection ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
  if (o->dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = o->pixels.width;
    ds.dsBmih.biHeight = o->pixels.bottomUp ? o->pixels.height : -o->pixels.height;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = 32;
    ds.dsBmih.biCompression = BI_RGB;
    // For example, 10 x 20 pixels gives 800 bytes.
    ds.dsBmih.biSizeImage = static_cast<DWORD>(o->pixels.width * o->pixels.height * 4);
    std::memcpy(buffer, &ds, sizeof ds);
    return sizeof ds;
  }
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  std::memcpy(buffer, &bm, sizeof bm);
  return sizeof bm;
}

DWORD GetObjectType(HGDIOBJ object) {
  // DC handles are checked before object handles.
  if (Dc* d = LookupDc(static_cast<HDC>(object))) return d->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  GdiObject* o = LookupGdiObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Dc* d = LookupDc(dc);
  // Only the bitmap type is answered here, and only for memory DCs. Other types go to the
  // drawing-object code.
  if (d && type != OBJ_BITMAP) return CurrentDrawingObject(*d, type);
  if (!d || type != OBJ_BITMAP || d->kind != DcKind::Memory) return nullptr;
  return d->bitmap;
}

BOOL GdiFlush() { return TRUE; }

// Only SRCCOPY, BLACKNESS and WHITENESS are handled. Any other raster operation is refused.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  Dc* d = LookupDc(dest);
  if (!d || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool needsSource = rop == SRCCOPY;
  if (!needsSource && rop != BLACKNESS && rop != WHITENESS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Dc* s = needsSource ? LookupDc(src) : nullptr;
  if (needsSource && !s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Surface to = DcSurface(*d);
  // An empty blit or a destination with no pixels counts as success.
  if (!to.Valid() || width == 0 || height == 0) return TRUE;
  // Positions in 64 bits: only the clipped rectangles, which lie on the surfaces, are ints.
  int64_t dx = int64_t{x} + d->viewport.x, dy = int64_t{y} + d->viewport.y;
  Region area = DcClip(*d);
  // The destination area is the DC's clip cut to the blit rectangle in device coordinates.
  RegionClipToRect(area, ShiftedRect(RECT{0, 0, width, height}, dx, dy));
  if (!needsSource) {
    uint32_t pixel = rop == WHITENESS ? 0x00FFFFFFu : 0u;
    for (const RECT& r : area.rects)
      for (int row = r.top; row < r.bottom; ++row) std::fill(to.At(r.left, row), to.At(r.right, row), pixel);
    return TRUE;
  }
  Surface from = DcSurface(*s);
  if (!from.Valid()) return TRUE;
  int64_t sx = int64_t{srcX} + s->viewport.x, sy = int64_t{srcY} + s->viewport.y;
  // The source rectangle is cut to the source surface. Parts that fall off it leave the matching
  // destination pixels untouched.
  RECT srcBlock = RectIntersection(ShiftedRect(RECT{0, 0, width, height}, sx, sy), Bounds(from));
  if (RectIsEmpty(srcBlock)) return TRUE;
  // The destination rectangle that the available source covers.
  RegionClipToRect(area, ShiftedRect(srcBlock, dx - sx, dy - sy));
  // Source position of a destination position: on the source surface once the area is clipped.
  auto srcX0 = [&](int destX) { return static_cast<int>(destX - dx + sx); };
  // Maps destination positions back to source positions. For example, with dx 5, sx -2 and width
  // 4, the source block is x 0..2, the destination covers 7..9, and destination x 7 maps to source
  // x 0.
  auto srcY0 = [&](int destY) { return static_cast<int>(destY - dy + sy); };
  // Surfaces with different top values are copied row by row directly.
  if (from.top != to.top) {
    for (const RECT& r : area.rects)
      for (int row = r.top; row < r.bottom; ++row)
        std::memcpy(to.At(r.left, row), from.At(srcX0(r.left), srcY0(row)),
                    sizeof(uint32_t) * static_cast<size_t>(r.right - r.left));
    return TRUE;
  }
  // Within one surface, take the source block first so the copy reads what was there before.
  int bw = srcBlock.right - srcBlock.left, bh = srcBlock.bottom - srcBlock.top;
  // Holds bw * bh pixels, so overlapping blits such as scrolls within one surface read the old
  // pixels.
  std::vector<uint32_t> block(static_cast<size_t>(bw) * static_cast<size_t>(bh));
  for (int row = 0; row < bh; ++row)
    std::memcpy(&block[static_cast<size_t>(row) * bw], from.At(srcBlock.left, srcBlock.top + row),
                sizeof(uint32_t) * bw);
  for (const RECT& r : area.rects)
    for (int row = r.top; row < r.bottom; ++row) {
      // Offsets inside the saved block. They are never negative, because the area was clipped to
      // the block's destination.
      int by = srcY0(row) - srcBlock.top, bx = srcX0(r.left) - srcBlock.left;
      std::memcpy(to.At(r.left, row), &block[static_cast<size_t>(by) * bw + bx], sizeof(uint32_t) * (r.right - r.left));
    }
  return TRUE;
}

// Stored as given, with no clamping.
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
  Dc* d = LookupDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->viewport;
  d->viewport = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
  Dc* d = LookupDc(dc);
  if (!d || !origin) return FALSE;
  *origin = d->viewport;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  Dc* d = LookupDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->viewport;
  // Each coordinate is summed in 64 bits and clamped, so offsetting INT32_MAX by 10 stays at
  // INT32_MAX.
  d->viewport = POINT{ClampToLong(int64_t{d->viewport.x} + dx), ClampToLong(int64_t{d->viewport.y} + dy)};
  return TRUE;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiKind::Region;
  // A rectangle given corner-swapped still means the same area.
  object->region =
      RegionFromRect(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return static_cast<HRGN>(AddObject(std::move(object)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int GetRgnBox(HRGN region, LPRECT rect) {
  GdiObject* o = LookupGdiObject(region);
  if (!o || o->kind != GdiKind::Region || !rect) return RGN_ERROR;
  *rect = RegionBounds(o->region);
  return RegionKind(o->region);
}

// The DC stores a copy of the region, so later changes to or deletion of the region object leave
// the clip alone. A null region removes the clip. The return value is the kind of the whole
// drawable area, not of the region alone.
int SelectClipRgn(HDC dc, HRGN region) {
  Dc* d = LookupDc(dc);
  if (!d) return RGN_ERROR;
  if (!region) {
    d->clip.reset();
  } else {
    GdiObject* o = LookupGdiObject(region);
    if (!o || o->kind != GdiKind::Region) return RGN_ERROR;
    d->clip = o->region;
  }
  return RegionKind(DcClip(*d));
}

int GetClipBox(HDC dc, LPRECT rect) {
  Dc* d = LookupDc(dc);
  if (!d || !rect) return RGN_ERROR;
  Region area = DcClip(*d);
  *rect = ShiftedRect(RegionBounds(area), -int64_t{d->viewport.x}, -int64_t{d->viewport.y});
  return RegionKind(area);
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  Dc* d = LookupDc(dc);
  if (!d || !rect) return FALSE;
  // The rectangle is moved by the viewport origin before testing it against the drawable area.
  return RegionIntersectsRect(DcClip(*d), DeviceRect(*rect, d->viewport)) ? TRUE : FALSE;
}

namespace desktop {

// Counts every DC, screen DCs included.
int LiveDcCount() { return static_cast<int>(Gdi().dcs.size()); }

int LiveGdiObjectCount() {
  int count = 0;
  // The shared stock bitmap is left out of the count.
  for (auto& [handle, object] : Gdi().objects) count += object->stock ? 0 : 1;
  return count;
}

}  // namespace desktop
