// Rectangles and points of the toolkit, in pixels. Right and bottom are exclusive.
#pragma once

#include <cstdint>

struct CwPoint {
  int32_t x;
  int32_t y;
};

struct CwRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  // This becomes the intersection with other. Rects that only touch still intersect (giving
  // an empty rect on the shared edge); rects that are apart give the all-zero rect.
  void Intersect(const CwRect* other);
};
