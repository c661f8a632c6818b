// A static text the user can type into: it takes the keyboard focus (click, Tab or the
// frame), shows a blinking caret and a selection drawn with the shared selection-font strip,
// and edits with characters, Backspace, Delete, Left and Right (Shift extends the selection).
// Enter or a click elsewhere ends the entry, Escape ends it with the text "esc" (the parent
// then restores its value), and Tab moves on; losing the focus sends CwNotifyFocusOut up so
// that the parent commits the typed text. Typed characters outside 32..126 are ignored.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "gui/CwStaticText.h"

// The selection-font image every editable text of the product uses.
inline constexpr char kCwSelectionFontImage[] = "Vornhelm_STANDARDS_displayfont_blueneg.png";

class CwEditText : public CwStaticText {
 public:
  // As a static text without small glyphs; also loads the shared selection-font strip with
  // selectionImage (null: the product's selection font). Focusable.
  CwEditText(const CwRect* rect, const char* fontImage, const char* selectionImage, const CwGlyphWidths* widths,
             const char* initial, int maxLength);

  // Background, the text (selected characters from the selection strip), and the caret while
  // focused and in its visible half-period.
  void Draw(CwDrawContext* ctx) override;
  // Press: caret under the point (Shift, Ctrl or Alt keep the anchor) and a drag selecting;
  // double click: select all. Move: extends the drag's selection. Release (of that press):
  // takes the focus.
  int OnMouseDown(int pt[2]) override;
  int OnMouseUp(int pt[2]) override;
  int OnMouseMove(int pt[2]) override;
  // Characters and the CwKeyCode editing keys; 1 unless the text is not selectable.
  int OnKeyDown(int key) override;
  // Idle ticks blink the caret.
  void OnNotify(const CwEvent* event) override;
  void OnFocusGained(int selectAll) override;
  void OnFocusLost() override;
  // Caret and selection are clamped to the new text.
  void SetText(const char* text) override;

  // anchor and caret are clamped (a negative value or one past the end means the end);
  // (0, -1) selects all with the caret at the end, (0, 0) clears the selection.
  void SetSelection(int anchor, int caret);
  void SetCaretVisible(int visible);
  // The caret index for local x: before a character when x lies in its left half.
  int CharIndexAt(int x);
  // Where the text starts in local coordinates, by the alignment (bits 1/2 left/centre, else
  // right; bits 8/0x10 top/centre, else bottom).
  void TextOrigin(int out[2]);
  // Inserts up to n characters of s at the caret, never past the maximum length; the caret
  // follows. The number inserted.
  int InsertText(const char* s, int n);
  void InsertChar(int ch);
  void DeleteSelection();
  void DeleteBack();
  void DeleteForward();
  void CaretLeft();
  void CaretRight();
  // The caret shows now and blinks from here.
  void ResetBlink();
  int HasSelection() const { return selStart_ < selEnd_ ? 1 : 0; }
  int IsSelected(int i) const { return i >= selStart_ && i < selEnd_ ? 1 : 0; }

  int GetSelectionStart() const { return selStart_; }
  int GetSelectionEnd() const { return selEnd_; }
  int GetCaret() const { return caret_; }
  int GetAnchor() const { return anchor_; }
  int IsCaretVisible() const { return focused_; }
  // Whether the caret is in the drawn half of its blink.
  int GetCaretPhase() const { return caretPhase_; }

  // Idle ticks per half-period of the caret's blink.
  static constexpr int kBlinkTicks = 5;

 private:
  // Text width and per-character widths of the current text (what a drawing measures).
  void Measure();
  // Pixels a character moves the pen on (glyphs overlap their neighbour by one).
  int Advance(int i) const;
  int CaretX();
  void RemoveRange(int from, int to);
  // Left or Right, extending the selection from the anchor when extend is set.
  void ArrowKey(int key, bool extend);

  int selStart_ = 0;
  int selEnd_ = 0;
  int caret_ = 0;
  int blinkPeriod_ = kBlinkTicks;
  int blinkCounter_ = 0;
  int caretPhase_ = 0;
  int focused_ = 0;
  int anchor_ = 0;
  std::vector<int> charWidths_;
  int textWidth_ = 0;
  int fontHeight_ = 0;
};
