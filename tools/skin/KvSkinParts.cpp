/*
 * Paints the skin's shared pieces by layering KvCanvas::FillShape calls. Each call takes a pixel
 * box, a shape function (KvSdRoundRect or KvSdCircle) and either a flat colour or a per-pixel
 * colour function. Later fills lie over earlier ones, so the order of calls is the order of
 * layers: shadow, border, gradient body, then highlight. Colours come from the kvstyle palette.
 */
#include "tools/skin/KvSkinParts.h"

#include <algorithm>
#include <cmath>

#include "tools/skin/KvSkinStyle.h"

using namespace kvstyle;

void KvDrawCard(KvCanvas* canvas, KvRect r, float radius) {
  float x0 = static_cast<float>(r.left), y0 = static_cast<float>(r.top);
  float x1 = static_cast<float>(r.right), y1 = static_cast<float>(r.bottom);
  // Soft shadow below and around.
  for (int i = 3; i >= 1; --i) {
    float grow = static_cast<float>(i);
    canvas->FillShape(r.left - 4, r.top - 4, r.right + 5, r.bottom + 6,
                      [=](float px, float py) { return KvSdRoundRect(px, py, x0 - grow, y0 - grow + 2, x1 + grow, y1 + grow + 2, radius + grow); },
                      KvRgb(0x000000, 0.12f));
  }
  // The body drawn next is inset by 1 pixel, so only a 1-pixel ring of this border colour stays
  // visible.
  canvas->FillShape(r.left, r.top, r.right, r.bottom,
                    [=](float px, float py) { return KvSdRoundRect(px, py, x0, y0, x1, y1, radius); }, KvRgb(kCardBorder));
  KvColour top = KvRgb(kCardTop), bottom = KvRgb(kCardBottom);
  // The gradient maps y0..y1 onto 0..1. For example, top 10 and bottom 50 give span 40, so row 30
  // is a half mix of kCardTop and kCardBottom.
  float span = y1 - y0;
  canvas->FillShape(
      r.left, r.top, r.right, r.bottom,
      [=](float px, float py) { return KvSdRoundRect(px, py, x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1); },
      [=](float, float py) { return KvMix(top, bottom, (py - y0) / span); });
  // The lit top edge, fading out towards the sides.
  canvas->FillShape(
      r.left, r.top, r.right, r.top + 3,
      [=](float px, float py) {
        // Taking the max keeps only pixels that lie both inside the inset body and above y0 + 2,
        // which gives a strip two rows deep that follows the rounded corners.
        return std::max(KvSdRoundRect(px, py, x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1), py - (y0 + 2));
      },
      KvRgb(kCardHighlight, 0.7f));
}

// A fill of 0 selects kWell, so pure black cannot be asked for as a fill.
void KvDrawWell(KvCanvas* canvas, KvRect r, float radius, uint32_t fill) {
  float x0 = static_cast<float>(r.left), y0 = static_cast<float>(r.top);
  float x1 = static_cast<float>(r.right), y1 = static_cast<float>(r.bottom);
  // The lip: one lit pixel below the well, and the dark rim.
  canvas->FillShape(r.left - 1, r.top - 1, r.right + 1, r.bottom + 2,
                    [=](float px, float py) { return KvSdRoundRect(px, py, x0 - 1, y0 - 1, x1 + 1, y1 + 1, radius + 1); },
                    KvRgb(kWellLip, 0.55f));
  // The rim stops at y1, while the lip under it reaches y1 + 1, so exactly one lip row shows below
  // the rim.
  canvas->FillShape(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1,
                    [=](float px, float py) { return KvSdRoundRect(px, py, x0 - 1, y0 - 1, x1 + 1, y1, radius + 1); },
                    KvRgb(kWellBorder));
  canvas->FillShape(r.left, r.top, r.right, r.bottom,
                    [=](float px, float py) { return KvSdRoundRect(px, py, x0, y0, x1, y1, radius); },
                    KvRgb(fill ? fill : kWell));
  // Inner shadow along the top edge.
  canvas->FillShape(r.left, r.top, r.right, r.top + 2,
                    [=](float px, float py) { return KvSdRoundRect(px, py, x0, y0, x1, y1, radius); },
                    [=](float, float py) { return KvRgb(0x000000, py < y0 + 1 ? 0.45f : 0.2f); });
}

void KvDrawButtonFace(KvCanvas* canvas, int x0, int y0, int x1, int y1, bool pressed, bool lit, uint32_t accent,
                      float radius) {
  float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  // Only a raised face gets the drop shadow, offset 1.5 pixels down. The sheen at the end is also
  // skipped for pressed faces, which makes them look sunk.
  if (!pressed)
    canvas->FillShape(x0 - 1, y0, x1 + 1, y1 + 2,
                      [=](float px, float py) { return KvSdRoundRect(px, py, fx0, fy0 + 1.5f, fx1, fy1 + 1.5f, radius); },
                      KvRgb(0x000000, 0.45f));
  canvas->FillShape(x0, y0, x1, y1, [=](float px, float py) { return KvSdRoundRect(px, py, fx0, fy0, fx1, fy1, radius); },
                    KvRgb(kFaceBorder));
  KvColour top = KvRgb(pressed ? kFacePressedTop : kFaceTop);
  KvColour bottom = KvRgb(pressed ? kFacePressedBottom : kFaceBottom);
  // When lit, the face is tinted towards the accent by 16% at the top and 10% at the bottom.
  if (lit) {
    top = KvMix(top, KvRgb(accent), 0.16f);
    bottom = KvMix(bottom, KvRgb(accent), 0.10f);
  }
  float span = fy1 - fy0;
  canvas->FillShape(
      x0, y0, x1, y1,
      [=](float px, float py) { return KvSdRoundRect(px, py, fx0 + 1, fy0 + 1, fx1 - 1, fy1 - 1, radius - 1); },
      [=](float, float py) { return KvMix(top, bottom, (py - fy0) / span); });
  if (!pressed)
    canvas->FillShape(x0 + 1, y0 + 1, x1 - 1, y0 + 2,
                      [=](float px, float py) { return KvSdRoundRect(px, py, fx0 + 1, fy0 + 1, fx1 - 1, fy1 - 1, radius - 1); },
                      KvRgb(0xffffff, 0.10f));
}

void KvDrawLamp(KvCanvas* canvas, float cx, float cy, float radius, uint32_t colour, bool lit) {
  // The box reaches 3 radii from the centre plus a pixel of margin, which holds the 2.6-radius
  // glow.
  int x0 = static_cast<int>(cx - radius * 3) - 1, x1 = static_cast<int>(cx + radius * 3) + 2;
  int y0 = static_cast<int>(cy - radius * 3) - 1, y1 = static_cast<int>(cy + radius * 3) + 2;
  if (lit) {
    // Glow: a soft halo that fades with distance.
    canvas->FillShape(
        x0, y0, x1, y1, [=](float px, float py) { return KvSdCircle(px, py, cx, cy, radius * 2.6f); },
        [=](float px, float py) {
          // d runs from 0 at the centre to 1 at the glow's edge, and alpha is 0.35 * (1 - d)^2; d
          // = 0.5 gives 0.0875.
          float d = std::hypot(px - cx, py - cy) / (radius * 2.6f);
          float fall = 1.0f - d;
          return KvRgb(colour, 0.35f * fall * fall);
        });
  }
  // A dark ring 0.8 pixels wider than the lamp frames both the lit and the unlit core.
  canvas->FillShape(x0, y0, x1, y1, [=](float px, float py) { return KvSdCircle(px, py, cx, cy, radius + 0.8f); },
                    KvRgb(0x050608, 0.9f));
  KvColour core = lit ? KvRgb(colour) : KvRgb(kLedOff);
  KvColour hot = lit ? KvMix(KvRgb(colour), KvRgb(0xffffff), 0.55f) : KvMix(KvRgb(kLedOff), KvRgb(0xffffff), 0.12f);
  canvas->FillShape(x0, y0, x1, y1, [=](float px, float py) { return KvSdCircle(px, py, cx, cy, radius); },
                    [=](float px, float py) {
                      // The hot spot sits 0.3 radius left of and 0.35 radius above the centre. The
                      // colour blends from hot there to core one radius away, and is clamped
                      // beyond that.
                      float d = std::hypot(px - (cx - radius * 0.3f), py - (cy - radius * 0.35f)) / radius;
                      return KvMix(hot, core, std::min(d, 1.0f));
                    });
}

// Labels always use the bold face; the regular face is not used here.
void KvDrawLabel(KvCanvas* canvas, const KvSkinFonts& fonts, const std::string& text, int x, int baseline,
                 uint32_t colour, KvAlign align, float sizePx, int tracking) {
  fonts.bold.Draw(canvas, text, sizePx, x, baseline, KvRgb(colour), align, tracking);
}
