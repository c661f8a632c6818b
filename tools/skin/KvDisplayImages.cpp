#include "tools/skin/KvDisplayImages.h"

#include <cmath>
#include <string>

#include "tools/skin/KvSkinStyle.h"

using namespace kvstyle;

namespace {

// The label strip is copied opaquely into the EQ view at (2, 15); the plot's top edge lies at
// view row 19, so grid line j sits at strip row 4 + KvEqGridRow(j).
constexpr int kStripPlotTop = 4;
// A handle at 20 Hz (the plot's left edge, view x 23) is drawn from view x 17, strip column 15,
// on any row; the labels end left of it, so no handle hides a value.
constexpr int kStripLabelRight = 14;

void PaintAxisLabels(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  // Frames 0..2: EQ ranges +-24, +-12, +-6 dB; frames 3..5: analyser ranges 144, 96, 48 dB.
  static const int kRange[6] = {24, 12, 6, 144, 96, 48};
  for (int f = 0; f < image.frames; ++f) {
    int top = f * image.frameHeight;
    canvas->FillRect(0, top, image.width, top + image.frameHeight, KvRgb(kWell));
    bool analyser = f >= 3;
    for (int j = 0; j <= 8; j += 2) {
      int value = analyser ? kRange[f] * j / 8 : kRange[f] - kRange[f] * j / 4;
      std::string text = std::to_string(value);
      if (!analyser && value > 0) text = "+" + text;
      float row = static_cast<float>(kStripPlotTop) + KvEqGridRow(j);
      int baseline = top + static_cast<int>(std::lround(std::fmin(std::fmax(row + 3.0f, 7.0f), 181.0f)));
      fonts.regular.Draw(canvas, text, 7.0f, kStripLabelRight, baseline, KvRgb(analyser ? 0x7aa9d4 : kScaleText),
                         kKvRight);
    }
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

// A handle frame: a ring of the band's colour around a dark disc with the band's name, or,
// selected, a disc of that colour with a light ring.
void PaintHandle(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas, const std::string& name,
                 uint32_t colour, float cx, float cy) {
  for (int f = 0; f < image.frames; ++f) {
    int top = f * image.frameHeight;
    bool selected = f == 1;
    float y = static_cast<float>(top) + cy;
    canvas->FillShape(0, top, 16, top + 16, [=](float px, float py) { return KvSdCircle(px, py, cx, y + 0.8f, 6.4f); },
                      KvRgb(0x000000, 0.45f));
    if (selected) {
      canvas->FillShape(0, top, 16, top + 16, [=](float px, float py) { return KvSdCircle(px, py, cx, y, 6.5f); },
                        KvRgb(0xf4f7fa));
      canvas->FillShape(0, top, 16, top + 16, [=](float px, float py) { return KvSdCircle(px, py, cx, y, 5.3f); },
                        KvRgb(colour));
    } else {
      canvas->FillShape(0, top, 16, top + 16, [=](float px, float py) { return KvSdCircle(px, py, cx, y, 6.0f); },
                        KvRgb(colour));
      canvas->FillShape(0, top, 16, top + 16, [=](float px, float py) { return KvSdCircle(px, py, cx, y, 4.6f); },
                        KvRgb(0x0d1014, 0.92f));
    }
    float size = name.size() > 1 ? 6.0f : 7.5f;
    int baseline = static_cast<int>(std::lround(y + size * 0.37f));
    fonts.bold.Draw(canvas, name, size, static_cast<int>(std::lround(cx)), baseline,
                    selected ? KvRgb(0x0a0c0f) : KvRgb(colour), kKvCentre, name.size() > 1 ? -1 : 0);
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

// The threshold handle of the dynamics plot: a triangle pointing up at the plot from its bottom edge.
void PaintTriangle(const KvSkinImage& image, KvCanvas* canvas, uint32_t colour) {
  for (int f = 0; f < image.frames; ++f) {
    int top = f * image.frameHeight;
    float t = static_cast<float>(top);
    KvColour fill = f == 1 ? KvMix(KvRgb(colour), KvRgb(0xffffff), 0.3f) : KvRgb(colour);
    std::vector<float> outer = {8.5f, t + 1.0f, 15.0f, t + 12.0f, 2.0f, t + 12.0f};
    std::vector<float> inner = {8.5f, t + 3.0f, 13.2f, t + 11.0f, 3.8f, t + 11.0f};
    canvas->FillShape(0, top, 16, top + 16, [&](float px, float py) { return KvSdPolygon(px, py, outer); }, KvRgb(0xeef2f6));
    canvas->FillShape(0, top, 16, top + 16, [&](float px, float py) { return KvSdPolygon(px, py, inner); }, fill);
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

}  // namespace

float KvEqGridRow(int j) { return 175.0f * static_cast<float>(j) / 8.0f; }

bool KvPaintDisplayImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  std::string file = image.file;
  if (file == "Vornhelm_KV_altLabels_EQ-RTA.png") {
    PaintAxisLabels(image, fonts, canvas);
    return true;
  }
  if (file == "Vornhelm_STANDARDS_displaytriangle_darkblue.png") {
    PaintTriangle(image, canvas, 0x2f73d8);
    return true;
  }
  if (file == "Vornhelm_STANDARDS_displaytriangle_brightorange.png") {
    PaintTriangle(image, canvas, 0xffa046);
    return true;
  }
  const std::string prefix = "Vornhelm_displayhandle_";
  if (file.rfind(prefix, 0) != 0) return false;
  std::string name = file.substr(prefix.size(), file.size() - prefix.size() - 4);
  // The EQ view centres a handle frame two pixels right of and one below its point; the dynamics
  // plot centres it exactly. Handles 02 and 06 serve both, so they split the difference.
  float cx = 6.5f, cy = 7.5f;
  if (name == "02" || name == "06") {
    cx = 7.5f;
    cy = 8.0f;
  }
  if (name == "HP" || name == "LP") {
    PaintHandle(image, fonts, canvas, name, kBandLimit, cx, cy);
  } else {
    int band = std::stoi(name) - 1;
    PaintHandle(image, fonts, canvas, std::to_string(band + 1), kBand[band], cx, cy);
  }
  return true;
}
