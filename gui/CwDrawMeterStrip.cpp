/*
 * Turns a meter value into a pixel span and draws that span by building a destination rect and a
 * matching source point in the strip, so the strip's pixels land in the same place in the view.
 * The film-strip layout instead picks one whole frame for the value. Every path draws through
 * DrawBitmap at full percent, and an unknown orientation draws nothing.
 */
#include "gui/CwDrawMeterStrip.h"

#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"

// Example: length 100 and position 0.257 give 25.7, which is truncated to 25.
int CwMeterSpanEnd(int length, float position) {
  float end = static_cast<float>(length) * position;
  if (!(end > 0.0f)) return 0;  // also NaN
  if (end >= static_cast<float>(length)) return length;
  return static_cast<int>(end);
}

void CwDrawMeterStrip(const CwRect* local, int orientation, CwDrawContext* ctx, const CwBitmap* strip, int from,
                      int to) {
  if (!local || !ctx || !strip || to < from) return;
  constexpr int kPercent = 100;
  if (orientation == kCwMeterVertical) {
    CwRect dest{local->left, local->bottom - to, local->right, local->bottom - from};
    // Source and destination rows are the same, so the strip is laid out in the view's own local
    // coordinates. Example: bottom 100 and span 0..40 copy rows 60..100 from rows 60 onward.
    CwPoint src{0, local->bottom - to};
    ctx->DrawBitmap(strip, &dest, &src, kPercent);
  } else if (orientation == kCwMeterHorizontal) {
    CwRect dest{from, local->top, to, local->bottom};
    CwPoint src{from, 0};
    ctx->DrawBitmap(strip, &dest, &src, kPercent);
  } else if (orientation == kCwMeterFilmStrip) {
    int frameHeight = local->Height();
    if (frameHeight <= 0 || strip->height <= 0) return;
    int frames = strip->height / frameHeight;
    if (frames <= 0) return;
    float position = static_cast<float>(to) / static_cast<float>(strip->height);
    // Example: frames 20 pixels tall in a 200-pixel strip give 10 frames. A `to` of 100 gives
    // position 0.5 and frame 4.5, truncated to 4, so the source is y 80.
    int n = static_cast<int>(position * static_cast<float>(frames - 1));
    // Only frames that lie in the strip.
    if (n < 0) n = 0;
    if (n > frames - 1) n = frames - 1;
    CwRect dest = *local;
    CwPoint src{0, n * frameHeight};
    ctx->DrawBitmap(strip, &dest, &src, kPercent);
  }
}
