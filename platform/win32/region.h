// Internal: an area of pixels kept as non-overlapping rectangles. Update regions, clip regions
// and region objects are all of this kind.
#pragma once

#include <vector>

#include "platform/win32/win32_window.h"

namespace win32sim {

struct Region {
  std::vector<RECT> rects;  // never overlapping, never empty
};

Region RegionFromRect(const RECT& rect);
bool RegionIsEmpty(const Region& region);
void RegionAddRect(Region& region, const RECT& rect);
void RegionAddRegion(Region& region, const Region& other);
// Keeps only the part inside `rect`.
void RegionClipToRect(Region& region, const RECT& rect);
Region RegionIntersect(const Region& a, const Region& b);
void RegionSubtractRect(Region& region, const RECT& rect);
void RegionOffset(Region& region, int dx, int dy);
bool RegionIntersectsRect(const Region& region, const RECT& rect);
bool RegionContains(const Region& region, int x, int y);
// The smallest rectangle holding the region; all zero when it is empty.
RECT RegionBounds(const Region& region);

bool RectIsEmpty(const RECT& rect);
RECT RectIntersection(const RECT& a, const RECT& b);

}  // namespace win32sim
