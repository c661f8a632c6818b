#include "tools/skin/KvGlyphImages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tools/skin/KvSkinStyle.h"

using namespace kvstyle;

namespace {

// Display glyphs: 7-pixel capitals with the baseline under row 8 of the 11-row strip, so row 0
// (where the markers sit) stays clear of ink.
constexpr float kGlyphSizePx = 9.4f;
constexpr int kBaselineRow = 9;

enum FontStyle { kPlain, kNegative };

float Weight(float coverage) { return std::pow(coverage, 0.8f); }

// Columns that hold ink, as [first, last]; false when the glyph is empty.
bool InkColumns(const KvGlyphImage& g, int* first, int* last) {
  *first = g.width;
  *last = -1;
  for (int x = 0; x < g.width; ++x)
    for (int y = 0; y < g.rows; ++y)
      if (g.coverage[static_cast<size_t>(y) * g.width + x] > 0.02f) {
        *first = std::min(*first, x);
        *last = std::max(*last, x);
      }
  return *last >= *first;
}

void PaintFontStrip(const KvSkinImage& image, const KvSkinFonts& fonts, FontStyle style, uint32_t colour,
                    KvCanvas* canvas) {
  for (int k = 0; k < image.frames; ++k) {
    int code = kCwFirstGlyph + k;
    int width = kCwDisplayFontWidths.widths[k];
    int x0 = KvGlyphX(code);
    // The glyph's last column stays empty: text advances by width - 1, so the next glyph's first
    // column lands on it. The column before it keeps letters apart.
    int inkRoom = std::max(width - 2, 1);
    if (style == kNegative) canvas->FillRect(x0, 0, x0 + width - 1, image.height, KvRgb(kSelection));
    KvGlyphImage g = fonts.regular.Glyph(static_cast<unsigned>(code), kGlyphSizePx);
    int first = 0, last = 0;
    if (InkColumns(g, &first, &last)) {
      int inkWidth = last - first + 1;
      // A hyphen doubles as the minus sign of every read-out: it spans its cell like a digit does.
      if (code == '-' && inkWidth < inkRoom) {
        g = fonts.regular.Glyph(static_cast<unsigned>(code), kGlyphSizePx,
                                static_cast<float>(inkRoom) / static_cast<float>(inkWidth));
        InkColumns(g, &first, &last);
        inkWidth = std::min(last - first + 1, inkRoom);
      } else if (inkWidth > inkRoom) {
        // Too wide for its cell: squeeze it horizontally and measure again.
        g = fonts.regular.Glyph(static_cast<unsigned>(code), kGlyphSizePx,
                                static_cast<float>(inkRoom) / static_cast<float>(inkWidth));
        InkColumns(g, &first, &last);
        inkWidth = std::min(last - first + 1, inkRoom);
      }
      int offset = x0 + (inkRoom - inkWidth) / 2 - first;
      for (int gy = 0; gy < g.rows; ++gy)
        for (int gx = first; gx < first + inkWidth; ++gx) {
          int y = kBaselineRow - g.top + gy;
          if (y < 0 || y >= image.height) continue;
          float cov = Weight(g.coverage[static_cast<size_t>(gy) * g.width + gx]);
          if (cov <= 0.0f) continue;
          if (style == kNegative)
            canvas->Blend(offset + gx, y, KvRgb(kSelectionText), cov);
          else
            canvas->Blend(offset + gx, y, KvRgb(colour), cov);
        }
    }
    canvas->Marker(x0, 0, image.id, code);
  }
}

// The EQ shape of a glyph code as a level 0..1 over t = 0..1 (low to high frequency).
float ShapeLevel(int code, float t) {
  auto bell = [](float t, float centre, float width) { return std::exp(-((t - centre) / width) * ((t - centre) / width)); };
  auto step = [](float t, float from, float to) {
    float s = std::fmin(std::fmax((t - from) / (to - from), 0.0f), 1.0f);
    return s * s * (3.0f - 2.0f * s);
  };
  auto lowShelf = [&](float t) { return 0.3f + 0.45f * (1.0f - step(t, 0.3f, 0.7f)); };
  switch (code) {
    case 1: return 0.75f / (1.0f + std::pow(t / 0.6f, 6.0f));
    case 2: return 0.75f / (1.0f + std::pow((1.0f - t) / 0.6f, 6.0f));
    case 3: return 0.85f * bell(t, 0.5f, 0.16f);
    case 4: return 0.7f * (1.0f - bell(t, 0.5f, 0.07f));
    case 5: return 0.4f + 0.45f * bell(t, 0.5f, 0.15f);
    case 6: return lowShelf(t);
    case 7: return lowShelf(t) - 0.14f * bell(t, 0.74f, 0.1f);
    case 8: return lowShelf(1.0f - t);
    case 9: return lowShelf(1.0f - t) - 0.14f * bell(1.0f - t, 0.74f, 0.1f);
    case 12: return lowShelf(t) + 0.16f * bell(t, 0.2f, 0.08f) - 0.1f * bell(t, 0.8f, 0.08f);
    case 13: return lowShelf(1.0f - t) + 0.16f * bell(1.0f - t, 0.2f, 0.08f) - 0.1f * bell(1.0f - t, 0.8f, 0.08f);
    default: return -1.0f;
  }
}

// Draws the shape of code as a line inside [x0, x1] x [top, bottom].
void PaintShape(KvCanvas* canvas, int code, float x0, float x1, float top, float bottom, KvColour colour, float halfWidth) {
  if (ShapeLevel(code, 0.5f) < 0.0f) return;
  std::vector<float> line;
  constexpr int kPoints = 48;
  for (int i = 0; i <= kPoints; ++i) {
    float t = static_cast<float>(i) / kPoints;
    line.push_back(x0 + (x1 - x0) * t);
    line.push_back(bottom - (bottom - top) * ShapeLevel(code, t));
  }
  canvas->FillShape(static_cast<int>(x0) - 2, static_cast<int>(top) - 2, static_cast<int>(x1) + 3, static_cast<int>(bottom) + 3,
                    [&](float px, float py) { return KvSdPolyline(px, py, line, halfWidth); }, colour);
}

void PaintShapeStrip(const KvSkinImage& image, KvCanvas* canvas) {
  for (int k = 0; k < image.frames; ++k) {
    int code = k + 1;
    float x0 = static_cast<float>(k * kCwEqShapesCell);
    // Ink stays inside the first 12 columns: the glyph advances by cell - 1.
    PaintShape(canvas, code, x0 + 1.0f, x0 + 11.0f, 2.5f, 9.5f, KvRgb(kFontBlue), 0.6f);
    KvMarkerPlace place = KvMarkerAt(image, k);
    canvas->Marker(place.x, place.y, image.id, place.index);
  }
}

// Glyph codes of the EQ types 0..10 (the order of the type menu's marks).
constexpr int kTypeGlyph[11] = {5, 6, 8, 7, 9, 1, 2, 4, 3, 12, 13};

void PaintTypeMark(const KvSkinImage& image, KvCanvas* canvas) {
  int type = image.id - 7;
  canvas->FillShape(0, 0, 13, 13, [](float px, float py) { return KvSdRoundRect(px, py, 0.0f, 0.0f, 13.0f, 13.0f, 2.5f); },
                    KvRgb(kFaceBorder));
  canvas->FillShape(0, 0, 13, 13, [](float px, float py) { return KvSdRoundRect(px, py, 1.0f, 1.0f, 12.0f, 12.0f, 2.0f); },
                    KvRgb(0x1e2229));
  PaintShape(canvas, kTypeGlyph[type], 2.0f, 11.0f, 3.0f, 10.0f, KvRgb(kAccentEq), 0.65f);
  canvas->Marker(image.markerX, image.markerY, image.id, 0);
}

void PaintBandMark(const KvSkinImage& image, KvCanvas* canvas) {
  int band = image.id - 67;
  canvas->FillShape(0, 0, 13, 13, [](float px, float py) { return KvSdCircle(px, py, 6.5f, 6.5f, 6.0f); }, KvRgb(0x08090b));
  canvas->FillShape(0, 0, 13, 13, [](float px, float py) { return KvSdCircle(px, py, 6.5f, 6.5f, 5.0f); },
                    [band](float px, float py) {
                      float t = std::fmin(std::hypot(px - 5.0f, py - 4.5f) / 6.0f, 1.0f);
                      return KvMix(KvMix(KvRgb(kBand[band]), KvRgb(0xffffff), 0.35f), KvRgb(kBand[band]), t);
                    });
  canvas->Marker(image.markerX, image.markerY, image.id, 0);
}

}  // namespace

bool KvPaintGlyphImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  std::string file = image.file;
  if (file == "Vornhelm_STANDARDS_displayfont_blue.png") {
    PaintFontStrip(image, fonts, kPlain, kFontBlue, canvas);
  } else if (file == "Vornhelm_STANDARDS_displayfont_blueneg.png") {
    PaintFontStrip(image, fonts, kNegative, kFontBlue, canvas);
  } else if (file == "Vornhelm_STANDARDS_displayfont_red.png") {
    PaintFontStrip(image, fonts, kPlain, kFontRed, canvas);
  } else if (file == "Vornhelm_fontstrip_EQshapes.png") {
    PaintShapeStrip(image, canvas);
  } else if (image.id >= 7 && image.id <= 17) {
    PaintTypeMark(image, canvas);
  } else if (image.id >= 67 && image.id <= 76) {
    PaintBandMark(image, canvas);
  } else {
    return false;
  }
  return true;
}
