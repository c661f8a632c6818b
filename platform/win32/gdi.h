// Internal: device contexts and GDI objects, shared by the GDI sources (and by the drawing
// primitives, which draw through DcSurface within DcClip).
#pragma once

#include <optional>

#include "platform/win32/region.h"
#include "platform/win32/surface.h"
#include "platform/win32/win32_gdi.h"

namespace kvwin {

enum class DcKind { Window, Paint, Memory, Screen };

struct Dc {
  HDC handle = nullptr;
  DcKind kind = DcKind::Memory;
  HWND window = nullptr;     // window and paint DCs
  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
  POINT viewport{0, 0};
  std::optional<Region> clip;       // set by SelectClipRgn, device coordinates
  std::optional<Region> paintArea;  // paint DCs: the update region taken by BeginPaint
};

enum class GdiKind { Bitmap, Region };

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
};

Dc* LookupDc(HDC dc);
GdiObject* LookupGdiObject(HGDIOBJ object);

// The pixels a DC draws into; not Valid() when it has none (a screen DC, a stale window).
Surface DcSurface(const Dc& dc);
// Where a DC may draw, in device coordinates: its surface, within the paint area and the
// clip region.
Region DcClip(const Dc& dc);

}  // namespace kvwin
