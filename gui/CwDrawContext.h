// The drawing context through which all editor drawing goes: it wraps a device context (set by
// its owner for each repaint, or by an off-screen buffer) and the pen, fill and font selected
// into it, and draws lines, shapes, bitmaps, anti-aliased lines and curves and bitmap-font
// text. User-interface thread only.
#pragma once

#include "gui/CwRect.h"
#include "platform/win32/win32.h"

class CwBitmap;
class CwPen;
class CwFill;
class CwFont;

struct CwGlyphWidths;

struct CwDrawContext {
  CwDrawContext() = default;
  CwDrawContext(const CwDrawContext&) = delete;
  CwDrawContext& operator=(const CwDrawContext&) = delete;
  // Deselects whatever is still selected, so no drawing object keeps a pointer to it.
  ~CwDrawContext();

  // Clears everything but the device context.
  void Init();

  // Selection. A newly selected pen also becomes the colour of anti-aliased drawing.
  void SelectPen(CwPen* pen);
  void SelectFill(CwFill* fill);
  void SelectFont(CwFont* font);
  void DeselectPen();
  void DeselectFill();
  void DeselectFont();
  void DeselectAll();

  // Clip and viewport. The clip rect is in device coordinates; null removes the clip.
  void SetClipRect(const CwRect* rect);
  void SaveViewportOrg();
  void SetViewportOrg(const CwPoint* origin);
  void RestoreViewportOrg();

  // Lines and shapes with the selected pen and fill.
  void MoveTo(const CwPoint* point);
  void LineTo(const CwPoint* point);
  void GetPosition(CwPoint* out);
  // A solid fill of the selected fill's colour whatever its style; black without a fill.
  void FillRect(const CwRect* rect);
  void Rectangle(const CwRect* rect);
  void InvertRect(const CwRect* rect);
  void Polygon(const CwPoint* points, int count);

  // Bitmaps. Blit copies opaquely; DrawBitmap blends with the bitmap's per-pixel alpha
  // (percent has no effect). Both take the dest-sized area at src.
  void Blit(const CwBitmap* bitmap, const CwRect* dest, const CwPoint* src);
  void DrawBitmap(const CwBitmap* bitmap, const CwRect* dest, const CwPoint* src, int percent);
  // The same blend with every pixel's alpha further scaled to percent (0..100), so what lies
  // beneath shows through: the disabled look of buttons. The bitmap is left as it is.
  void DrawBitmapDimmed(const CwBitmap* bitmap, const CwRect* dest, const CwPoint* src, int percent);
  // Rewrites the whole bitmap in place with an alpha of percent (the disabled look).
  void FadeBitmap(CwBitmap* bitmap, const CwRect* dest, const CwPoint* src, int percent);
  // A new bitmap holding a copy of rect; the caller owns it.
  CwBitmap* CopyToBitmap(const CwRect* rect);

  // Pixels as bytes red, green, blue.
  void GetPixel(const CwPoint* point, unsigned char rgb[3]);
  void SetPixel(const CwPoint* point, const unsigned char rgb[3]);

  // Anti-aliased drawing in the colour of the last pen selected, limited to clip.
  void BlendPixel(unsigned char rgb[3], float distance, int x, int y, float halfWidth);
  void DrawAALine(float x0, float y0, float x1, float y1, const CwRect* clip, float halfWidth);
  void DrawAAShallowLine(int x, float y0, float y1, const CwRect* clip, float halfWidth);
  void DrawAACurve(int xStart, const float* ys, int count, const CwRect* clip, float halfWidth);

  // Bitmap-font text. Glyphs overlap by one pixel: a text is as wide as its glyphs' widths
  // less one each, plus cell for each symbol (code 1 to 31).
  static int GlyphWidth(int c, const CwGlyphWidths* widths);
  static void GlyphWidths(const char* text, int* out, const CwGlyphWidths* widths, int length);
  static int TextWidth(const char* text, const CwGlyphWidths* widths, int cell);
  // Draws text in rect by align (CwTextAlign bits), symbols from smallFont cells of cell
  // pixels; without smallFont or cell they take no room.
  void DrawText(const CwBitmap* font, const CwGlyphWidths* widths, const char* text, const CwRect* rect, int align,
                const CwBitmap* smallFont, int cell);
  // Draws up to 63 characters of text at the DC's current position.
  void DrawTextAt(const CwBitmap* font, const CwGlyphWidths* widths, const char* text, int length);

  HGDIOBJ priorPen = nullptr;  // what the DC had before the context selected its own
  HGDIOBJ priorBrush = nullptr;
  HGDIOBJ priorFont = nullptr;
  POINT savedViewport{0, 0};
  CwPen* selectedPen = nullptr;
  CwFill* selectedFill = nullptr;
  CwFont* selectedFont = nullptr;
  int x = 0;  // current position, as last set by MoveTo or LineTo
  int y = 0;
  // The colour (0x00BBGGRR) of the last pen selected: the colour of anti-aliased drawing.
  // Kept by value, so a pen deleted after its deselection leaves nothing dangling.
  int colour = 0;
  HDC dc = nullptr;  // set by the owner
};

// Alignment bits of CwDrawContext::DrawText; without a bit the text starts at the rect's
// left (top).
enum CwTextAlign {
  kCwAlignHCentre = 0x2,
  kCwAlignRight = 0x4,
  kCwAlignVCentre = 0x10,
  kCwAlignBottom = 0x20,
};
