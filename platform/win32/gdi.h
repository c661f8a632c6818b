// Internal: device contexts and GDI objects, shared by the GDI sources (and by the drawing
// primitives, which draw through DcSurface within DcClip).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/region.h"
#include "platform/win32/surface.h"
#include "platform/win32/win32_gdi.h"

namespace win32sim {

enum class DcKind { Window, Paint, Memory, Screen };

struct Dc {
  HDC handle = nullptr;
  DcKind kind = DcKind::Memory;
  HWND window = nullptr;     // window and paint DCs
  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
  POINT viewport{0, 0};
  std::optional<Region> clip;       // set by SelectClipRgn, device coordinates
  std::optional<Region> paintArea;  // paint DCs: the update region taken by BeginPaint
  // Drawing objects selected; null means the DC's default stock object (see gdi_draw.cpp).
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  POINT position{0, 0};  // current position for LineTo, logical coordinates
};

enum class GdiKind { Bitmap, Region, Pen, Brush, Font };

struct GdiObject {
  HGDIOBJ handle = nullptr;
  GdiKind kind = GdiKind::Bitmap;
  bool stock = false;
  // Bitmaps
  PixelBuffer pixels;
  bool dibSection = false;
  HDC selectedInto = nullptr;
  // Regions
  Region region;
  // Pens, brushes and fonts: their creation records (see gdi_draw.cpp, gdi_font.cpp)
  int penStyle = 0;
  int penWidth = 0;
  COLORREF color = 0;
  UINT brushStyle = 0;
  int hatch = 0;
  std::vector<char> fontRecord;  // a LOGFONTA
};

Dc* LookupDc(HDC dc);
// Adds an object to the handle table and answers its new handle.
HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object);
GdiObject* LookupGdiObject(HGDIOBJ object);
std::vector<Dc*> LiveDcs();

// The pixels a DC draws into; not Valid() when it has none (a screen DC, a stale window).
Surface DcSurface(const Dc& dc);
// Where a DC may draw, in device coordinates: its surface, within the paint area and the
// clip region.
Region DcClip(const Dc& dc);
// Coordinates beyond the int range stay at its ends, so that wild input clips instead of wrapping.
LONG ClampToLong(int64_t v);
// A rectangle moved by (dx, dy), computed without overflow.
RECT ShiftedRect(const RECT& r, int64_t dx, int64_t dy);
// A rectangle in logical coordinates moved to device coordinates.
inline RECT DeviceRect(const RECT& r, const POINT& viewport) { return ShiftedRect(r, viewport.x, viewport.y); }

// Pens, brushes and fonts (gdi_draw.cpp): selection answers the object replaced; an object
// selected into a live DC is not deleted; GetObjectA answers the creation record.
HGDIOBJ SelectDrawingObject(Dc& dc, GdiObject& object);
bool DrawingObjectInUse(HGDIOBJ object);
int GetDrawingObject(const GdiObject& object, int size, void* buffer);
HGDIOBJ CurrentDrawingObject(const Dc& dc, UINT type);
HGDIOBJ AddFontObject(const LOGFONTA& font);

}  // namespace win32sim
