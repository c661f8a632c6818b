/*
 * A single-line editable text view built on CwStaticText. Keys and mouse drags edit the bounded
 * buffer `text_` and a selection held as `anchor_`, `caret_` and the sorted bounds
 * `selStart_`..`selEnd_`. Each layout query re-measures the text into `charWidths_` before it uses
 * positions. Draw paints the text, with selected characters in the selection font, and inverts a
 * caret. Losing focus clears the selection and notifies the parent, and idle notifications drive
 * the caret blink.
 */
#include "gui/CwEditText.h"

#include <algorithm>
#include <cstring>

#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwSharedResources.h"
#include "gui/CwViewContainer.h"

namespace {

// The text a cancelled entry leaves for the parent.
constexpr char kEscapeMarker[] = "esc";

// Characters the font can show; anything else typed (control characters such as Ctrl+V's
// 22, or codes above 126) is ignored.
bool IsTypeable(int key) { return key >= 32 && key <= 126; }

}  // namespace

CwEditText::CwEditText(const CwRect* rect, const char* fontImage, const char* selectionImage,
                       const CwGlyphWidths* widths, const char* initial, int maxLength)
    : CwStaticText(rect, fontImage, widths, initial, maxLength, nullptr, 0),
      charWidths_(static_cast<size_t>(maxLength_) + 1, 0) {
  // Loads the selection font shared by all edit texts, from the given image or the default one.
  focusable_ = 1;
  gCwSelectionFont.Load(selectionImage ? selectionImage : kCwSelectionFontImage);
}

// --- Layout ---

void CwEditText::Measure() {
  int length = GetLength();
  // Measures with a cell of 0, so symbol codes take no room here.
  textWidth_ = CwDrawContext::TextWidth(text_.data(), widths_, 0);
  fontHeight_ = gCwDisplayFont.height;
  CwDrawContext::GlyphWidths(text_.data(), charWidths_.data(), widths_, length);
}

int CwEditText::Advance(int i) const {
  int w = charWidths_[static_cast<size_t>(i)];
  // Glyphs overlap by one pixel, so a 7-pixel glyph advances 6. A zero-width character advances 0,
  // not -1.
  return w > 0 ? w - 1 : 0;
}

void CwEditText::TextOrigin(int out[2]) {
  Measure();
  int w = rect_.Width(), h = rect_.Height();
  // Horizontal bit 0x1 puts the text at the left, 0x2 centres it, and with neither it sits at the
  // right. Vertically, 0x8 means top, 0x10 means middle, and otherwise bottom. Example: a rect 100
  // wide with 40-pixel text centred gives x 30.
  if (align_ & 0x1)
    out[0] = 0;
  else if (align_ & 0x2)
    out[0] = (w - textWidth_) / 2;
  else
    out[0] = w - textWidth_;
  if (align_ & 0x8)
    out[1] = 0;
  else if (align_ & 0x10)
    out[1] = (h - fontHeight_) / 2;
  else
    out[1] = h - fontHeight_;
}

int CwEditText::CharIndexAt(int x) {
  int origin[2];
  TextOrigin(origin);
  int length = GetLength();
  int s = 0;
  for (int i = 0; i < length; ++i) {
    // The index of the first character whose midpoint lies right of x. Example: origin 10 and
    // 8-pixel glyphs give midpoints 14 and 21, so x 15 gives index 1. A point past the last
    // midpoint gives the length.
    if (x < charWidths_[static_cast<size_t>(i)] / 2 + origin[0] + s) return i;
    s += Advance(i);
  }
  return length;
}

int CwEditText::CaretX() {
  int origin[2];
  TextOrigin(origin);
  int x = origin[0];
  // Bounded by the length as well, in case the caret lies beyond the text.
  for (int i = 0; i < caret_ && i < GetLength(); ++i) x += Advance(i);
  return x;
}

// --- Drawing ---

void CwEditText::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  DrawBackground(ctx);
  int origin[2];
  TextOrigin(origin);
  int length = GetLength();
  // With a selection, each character is drawn on its own at its accumulated position, so selected
  // and unselected characters can use different fonts.
  if (HasSelection()) {
    int x = origin[0];
    for (int i = 0; i < length; ++i) {
      CwPoint at{x, origin[1]};
      ctx->MoveTo(&at);
      ctx->DrawTextAt(IsSelected(i) ? &gCwSelectionFont : &gCwDisplayFont, widths_, &text_[static_cast<size_t>(i)], 1);
      x += Advance(i);
    }
  } else {
    CwPoint at{origin[0], origin[1]};
    ctx->MoveTo(&at);
    ctx->DrawTextAt(&gCwDisplayFont, widths_, text_.data(), length);
  }
  if (focused_ && caretPhase_) {
    int x = CaretX();
    // The caret is 2 pixels wide and spans the view's full height. It is drawn only while focused
    // and in the visible blink phase.
    CwRect caret{x, 0, x + 2, rect_.Height()};
    ctx->InvertRect(&caret);
  }
}

// --- Selection and editing ---

void CwEditText::SetSelection(int anchor, int caret) {
  int length = GetLength();
  // An index out of range, such as -1, means the end of the text, so SetSelection(0, -1) selects
  // everything.
  if (anchor < 0 || anchor > length) anchor = length;
  if (caret < 0 || caret > length) caret = length;
  anchor_ = anchor;
  int start = std::min(anchor, caret), end = std::max(anchor, caret);
  // The anchor is stored even when nothing else changed, and an unchanged selection causes no
  // repaint.
  if (start == selStart_ && end == selEnd_ && caret == caret_) return;
  selStart_ = start;
  selEnd_ = end;
  caret_ = caret;
  Invalidate();
}

void CwEditText::SetCaretVisible(int visible) {
  if (visible == focused_) return;
  focused_ = visible;
  Invalidate();
}

void CwEditText::ResetBlink() {
  blinkCounter_ = 0;
  caretPhase_ = 1;
}

void CwEditText::RemoveRange(int from, int to) {
  int length = GetLength();
  from = std::clamp(from, 0, length);
  // Example: removing 1..3 from "abcd" moves the 2 bytes "d" plus the terminator to index 1, which
  // leaves "ad".
  to = std::clamp(to, from, length);
  // The terminator moves down with the rest.
  std::memmove(&text_[static_cast<size_t>(from)], &text_[static_cast<size_t>(to)], static_cast<size_t>(length - to + 1));
}

int CwEditText::InsertText(const char* s, int n) {
  if (!s) return 0;
  int length = GetLength();
  // First capped to the buffer's free room, then to the characters actually present before a
  // terminator. Example: capacity 10, length 8 and a request of 5 insert 2. It neither repaints
  // nor touches the selection.
  n = std::min(n, maxLength_ - length);
  if (n <= 0) return 0;
  n = static_cast<int>(strnlen(s, static_cast<size_t>(n)));
  if (n <= 0) return 0;
  caret_ = std::clamp(caret_, 0, length);
  char* at = &text_[static_cast<size_t>(caret_)];
  std::memmove(at + n, at, static_cast<size_t>(length - caret_ + 1));
  std::memcpy(at, s, static_cast<size_t>(n));
  caret_ += n;
  return n;
}

void CwEditText::InsertChar(int ch) {
  // A one-byte, unterminated buffer; the count of 1 keeps InsertText from reading past it.
  char c = static_cast<char>(ch);
  InsertText(&c, 1);
}

void CwEditText::DeleteSelection() {
  RemoveRange(selStart_, selEnd_);
  caret_ = std::min(selStart_, GetLength());
  // 0..0 is the no-selection state that OnFocusLost also tests for.
  selStart_ = selEnd_ = 0;
}

void CwEditText::DeleteBack() {
  if (caret_ <= 0) return;
  RemoveRange(caret_ - 1, caret_);
  --caret_;
}

void CwEditText::DeleteForward() {
  if (caret_ >= GetLength()) return;
  RemoveRange(caret_, caret_ + 1);
}

void CwEditText::CaretLeft() {
  if (caret_ > 0) --caret_;
  // Restarting the blink shows the caret at once after each move.
  ResetBlink();
}

void CwEditText::CaretRight() {
  if (caret_ < GetLength()) ++caret_;
  ResetBlink();
}

void CwEditText::SetText(const char* text) {
  // Caret and selection are clamped to the new length, capped at `maxLength_`, so none of them
  // points past the terminator of the new text.
  size_t n = text ? strnlen(text, static_cast<size_t>(maxLength_)) : 0;
  int length = static_cast<int>(n);
  caret_ = std::min(caret_, length);
  selEnd_ = std::min(selEnd_, length);
  selStart_ = std::min(selStart_, length);
  anchor_ = std::min(anchor_, length);
  CwStaticText::SetText(text);
}

// --- Keys ---

void CwEditText::ArrowKey(int key, bool extend) {
  bool left = key == CwKeyLeft;
  if (extend) {
    // A new selection starts at the caret. Without Shift, an existing selection collapses to its
    // left or right end instead of moving the caret.
    if (!HasSelection()) anchor_ = caret_;
    if (left)
      CaretLeft();
    else
      CaretRight();
    SetSelection(anchor_, caret_);
  } else if (HasSelection()) {
    int to = left ? selStart_ : selEnd_;
    SetSelection(to, to);
  } else if (left) {
    CaretLeft();
  } else {
    CaretRight();
  }
}

int CwEditText::OnKeyDown(int key) {
  // Returns 0 only while the text is not selectable, and 1 for every key otherwise.
  if (!selectable_) return 0;
  CwFrame* frame = FindFrame();
  switch (key) {
    case CwKeyBackspace:
      if (HasSelection())
        DeleteSelection();
      else
        DeleteBack();
      break;
    case CwKeyDelete:
      if (HasSelection())
        DeleteSelection();
      else
        DeleteForward();
      break;
    case CwKeyTab:
      MoveKeyFocus((CwGetModifierKeys() & kCwModShift) ? 1 : 0);
      break;
    case CwKeyEnter:
      if (frame) frame->SetKeyFocus(nullptr, 0);
      break;
    case CwKeyEscape:
      // The marker is written before focus is cleared, so the text already holds it when focus
      // goes.
      SetText(kEscapeMarker);
      if (frame) frame->SetKeyFocus(nullptr, 0);
      break;
    case CwKeyLeft:
    case CwKeyRight:
      ArrowKey(key, (CwGetModifierKeys() & kCwModShift) != 0);
      break;
    default:
      // A typed character replaces any selection.
      if (key < 256 && IsTypeable(key)) {
        if (HasSelection()) DeleteSelection();
        InsertChar(key);
      }
      break;
  }
  // Repaints after every key, handled or not.
  Invalidate();
  return 1;
}

// --- Mouse ---

int CwEditText::OnMouseDown(int pt[2]) {
  if (!selectable_) return 1;
  gCwIBeamCursor.Apply();
  CwFrame* frame = FindFrame();
  // A double click selects everything and ends any drag already in progress.
  if (frame && frame->IsDoubleClick()) {
    SetSelection(0, -1);
    if (HasCapture()) EndDrag();
    return 1;
  }
  int i = CharIndexAt(pt[0]);
  // With Shift, Ctrl or Alt held, the anchor stays put, so the click extends the selection from
  // it.
  if (!(CwGetModifierKeys() & (kCwModShift | kCwModCtrl | kCwModAlt))) anchor_ = i;
  SetSelection(anchor_, i);
  // Capturing the mouse lets OnMouseMove extend the selection while the button is held.
  BeginDrag();
  return 1;
}

int CwEditText::OnMouseMove(int pt[2]) {
  if (!selectable_) return 1;
  gCwIBeamCursor.Apply();
  if (HasCapture()) SetSelection(anchor_, CharIndexAt(pt[0]));
  return 1;
}

int CwEditText::OnMouseUp(int*) {
  if (!selectable_) return 1;
  // Only the release of a press on this text: a press made elsewhere and released over it
  // (no view held the mouse) must not start typing into it.
  if (!HasCapture()) return 1;
  EndDrag();
  // Key focus is taken only on release of a press that began here.
  TakeKeyFocus();
  return 1;
}

// --- Focus and blink ---

void CwEditText::OnFocusGained(int selectAll) {
  if (selectAll) SetSelection(0, -1);
  SetCaretVisible(1);
  ResetBlink();
}

void CwEditText::OnFocusLost() {
  if (selStart_ != 0 || selEnd_ != 0) {
    selStart_ = selEnd_ = 0;
    Invalidate();
  }
  SetCaretVisible(0);
  if (parent_) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyFocusOut;
    event.sender = static_cast<CwView*>(this);
    // Tells the parent which view lost focus, with this view as the sender.
    parent_->SendUp(&event);
  }
}

void CwEditText::OnNotify(const CwEvent* event) {
  if (!event || event->code != CwNotifyIdle) return;
  // Each idle notification counts one step. Example: with a period of 10, the phase flips on every
  // 10th idle, and the view repaints only while focused.
  if (++blinkCounter_ < blinkPeriod_) return;
  blinkCounter_ = 0;
  caretPhase_ ^= 1;
  if (focused_) Invalidate();
}
