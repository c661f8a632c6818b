#include "effect/dsp/VnDynCurve.h"

#include <cmath>

#include "common/util/VnAlloc.h"

namespace {

struct KneeRow {
  const char* label;
  float widthDb;
};

constexpr KneeRow kKnees[kKneeCount] = {{"Soft", 12.0f}, {"Medium", 6.0f}, {"Hard", 0.0f}};

int ClampKnee(int index) { return index < 0 ? 0 : index >= kKneeCount ? kKneeCount - 1 : index; }

// Below this the two segments count as parallel and the knee collapses to the corner.
constexpr float kParallelDet = 1e-6f;

// Returned below the threshold when the lower segment is vertical (slope 0: a gate that shuts).
constexpr float kClosedOutputDb = -96.0f;

}  // namespace

float KneeDb(int kneeIndex) { return kKnees[ClampKnee(kneeIndex)].widthDb; }

const char* KneeLabel(int kneeIndex) { return kKnees[ClampKnee(kneeIndex)].label; }

void DynCurveBuild(const VnDynCurveParams* params, VnDynCurve* curve) {
  const float slope = params->slope;
  const bool compressor = slope > 1.0f;
  const float diag = static_cast<float>(1.0 / std::sqrt(2.0));

  // Direction of the sloped segment: one dB in, 1/slope dB out.
  float vx = 1.0f;
  float vy = 1.0f / slope;
  if (slope == 0.0f || !std::isfinite(vy)) {
    vx = 0.0f;
    vy = 1.0f;
  }
  const float length = std::sqrt(vx * vx + vy * vy);
  if (length > 0.0f) {
    vx /= length;
    vy /= length;
  }

  if (compressor) {
    curve->lowDirX = diag;
    curve->lowDirY = diag;
    curve->highDirX = vx;
    curve->highDirY = vy;
  } else {
    curve->lowDirX = vx;
    curve->lowDirY = vy;
    curve->highDirX = diag;
    curve->highDirY = diag;
  }
  const float nLowX = curve->lowDirY, nLowY = -curve->lowDirX;
  const float nHighX = curve->highDirY, nHighY = -curve->highDirX;

  const float makeup =
      (compressor && params->autoMakeup) ? (1.0f / slope - 1.0f) * params->threshold : 0.0f;
  curve->kneeX = params->threshold;
  curve->kneeY = params->threshold + makeup + params->outputOffset;

  const float knee = params->kneeDb;
  float ax = curve->kneeX - knee * curve->lowDirX;
  float ay = curve->kneeY - knee * curve->lowDirY;
  float bx = curve->kneeX + knee * curve->highDirX;
  float by = curve->kneeY + knee * curve->highDirY;

  const float det = nHighX * nLowY - nHighY * nLowX;
  if (std::fabs(det) < kParallelDet) {
    // One straight line through the corner: no arc to evaluate.
    ax = bx = curve->kneeX;
    ay = by = curve->kneeY;
    curve->centreX = curve->kneeX;
    curve->centreY = curve->kneeY;
    curve->radius = 0.0f;
  } else {
    const float t = (nHighX * (by - ay) - nHighY * (bx - ax)) / det;
    curve->centreX = ax + t * nLowX;
    curve->centreY = ay + t * nLowY;
    const float dx = ax - curve->centreX, dy = ay - curve->centreY;
    curve->radius = std::sqrt(dx * dx + dy * dy);
  }
  curve->arcStartX = ax;
  curve->arcStartY = ay;
  curve->arcEndX = bx;
  curve->arcEndY = by;
}

float DynCurveEval(const VnDynCurve* c, float x) {
  if (x < c->arcStartX) {
    if (c->lowDirX == 0.0f) return kClosedOutputDb;
    return (x - c->arcStartX) * c->lowDirY / c->lowDirX + c->arcStartY;
  }
  if (x >= c->arcEndX) return (x - c->arcEndX) * c->highDirY / c->highDirX + c->arcEndY;

  // The upper half of the circle, y = centreY + sqrt(r^2 - (x - centreX)^2), taken as the rise
  // from the arc start. Near-parallel segments give radii of 1e5 dB and more, where adding
  // the square root to the centre loses every digit of the knee; the difference of squares
  // (dA^2 - d^2) = (dA - d)(dA + d) keeps them.
  const float r = c->radius;
  const float dA = c->arcStartX - c->centreX;
  const float d = x - c->centreX;
  const float sA = std::sqrt(std::fmax(0.0f, (r - dA) * (r + dA)));
  const float s = std::sqrt(std::fmax(0.0f, (r - d) * (r + d)));
  const float sum = s + sA;
  if (!(sum > 0.0f)) return c->arcStartY;
  return c->arcStartY + (c->arcStartX - x) * (dA + d) / sum;
}

void DynCurveEvalArray(const VnDynCurve* curve, float* levels, int count) {
  if (!curve || !levels) return;
  for (int i = 0; i < count; ++i) levels[i] = DynCurveEval(curve, levels[i]);
}

int CreateDynCurve(const VnDynCurveSpec* spec, VnDynCurve** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!spec) return 0;
  auto* curve = static_cast<VnDynCurve*>(MemAllocZeroed(static_cast<int>(sizeof(VnDynCurve))));
  if (!curve) return 0;
  const VnDynCurveParams params{0, spec->slope, spec->threshold, spec->gain,
                                KneeDb(spec->kneeIndex)};
  DynCurveBuild(&params, curve);
  *out = curve;
  return 1;
}

void ApplyDynCurve(const VnDynCurve* curve, float* levels, int count) {
  DynCurveEvalArray(curve, levels, count);
}

void FreeDynCurve(VnDynCurve* curve) { MemFree(curve); }
