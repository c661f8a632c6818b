// One lit span of a meter bar: the part of the bar's strip image that lies at the span is
// copied with per-pixel alpha to the same place in the view, so the strip shows through
// where the meter is lit.
#pragma once

#include "gui/CwRect.h"

class CwBitmap;
struct CwDrawContext;

// How a meter strip is laid out.
enum CwMeterOrientation {
  kCwMeterVertical = 0,    // spans count rows up from the bottom
  kCwMeterHorizontal = 1,  // spans count columns from the left
  kCwMeterFilmStrip = 2,   // frames as tall as the view, stacked vertically
};

// Where a meter's lit span ends: length x position in single precision, truncated toward
// zero and kept within 0..length, so a value beyond the scale's ends shows a full or an empty
// bar and never addresses outside the strip.
int CwMeterSpanEnd(int length, float position);

// Draws the span from..to (pixels) of strip into local, the view's local rect. Vertical and
// horizontal strips copy just the span; a film strip fills the whole rect with the frame for
// the position to / strip height. A span whose end lies before its start draws nothing.
void CwDrawMeterStrip(const CwRect* local, int orientation, CwDrawContext* ctx, const CwBitmap* strip, int from,
                      int to);
