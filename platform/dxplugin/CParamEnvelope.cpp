/*
 * Evaluates envelope curves and keeps each envelope's segments ordered by start sample, converting
 * stored times to samples with the rate passed to each call instead of caching them.
 */
#include "platform/dxplugin/CParamEnvelope.h"

#include <algorithm>
#include <cmath>

float EvaluateCurve(MP_CURVE_TYPE curve, float a, float b, double x) {
  double shape = x;
  switch (curve) {
    // A jump stays at a until x reaches 1; at x = 0.5 linear gives 0.5, square 0.25, inverse
    // square 0.75 and sine 0.5, and an unlisted curve stays linear.
    case MP_CURVE_JUMP: shape = x < 1.0 ? 0.0 : 1.0; break;
    case MP_CURVE_LINEAR: shape = x; break;
    case MP_CURVE_SQUARE: shape = x * x; break;
    case MP_CURVE_INVSQUARE: shape = 1.0 - (1.0 - x) * (1.0 - x); break;
    case MP_CURVE_SINE: shape = (1.0 - std::cos(M_PI * x)) / 2.0; break;
  }
  return static_cast<float>(a + (static_cast<double>(b) - a) * shape);
}

LONGLONG CParamEnvelope::ToSamples(LONGLONG time, bool inSamples, double sampleRate) {
  if (inSamples) return time;
  const auto rate = static_cast<LONGLONG>(sampleRate);
  // Whole seconds and the rest apart, so the product stays in range.
  const LONGLONG seconds = time / kUnitsPerSecond;
  const LONGLONG rest = time % kUnitsPerSecond;
  return seconds * rate + rest * rate / kUnitsPerSecond;
}

void CParamEnvelope::Add(const Segment& segment, double sampleRate) {
  const LONGLONG s = ToSamples(segment.start, segment.inSamples, sampleRate);
  const LONGLONG e = ToSamples(segment.end, segment.inSamples, sampleRate);
  std::vector<Segment> kept;
  kept.reserve(segments_.size() + 1);
  for (const Segment& old : segments_) {
    const LONGLONG os = ToSamples(old.start, old.inSamples, sampleRate);
    const LONGLONG oe = ToSamples(old.end, old.inSamples, sampleRate);
    // Ends are inclusive, so an old segment that only touches the new one at an end is replaced
    // too.
    if (oe < s || os > e) kept.push_back(old);
  }
  // upper_bound places the new segment after any kept one with the same start.
  auto at = std::upper_bound(kept.begin(), kept.end(), s, [&](LONGLONG value, const Segment& seg) {
    return value < ToSamples(seg.start, seg.inSamples, sampleRate);
  });
  kept.insert(at, segment);
  // The swap commits only after every allocation succeeded, so a throw leaves the envelope
  // unchanged.
  segments_.swap(kept);
}

void CParamEnvelope::Flush(LONGLONG start, LONGLONG end, double sampleRate) {
  std::erase_if(segments_, [&](const Segment& seg) {
    return ToSamples(seg.end, seg.inSamples, sampleRate) >= start &&
           ToSamples(seg.start, seg.inSamples, sampleRate) <= end;
  });
}

bool CParamEnvelope::ValueAt(LONGLONG position, double sampleRate, float* value) const {
  const Segment* current = nullptr;
  for (const Segment& seg : segments_) {
    // Segments are ordered, so the last one starting at or before the position is the current one.
    if (ToSamples(seg.start, seg.inSamples, sampleRate) > position) break;
    current = &seg;
  }
  if (!current) return false;
  const LONGLONG s = ToSamples(current->start, current->inSamples, sampleRate);
  const LONGLONG e = ToSamples(current->end, current->inSamples, sampleRate);
  // A zero-length segment lands here as well, so e - s is never zero below; linear 0 to 1 over
  // samples 100 to 200 gives 0.5 at 150.
  if (position >= e) {
    *value = current->valEnd;
  } else {
    *value = EvaluateCurve(current->curve, current->valStart, current->valEnd,
                           static_cast<double>(position - s) / static_cast<double>(e - s));
  }
  return true;
}
