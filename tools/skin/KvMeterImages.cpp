/*
 * Paints the lit meter strips: the output bar, graded from green through yellow to red by its dB
 * scale, and the dynamics meters, each in one flat colour chosen by file name. Vertical strips are
 * painted row by row from the bottom and horizontal ones column by column from the left. Each step
 * gets lamp shading across the bar and a marker placed by KvMarkerAt. A file that matches no entry
 * returns false, so the caller can try another painter.
 */
#include "tools/skin/KvMeterImages.h"

#include <cmath>
#include <string>

namespace {

// The output bar's scale: dB at positions 0, 1/7, ... 1.
constexpr float kOutputScaleDb[8] = {-96, -48, -24, -12, -6, -3, 0, 3};

// Piecewise linear over the eight scale points: position 0.5 gives scaled 3.5 and i 3, so -12 + 6
// * 0.5 = -9 dB; position 1 returns +3 without reading past the table.
float OutputDbAt(float position) {
  float scaled = position * 7.0f;
  int i = static_cast<int>(scaled);
  if (i >= 7) return kOutputScaleDb[7];
  float t = scaled - static_cast<float>(i);
  return kOutputScaleDb[i] + (kOutputScaleDb[i + 1] - kOutputScaleDb[i]) * t;
}

KvColour OutputColour(float db) {
  KvColour green = KvRgb(0x35d07f), yellow = KvRgb(0xf2d13c), red = KvRgb(0xff4a45);
  if (db >= 0.0f) return red;
  // From -6 to 0 dB the colour moves from yellow toward a 35% blend of yellow and red, then jumps
  // to pure red at 0.
  if (db >= -6.0f) return KvMix(yellow, KvMix(yellow, red, 0.35f), (db + 6.0f) / 6.0f);
  if (db >= -18.0f) return KvMix(green, yellow, (db + 18.0f) / 12.0f);
  return green;
}

// Light falls across a lamp segment: brightest in the middle, darker at the edges; every third
// row is a little darker so the bar reads as segments without gaps (a one-row peak line must
// always show).
KvColour Shade(KvColour base, float across, int step) {
  float edge = std::fabs(across - 0.5f) * 2.0f;  // 0 in the middle, 1 at the edges
  KvColour c = KvMix(KvMix(base, KvRgb(0xffffff), 0.18f), KvMix(base, KvRgb(0x000000), 0.35f), edge * edge);
  // step counts from the bottom or the left edge, the same rows the unlit track leaves out where
  // (bottom - 1 - y) % 3 == 2.
  if (step % 3 == 2) c = KvMix(c, KvRgb(0x000000), 0.38f);
  return c;
}

void PaintVertical(const KvSkinImage& image, KvCanvas* canvas, bool output, KvColour base) {
  for (int y = 0; y < image.height; ++y) {
    int fromBottom = image.height - 1 - y;
    KvColour colour = base;
    if (output)
      colour = OutputColour(OutputDbAt((static_cast<float>(fromBottom) + 0.5f) / static_cast<float>(image.height)));
    // The edge columns stay unpainted; across maps the inner columns 1..width-2 to roughly 0..1.
    for (int x = 1; x < image.width - 1; ++x) {
      float across = (static_cast<float>(x) - 0.5f) / static_cast<float>(image.width - 2);
      canvas->Put(x, y, Shade(colour, across, fromBottom));
    }
    KvMarkerPlace place = KvMarkerAt(image, fromBottom);
    canvas->Marker(place.x, place.y, image.id, place.index);
  }
}

void PaintHorizontal(const KvSkinImage& image, KvCanvas* canvas, KvColour base) {
  for (int x = 0; x < image.width; ++x) {
    for (int y = 1; y < image.height - 1; ++y) {
      float across = (static_cast<float>(y) - 0.5f) / static_cast<float>(image.height - 2);
      canvas->Put(x, y, Shade(base, across, x));
    }
    KvMarkerPlace place = KvMarkerAt(image, x);
    canvas->Marker(place.x, place.y, image.id, place.index);
  }
}

struct MeterLook {
  const char* file;
  uint32_t colour;
};

constexpr MeterLook kMeters[] = {
    {"Vornhelm_KV_dyndisplaymeter_darkgreen.png", 0x2a9a5c},
    {"Vornhelm_KV_dyndisplaymeter_brightgreen.png", 0x63f29f},
    {"Vornhelm_KV_dynmeter_darkgreen.png", 0x2a9a5c},
    {"Vornhelm_KV_dynmeter_brightgreen.png", 0x63f29f},
    {"Vornhelm_KV_dynmeter_darkblue.png", 0x2e6fd0},
    {"Vornhelm_KV_dynmeter_lightblue.png", 0x7fc4ff},
    {"Vornhelm_KV_dynmeter_darkorange.png", 0xc9631d},
    {"Vornhelm_KV_dynmeter_brightorange.png", 0xffa953},
};

}  // namespace

bool KvPaintMeterImage(const KvSkinImage& image, KvCanvas* canvas) {
  std::string file = image.file;
  if (file == "Vornhelm_QX_OUTPUTmeter.png") {
    PaintVertical(image, canvas, true, KvColour{});
    return true;
  }
  for (const MeterLook& look : kMeters)
    if (file == look.file) {
      // Images laid out as kKvColumns get the horizontal strip; every other layout gets a vertical
      // one.
      if (image.layout == kKvColumns)
        PaintHorizontal(image, canvas, KvRgb(look.colour));
      else
        PaintVertical(image, canvas, false, KvRgb(look.colour));
      return true;
    }
  return false;
}
