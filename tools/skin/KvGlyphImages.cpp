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

// Columns whose coverage reaches threshold somewhere, as [first, last]; false when there are none.
// Fitting a glyph counts its clear columns (kInk); a faint fringe beyond them may be cut.
constexpr float kInk = 0.15f;

bool InkColumns(const KvGlyphImage& g, int* first, int* last, float threshold = kInk) {
  *first = g.width;
  *last = -1;
  for (int x = 0; x < g.width; ++x)
    for (int y = 0; y < g.rows; ++y)
      if (g.coverage[static_cast<size_t>(y) * g.width + x] >= threshold) {
        *first = std::min(*first, x);
        *last = std::max(*last, x);
      }
  return *last >= *first;
}

// Sum of squared coverage: higher when the ink falls on whole pixel columns.
float Sharpness(const KvGlyphImage& g) {
  float sum = 0.0f;
  for (float c : g.coverage) sum += c * c;
  return sum;
}

// The glyph of code fitted into inkRoom columns: squeezed when too wide (a hyphen, which doubles
// as every read-out's minus sign, is stretched to the full room), and moved by the eighth of a pixel
// that puts its stems most squarely on pixel columns, so narrow letters keep full-strength stems.
KvGlyphImage CrispGlyph(const KvFont& font, int code, int inkRoom) {
  KvGlyphImage g = font.Glyph(static_cast<unsigned>(code), kGlyphSizePx);
  int first = 0, last = 0;
  if (!InkColumns(g, &first, &last)) return g;
  float xScale = 1.0f;
  int inkWidth = last - first + 1;
  if (inkWidth > inkRoom || (code == '-' && inkWidth < inkRoom))
    xScale = static_cast<float>(inkRoom) / static_cast<float>(inkWidth);
  KvGlyphImage best;
  int bestWidth = 0;
  float bestSharpness = -1.0f;
  for (float shift : {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}) {
    for (float squeeze : {1.0f, 0.9f, 0.8f}) {
      KvGlyphImage candidate = font.Glyph(static_cast<unsigned>(code), kGlyphSizePx, xScale * squeeze, shift);
      if (!InkColumns(candidate, &first, &last)) continue;
      int width = last - first + 1;
      // Fitting the room comes first, then sharpness; a squeeze is only a last resort.
      bool fits = width <= inkRoom, bestFits = bestWidth > 0 && bestWidth <= inkRoom;
      float sharpness = Sharpness(candidate);
      if (bestSharpness < 0.0f || (fits && !bestFits) || (fits == bestFits && sharpness > bestSharpness * 1.0001f)) {
        best = candidate;
        bestWidth = width;
        bestSharpness = sharpness;
      }
      if (fits) break;
    }
  }
  return best;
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
    KvGlyphImage g = CrispGlyph(fonts.regular, code, inkRoom);
    int first = 0, last = 0;
    if (InkColumns(g, &first, &last)) {
      int inkWidth = std::min(last - first + 1, inkRoom);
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
