// A text drawn with the bitmap font shared by every text view: the display-font strip for
// codes 32 to 126 and the small-glyph strip for codes 1 to 31. The first text view
// constructed decides both images for the whole module. The text is an owned buffer of at
// most the maximum length. The stored appearance overrides (font, colours, style) are kept
// for callers; bitmap-font drawing does not use them.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "gui/CwFont.h"
#include "gui/CwView.h"

struct CwGlyphWidths;

// Bits of the appearance overrides a static text holds.
enum CwTextOverrideBits {
  kCwTextOverrideFont = 1,
  kCwTextOverrideTextColor = 2,
  kCwTextOverrideBackColor = 4,
  kCwTextOverrideStyle = 8,
};

// Alignment of a static text (CwDrawContext::DrawText bits): centred both ways.
inline constexpr int kCwTextAlignCentred = 18;

class CwStaticText : public CwView {
 public:
  // Loads the shared display-font strip with fontImage and the shared small-glyph strip with
  // smallImage (when given); a strip already loaded keeps its image. initial may be null.
  // Alignment centred, selectable.
  CwStaticText(const CwRect* rect, const char* fontImage, const CwGlyphWidths* widths, const char* initial,
               int maxLength, const char* smallImage, int smallCell);

  // Background, then the text in the local rect by the alignment.
  void Draw(CwDrawContext* ctx) override;
  // Selectable, visible and focusable (a plain static text never sets focusable).
  int IsFocusable() override;

  // Operations added, in slot order.

  // Copies at most the maximum length of text (null: empty) and terminates it; a changed
  // text is redrawn.
  virtual void SetText(const char* text);
  // Copies at most n characters into buffer and terminates it at index n (zero-filled after
  // the text), so buffer holds n + 1 characters.
  virtual void GetText(char* buffer, int n);
  virtual void SetFont(const CwFontSpec* spec);
  // Colours as bytes red, green, blue.
  virtual void SetTextColor(const unsigned char rgb[3]);
  virtual void SetBackColor(const unsigned char rgb[3]);
  virtual void SetTextStyle(int style);
  // CwDrawContext::DrawText alignment bits.
  virtual void SetAlign(int flags);

  const char* Text() const { return text_.data(); }
  int GetLength() const;
  int GetMaxLength() const { return maxLength_; }
  int GetAlign() const { return align_; }
  const CwGlyphWidths* GetGlyphWidths() const { return widths_; }
  int GetSmallCell() const { return smallCell_; }
  int GetOverrideBits() const { return overrideBits_; }
  // A text that is not selectable never takes the keyboard focus; an editable one then
  // ignores mouse and keys.
  void SetSelectable(int selectable) { selectable_ = selectable; }
  int IsSelectable() const { return selectable_; }

 protected:
  int maxLength_ = 0;
  std::vector<char> text_;  // maxLength_ + 1 characters, always terminated
  int align_ = kCwTextAlignCentred;
  int overrideBits_ = 0;
  CwFontSpec font_{0, 0};
  unsigned char textColor_[3] = {0, 0, 0};
  unsigned char backColor_[3] = {0, 0, 0};
  int textStyle_ = 0;
  int smallCell_ = 0;
  const CwGlyphWidths* widths_ = nullptr;
  int selectable_ = 1;
};
