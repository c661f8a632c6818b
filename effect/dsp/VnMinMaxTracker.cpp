/*
 * Each update folds its batch into a local minimum and maximum and stores them back through
 * relaxed atomic_ref accesses, so the editor's read never sees a torn value. A read copies both,
 * then resets them to the start values; count alone decides whether anything arrived.
 */
#include "effect/dsp/VnMinMaxTracker.h"

#include <atomic>

namespace {

// Any value below it replaces it on the first update; the maximum starts at 0, so negative values
// never raise it.
constexpr float kStartMin = 1e10f;

template <typename T>
T Load(T& v) {
  return std::atomic_ref<T>(v).load(std::memory_order_relaxed);
}
template <typename T>
void Store(T& v, T x) {
  std::atomic_ref<T>(v).store(x, std::memory_order_relaxed);
}

}  // namespace

void MinMaxReset(VnMinMaxTracker* tracker) {
  Store(tracker->minValue, kStartMin);
  Store(tracker->maxValue, 0.0f);
  Store(tracker->count, 0u);
}

void MinMaxUpdate(VnMinMaxTracker* tracker, const float* values, int n) {
  if (n <= 0) return;
  float lo = Load(tracker->minValue), hi = Load(tracker->maxValue);
  for (int i = 0; i < n; ++i) {
    const float v = values[i];
    if (hi < v) hi = v;
    if (lo > v) lo = v;
  }
  Store(tracker->minValue, lo);
  Store(tracker->maxValue, hi);
  std::atomic_ref<unsigned>(tracker->count).fetch_add(static_cast<unsigned>(n), std::memory_order_relaxed);
}

int MinMaxRead(VnMinMaxTracker* tracker, float* minimum, float* maximum) {
  if (Load(tracker->count) == 0) return 0;
  *minimum = Load(tracker->minValue);
  *maximum = Load(tracker->maxValue);
  MinMaxReset(tracker);
  return 1;
}
