// Bitmap-font text of CwDrawContext: measuring and drawing from a font strip (codes 32 to
// 126) and an optional strip of fixed-width symbol glyphs (codes 1 to 31). Codes 0 and 127
// to 255 are zero-width and never index a table or a strip.
#include <algorithm>
#include <cstring>

#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"
#include "gui/CwGlyphWidths.h"

namespace {

constexpr int kFirstSymbol = 1;
constexpr int kLastSymbol = 31;
constexpr int kTextAtMax = 63;      // characters DrawTextAt copies at most
constexpr int kTextAtAlign = 9;     // no alignment bit: the text starts at the current position

bool IsGlyph(int c) { return c >= kCwFirstGlyph && c <= kCwLastGlyph; }
bool IsSymbol(int c) { return c >= kFirstSymbol && c <= kLastSymbol; }

// Where the glyph of code c starts in the font strip.
int GlyphOffset(int c, const CwGlyphWidths* widths) {
  int x = 0;
  for (int code = kCwFirstGlyph; code < c; ++code) x += widths->widths[code - kCwFirstGlyph];
  return x;
}

}  // namespace

int CwDrawContext::GlyphWidth(int c, const CwGlyphWidths* widths) {
  if (!widths || !IsGlyph(c)) return 0;
  return widths->widths[c - kCwFirstGlyph];
}

void CwDrawContext::GlyphWidths(const char* text, int* out, const CwGlyphWidths* widths, int length) {
  if (!text || !out) return;
  for (int i = 0; i < length; ++i) out[i] = GlyphWidth(static_cast<unsigned char>(text[i]), widths);
}

int CwDrawContext::TextWidth(const char* text, const CwGlyphWidths* widths, int cell) {
  if (!text) return 0;
  int width = 0;
  for (const char* p = text; *p; ++p) {
    int c = static_cast<unsigned char>(*p);
    if (IsGlyph(c))
      width += GlyphWidth(c, widths) - 1;
    else if (IsSymbol(c) && cell > 0)
      width += cell;
  }
  return width;
}

void CwDrawContext::DrawText(const CwBitmap* font, const CwGlyphWidths* widths, const char* text, const CwRect* rect,
                             int align, const CwBitmap* smallFont, int cell) {
  if (!text || !rect || !widths) return;
  // Symbols take room only when the text has a strip to draw them from.
  int symbolCell = smallFont && cell > 0 ? cell : 0;
  int w = TextWidth(text, widths, symbolCell);
  int h = font ? font->height : 0;
  int x = rect->left, y = rect->top;
  if (align & kCwAlignHCentre)
    x += rect->Width() / 2 - w / 2;
  else if (align & kCwAlignRight)
    x = rect->right - w;
  if (align & kCwAlignVCentre)
    y += rect->Height() / 2 - h / 2;
  else if (align & kCwAlignBottom)
    y = rect->bottom - h;

  for (const char* p = text; *p; ++p) {
    int c = static_cast<unsigned char>(*p);
    if (IsSymbol(c)) {
      if (!symbolCell) continue;
      // A strip shorter than the font is drawn at its own height rather than not at all.
      int symbolHeight = std::min(h, smallFont->height);
      CwRect dest{x, y, x + symbolCell, y + symbolHeight};
      CwPoint src{(c - kFirstSymbol) * symbolCell, 0};
      DrawBitmap(smallFont, &dest, &src, 100);
      x += symbolCell - 1;
    } else if (IsGlyph(c)) {
      int gw = GlyphWidth(c, widths);
      if (font) {
        CwRect dest{x, y, x + gw, y + h};
        CwPoint src{GlyphOffset(c, widths), 0};
        DrawBitmap(font, &dest, &src, 100);
      }
      x += gw - 1;
    }
  }
}

void CwDrawContext::DrawTextAt(const CwBitmap* font, const CwGlyphWidths* widths, const char* text, int length) {
  if (!text || length <= 0) return;
  char copy[kTextAtMax + 1];
  size_t n = strnlen(text, static_cast<size_t>(std::min(length, kTextAtMax)));
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  CwPoint at{0, 0};
  GetPosition(&at);
  CwRect rect{at.x, at.y, at.x + TextWidth(copy, widths, 0), at.y + (font ? font->height : 0)};
  DrawText(font, widths, copy, &rect, kTextAtAlign, nullptr, 0);
}
