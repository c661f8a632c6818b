/*
 * Converts between pixel coordinates and 0..1 fractions of the area inside a rect's margins. Init
 * must run first: until then margins is null and every conversion returns 0.
 */
#include "gui/CwPlotArea.h"

namespace {
constexpr CwPlotMargins kNoMargins{0, 0, 0, 0, 0};
}  // namespace

void CwPlotArea::Init(const CwPlotMargins* m, const CwRect* r) {
  margins = m ? m : &kNoMargins;
  rect = r ? *r : CwRect{0, 0, 0, 0};
  // Example: rect left 10, right 110 with margins 5 and 5 gives 90, so x 15 maps to 0 and x 105 to
  // 1.
  innerWidth = rect.right - margins->right - margins->left - rect.left;
  innerHeight = rect.bottom - margins->bottom - margins->top - rect.top;
}

float CwPlotArea::XToNorm(int x) const {
  if (!margins || innerWidth == 0) return 0.0f;
  return static_cast<float>(x - margins->left - rect.left) / static_cast<float>(innerWidth);
}

float CwPlotArea::YToNorm(int y) const {
  if (!margins || innerHeight == 0) return 0.0f;
  return static_cast<float>(y - margins->top - rect.top) / static_cast<float>(innerHeight);
}

float CwPlotArea::NormToX(float v) const {
  if (!margins) return 0.0f;
  return static_cast<float>(margins->left + rect.left) + static_cast<float>(innerWidth) * v;
}

float CwPlotArea::NormToY(float v) const {
  if (!margins) return 0.0f;
  return static_cast<float>(margins->top + rect.top) + static_cast<float>(innerHeight) * v;
}
