// Drawing pieces the generated images share: section cards, read-out wells, button faces,
// lamps and lettering, so every image has the same light, edges and type.
#pragma once

#include <cstdint>
#include <string>

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvEditorLayout.h"
#include "tools/skin/KvFont.h"

// The two faces of the skin's lettering.
struct KvSkinFonts {
  KvSkinFonts(const std::string& regularPath, const std::string& boldPath) : regular(regularPath), bold(boldPath) {}
  bool ok() const { return regular.ok() && bold.ok(); }
  KvFont regular;
  KvFont bold;
};

// A raised section card with a lit top edge.
void KvDrawCard(KvCanvas* canvas, KvRect r, float radius = 6.0f);
// A recessed dark well (displays, read-outs, meter tracks) with a lit lower lip.
void KvDrawWell(KvCanvas* canvas, KvRect r, float radius = 3.0f, uint32_t fill = 0);
// A button face filling [x0, x1) x [y0, y1): raised, or pressed in; tinted by accent when lit.
void KvDrawButtonFace(KvCanvas* canvas, int x0, int y0, int x1, int y1, bool pressed, bool lit, uint32_t accent,
                      float radius = 3.0f);
// A round lamp with a glow when lit.
void KvDrawLamp(KvCanvas* canvas, float cx, float cy, float radius, uint32_t colour, bool lit);
// Small capitals lettering: the skin's label style.
void KvDrawLabel(KvCanvas* canvas, const KvSkinFonts& fonts, const std::string& text, int x, int baseline,
                 uint32_t colour, KvAlign align = kKvCentre, float sizePx = 7.5f, int tracking = 1);
