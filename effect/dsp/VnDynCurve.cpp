#include "effect/dsp/VnDynCurve.h"

namespace {

struct KneeRow {
  const char* label;
  float widthDb;
};

constexpr KneeRow kKnees[kKneeCount] = {{"Soft", 12.0f}, {"Medium", 6.0f}, {"Hard", 0.0f}};

int ClampKnee(int index) { return index < 0 ? 0 : index >= kKneeCount ? kKneeCount - 1 : index; }

}  // namespace

float KneeDb(int kneeIndex) { return kKnees[ClampKnee(kneeIndex)].widthDb; }

const char* KneeLabel(int kneeIndex) { return kKnees[ClampKnee(kneeIndex)].label; }
