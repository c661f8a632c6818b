// Rectangle helpers of the API face (exclusive right and bottom edges).
#include <algorithm>

#include "platform/win32/region.h"
#include "platform/win32/win32_window.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

// A null pointer counts as empty; otherwise a rect is empty when its width or height is zero or
// negative.
BOOL IsRectEmpty(const RECT* rect) { return !rect || win32sim::RectIsEmpty(*rect) ? TRUE : FALSE; }

BOOL PtInRect(const RECT* rect, POINT p) {
  // Right and bottom edges lie outside: for {0,0,10,10}, (9,9) is inside while (10,5) and (5,10)
  // are not.
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom ? TRUE : FALSE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out) return FALSE;
  // With a missing input, out is cleared and the call reports no overlap.
  if (!a || !b) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = win32sim::RectIntersection(*a, *b);
  // Rects that are disjoint or only touch, such as {0,0,5,5} and {5,0,9,5}, give an all-zero out
  // and FALSE.
  return win32sim::RectIsEmpty(*out) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  bool emptyA = win32sim::RectIsEmpty(*a), emptyB = win32sim::RectIsEmpty(*b);
  if (emptyA && emptyB) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty rect adds nothing, so {0,0,0,0} united with {5,5,8,8} gives {5,5,8,8} rather than
  // stretching to the origin.
  if (emptyA) return *out = *b, TRUE;
  if (emptyB) return *out = *a, TRUE;
  *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE
                                                                                                            : FALSE;
}
