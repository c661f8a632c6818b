// A TrueType face rendered with FreeType for the generator's lettering and glyph strips.
// Glyphs are hinted lightly (vertical only) and set at whole-pixel positions, which keeps small
// lettering crisp and the output identical from run to run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/skin/KvCanvas.h"

// A rendered glyph: coverage 0..1 per pixel, placed relative to the pen position on the
// baseline (left and top as FreeType gives them, top counted upwards).
struct KvGlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int advance = 0;  // whole pixels
  std::vector<float> coverage;
};

enum KvAlign { kKvLeft, kKvCentre, kKvRight };

class KvFont {
 public:
  // Opens a font file; ok() is false when FreeType cannot read it.
  explicit KvFont(const std::string& path);
  ~KvFont();
  KvFont(const KvFont&) = delete;
  KvFont& operator=(const KvFont&) = delete;

  bool ok() const;

  // The glyph of character c at sizePx pixels per em, squeezed horizontally by xScale and moved
  // right by shiftX pixels (a fraction, to line stems up with pixel columns).
  KvGlyphImage Glyph(unsigned c, float sizePx, float xScale = 1.0f, float shiftX = 0.0f) const;

  // Width in pixels of text set with tracking extra pixels between letters.
  int TextWidth(const std::string& text, float sizePx, int tracking = 0) const;
  // Draws text with its baseline at y; x is the left edge, the centre or the right edge.
  void Draw(KvCanvas* canvas, const std::string& text, float sizePx, int x, int y, KvColour colour,
            KvAlign align = kKvLeft, int tracking = 0) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
