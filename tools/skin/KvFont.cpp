/*
 * Wraps a FreeType library and face behind KvFont's Impl and renders one glyph at a time into a
 * grid of 0..1 coverage, which TextWidth and Draw both build on. Glyph sets the size, a horizontal
 * scale and a sub-pixel shift on the shared face before each load, so every call replaces the
 * transform the previous call left. Draw measures the whole text first to place the pen for the
 * chosen alignment, then blends each glyph's weighted coverage onto the canvas.
 */
#include "tools/skin/KvFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace {

// Light text on a dark ground looks thin with linear coverage; a mild curve gives it the
// weight it has on screen in native applications.
float Weight(float coverage) { return std::pow(coverage, 0.8f); }

}  // namespace

struct KvFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// If library setup fails, the face is never opened, so ok() reports false and the destructor
// releases nothing.
KvFont::KvFont(const std::string& path) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    return;
  }
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) impl_->face = nullptr;
}

KvFont::~KvFont() {
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool KvFont::ok() const { return impl_->face != nullptr; }

KvGlyphImage KvFont::Glyph(unsigned c, float sizePx, float xScale, float shiftX) const {
  KvGlyphImage out;
  FT_Face face = impl_->face;
  if (!face) return out;
  // Sizes are 26.6 fixed point at 72 dpi, so points equal pixels; 9.4 px becomes lround(601.6) =
  // 602.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(sizePx * 64.0f)), 72, 72);
  // The matrix is 16.16 fixed point: xScale 0.9 gives 58982, and the vertical scale stays at one.
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(xScale * 65536.0f)), 0, 0, 0x10000};
  FT_Vector delta{static_cast<FT_Pos>(std::lround(shiftX * 64.0f)), 0};
  FT_Set_Transform(face, &matrix, &delta);
  if (FT_Load_Char(face, c, FT_LOAD_TARGET_LIGHT) != 0) return out;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return out;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  // The advance is 26.6; adding 32 before the shift rounds to the nearest pixel, e.g. 600 (9.375
  // px) gives 9.
  out.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
  // Rows are read by pitch, because a bitmap row may hold more bytes than its width.
  for (int y = 0; y < out.rows; ++y)
    for (int x = 0; x < out.width; ++x)
      out.coverage[static_cast<size_t>(y) * out.width + x] =
          static_cast<float>(bitmap.buffer[y * bitmap.pitch + x]) / 255.0f;
  return out;
}

int KvFont::TextWidth(const std::string& text, float sizePx, int tracking) const {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes are taken unsigned so characters above 127 are not passed as negative codes; each
    // glyph is rendered just to read its advance.
    width += Glyph(static_cast<unsigned char>(text[i]), sizePx).advance;
    if (i + 1 < text.size()) width += tracking;
  }
  return width;
}

void KvFont::Draw(KvCanvas* canvas, const std::string& text, float sizePx, int x, int y, KvColour colour,
                  KvAlign align, int tracking) const {
  int width = TextWidth(text, sizePx, tracking);
  // Centring subtracts half the width rounded toward zero: text 9 pixels wide at x 100 starts at
  // 96.
  int pen = align == kKvLeft ? x : (align == kKvCentre ? x - width / 2 : x - width);
  for (char ch : text) {
    KvGlyphImage g = Glyph(static_cast<unsigned char>(ch), sizePx);
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        float cov = g.coverage[static_cast<size_t>(gy) * g.width + gx];
        // g.top counts upward from the baseline, so the glyph's first row lands g.top rows above
        // y.
        if (cov > 0.0f) canvas->Blend(pen + g.left + gx, y - g.top + gy, colour, Weight(cov));
      }
    pen += g.advance + tracking;
  }
}
