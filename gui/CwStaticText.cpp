/*
 * Holds a bounded, terminated text in an owned buffer and draws it with the module's shared
 * bitmap-font strips. The constructor loads those strips and sets the initial text. SetText copies
 * the text, skips an unchanged one and invalidates after a change. The appearance setters only
 * store their values and set override bits.
 */
#include "gui/CwStaticText.h"

#include <cstring>

#include "gui/CwDrawContext.h"
#include "gui/CwSharedResources.h"

CwStaticText::CwStaticText(const CwRect* rect, const char* fontImage, const CwGlyphWidths* widths,
                           const char* initial, int maxLength, const char* smallImage, int smallCell)
    : CwView(rect, 0),
      maxLength_(maxLength > 0 ? maxLength : 0),
      text_(static_cast<size_t>(maxLength_) + 1, '\0'),
      smallCell_(smallCell),
      widths_(widths) {
  if (fontImage) gCwDisplayFont.Load(fontImage);
  if (smallImage) gCwSmallGlyphs.Load(smallImage);
  // The qualified call sends the initial text through this class's SetText, never through an
  // override.
  if (initial) CwStaticText::SetText(initial);
}

int CwStaticText::GetLength() const { return static_cast<int>(std::strlen(text_.data())); }

void CwStaticText::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  DrawBackground(ctx);
  CwRect local;
  GetLocalRect(&local);
  // Symbols take room only when there is a strip to draw them from.
  const CwBitmap* small = gCwSmallGlyphs.handle ? &gCwSmallGlyphs : nullptr;
  ctx->DrawText(&gCwDisplayFont, widths_, text_.data(), &local, align_, small, smallCell_);
}

int CwStaticText::IsFocusable() { return selectable_ && CwView::IsFocusable() ? 1 : 0; }

void CwStaticText::SetText(const char* text) {
  // strnlen stops at the maximum, so a longer text is cut; with a maximum of 63, a 70-character
  // text keeps 63 characters.
  size_t n = text ? strnlen(text, static_cast<size_t>(maxLength_)) : 0;
  // An unchanged text returns without invalidating, so repeated identical updates cause no redraw.
  if (n == std::strlen(text_.data()) && (n == 0 || std::memcmp(text_.data(), text, n) == 0)) return;
  if (n) std::memmove(text_.data(), text, n);
  text_[n] = '\0';
  Invalidate();
}

void CwStaticText::GetText(char* buffer, int n) {
  if (!buffer || n < 0) return;
  // strncpy zero-fills after a shorter text, and the terminator at index n needs n + 1 bytes.
  std::strncpy(buffer, text_.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
}

void CwStaticText::SetFont(const CwFontSpec* spec) {
  if (spec) font_ = *spec;
  // The bit is set even for a null spec, which keeps the stored font.
  overrideBits_ |= kCwTextOverrideFont;
}

void CwStaticText::SetTextColor(const unsigned char rgb[3]) {
  if (rgb) std::memcpy(textColor_, rgb, sizeof textColor_);
  overrideBits_ |= kCwTextOverrideTextColor;
}

void CwStaticText::SetBackColor(const unsigned char rgb[3]) {
  if (rgb) std::memcpy(backColor_, rgb, sizeof backColor_);
  overrideBits_ |= kCwTextOverrideBackColor;
}

void CwStaticText::SetTextStyle(int style) {
  textStyle_ = style;
  overrideBits_ |= kCwTextOverrideStyle;
}

void CwStaticText::SetAlign(int flags) { align_ = flags; }
