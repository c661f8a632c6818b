/*
 * Clips this rect to other in place. Edges that only touch pass the strict tests, so {0,0,10,10}
 * with {10,0,20,10} gives {10,0,10,10}.
 */
#include "gui/CwRect.h"

#include <algorithm>

void CwRect::Intersect(const CwRect* other) {
  if (!other) return;
  bool apart = left > other->right || other->left > right || top > other->bottom || other->top > bottom;
  if (apart) {
    left = top = right = bottom = 0;
    return;
  }
  left = std::max(left, other->left);
  top = std::max(top, other->top);
  right = std::min(right, other->right);
  bottom = std::min(bottom, other->bottom);
}
