/*
 * Draws the text view's string into its local rect, choosing between its own peak-font strip and
 * the shared display font; the base text view holds the string, glyph widths and alignment.
 */
#include "gui/CwPeakText.h"

#include "gui/CwDrawContext.h"
#include "gui/CwSharedResources.h"

CwPeakText::CwPeakText(const CwRect* rect, const char* fontImage, const char* peakFontImage,
                       const CwGlyphWidths* widths, const char* initial, int maxLength)
    : CwStaticText(rect, fontImage, widths, initial, maxLength, nullptr, 0) {
  if (peakFontImage) peakFont_.Load(peakFontImage);
}

void CwPeakText::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  CwRect local;
  GetLocalRect(&local);
  // Any nonzero peak state picks the owned strip; zero picks the shared font.
  const CwBitmap* font = peakState_ ? &peakFont_ : &gCwDisplayFont;
  ctx->DrawText(font, widths_, text_.data(), &local, align_, nullptr, 0);
}
