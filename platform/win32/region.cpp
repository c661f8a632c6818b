// Regions as lists of disjoint rectangles: small, exact, and enough for the few rectangles a
// window's update or clip area ever holds.
#include "platform/win32/region.h"

#include <algorithm>

namespace win32sim {

// Edges are half open, so a rect with right equal to left holds no pixels.
bool RectIsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT RectIntersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Every empty result becomes all zero, so {0,0,5,5} with {7,7,9,9} gives {0,0,0,0} rather than
  // an inverted rect.
  if (RectIsEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

namespace {

// Appends the parts of `piece` that lie outside `cut` (at most four rectangles).
void AppendDifference(const RECT& piece, const RECT& cut, std::vector<RECT>& out) {
  // Top and bottom bands take the piece's full width and the side bands only the overlap's height,
  // so the parts never overlap; for piece {0,0,10,10} and cut {3,3,6,6} they are {0,0,10,3},
  // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
  RECT overlap = RectIntersection(piece, cut);
  if (RectIsEmpty(overlap)) {
    out.push_back(piece);
    return;
  }
  if (piece.top < overlap.top) out.push_back({piece.left, piece.top, piece.right, overlap.top});
  if (overlap.bottom < piece.bottom) out.push_back({piece.left, overlap.bottom, piece.right, piece.bottom});
  if (piece.left < overlap.left) out.push_back({piece.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < piece.right) out.push_back({overlap.right, overlap.top, piece.right, overlap.bottom});
}

}  // namespace

Region RegionFromRect(const RECT& rect) {
  Region region;
  // Empty rects are never stored, so an empty input yields a region with no rects.
  if (!RectIsEmpty(rect)) region.rects.push_back(rect);
  return region;
}

bool RegionIsEmpty(const Region& region) { return region.rects.empty(); }

void RegionAddRect(Region& region, const RECT& rect) {
  if (RectIsEmpty(rect)) return;
  // The new rect is cut by each existing rect in turn and only the uncovered pieces are appended,
  // which keeps the list disjoint; adding {5,0,15,10} to a region holding {0,0,10,10} appends just
  // {10,0,15,10}.
  std::vector<RECT> pieces{rect};
  for (const RECT& existing : region.rects) {
    std::vector<RECT> next;
    for (const RECT& piece : pieces) AppendDifference(piece, existing, next);
    pieces.swap(next);
    // Once every piece is covered there is nothing to add, so the remaining rects need not be
    // checked.
    if (pieces.empty()) return;
  }
  region.rects.insert(region.rects.end(), pieces.begin(), pieces.end());
}

void RegionAddRegion(Region& region, const Region& other) {
  for (const RECT& r : other.rects) RegionAddRect(region, r);
}

void RegionClipToRect(Region& region, const RECT& rect) {
  std::vector<RECT> kept;
  for (const RECT& r : region.rects) {
    // Each rect is clipped on its own; parts of disjoint rects stay disjoint, and empty results
    // are dropped.
    RECT i = RectIntersection(r, rect);
    if (!RectIsEmpty(i)) kept.push_back(i);
  }
  region.rects.swap(kept);
}

Region RegionIntersect(const Region& a, const Region& b) {
  Region out;
  for (const RECT& ra : a.rects)
    for (const RECT& rb : b.rects) {
      RECT i = RectIntersection(ra, rb);
      if (!RectIsEmpty(i)) out.rects.push_back(i);  // pieces of disjoint sets stay disjoint
    }
  return out;
}

void RegionSubtractRect(Region& region, const RECT& rect) {
  std::vector<RECT> kept;
  // Each rect is replaced by its up to four parts outside `rect`, which stay disjoint from all the
  // others.
  for (const RECT& r : region.rects) AppendDifference(r, rect, kept);
  region.rects.swap(kept);
}

void RegionOffset(Region& region, int dx, int dy) {
  for (RECT& r : region.rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool RegionIntersectsRect(const Region& region, const RECT& rect) {
  for (const RECT& r : region.rects)
    if (!RectIsEmpty(RectIntersection(r, rect))) return true;
  return false;
}

bool RegionContains(const Region& region, int x, int y) {
  for (const RECT& r : region.rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

RECT RegionBounds(const Region& region) {
  if (region.rects.empty()) return RECT{0, 0, 0, 0};
  // Seeding from the first rect avoids needing extreme starting values.
  RECT b = region.rects.front();
  for (const RECT& r : region.rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

}  // namespace win32sim
