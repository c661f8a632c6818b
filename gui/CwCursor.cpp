/*
 * Maps a cursor kind to a shared system cursor by its standard id. Apply makes it current, and a
 * cleared cursor applies a null handle.
 */
#include "gui/CwCursor.h"

CwCursor::CwCursor(int k) { Load(k); }

void CwCursor::Load(int k) {
  Clear();
  LPCSTR id = nullptr;
  switch (k) {
    case kCwCursorArrow: id = IDC_ARROW; break;
    case kCwCursorIBeam: id = IDC_IBEAM; break;
    case kCwCursorSizeNS: id = IDC_SIZENS; break;
    case kCwCursorHand: id = IDC_HAND; break;
    case kCwCursorSizeWE: id = IDC_SIZEWE; break;
    default: return;
  }
  kind = k;
  // A null instance loads the predefined system cursor, which is never freed.
  handle = LoadCursorA(nullptr, id);
}

void CwCursor::Clear() {
  kind = kCwCursorNone;
  handle = nullptr;
}

void CwCursor::Apply() const { SetCursor(handle); }
