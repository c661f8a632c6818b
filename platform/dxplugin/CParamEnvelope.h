// The automation envelope of one parameter: segments ordered by start, each a jump, linear,
// square, inverse-square or sine curve from its start value to its end value. Segments keep
// the time format they were given in and are placed on samples with the current sample rate
// when asked, so a new rate moves reference-time envelopes with it.
//
// A jump holds the start value up to the segment's end and takes the end value there; the
// other curves run from start to end. After a segment and until the next one starts the end
// value holds; before the first segment the envelope says nothing.
#pragma once

#include <vector>

#include "platform/dxplugin/medparam.h"

class CParamEnvelope {
 public:
  // Curves other than a jump are followed in steps of this many samples.
  static constexpr LONGLONG kCurveStepSamples = 32;

  struct Segment {
    LONGLONG start;
    LONGLONG end;
    float valStart;
    float valEnd;
    MP_CURVE_TYPE curve;
    bool inSamples;  // times are sample positions, else reference time
  };

  // Replaces the segments that overlap the new one. Throws std::bad_alloc.
  void Add(const Segment& segment, double sampleRate);
  // Removes the segments that overlap [start, end] (sample positions).
  void Flush(LONGLONG start, LONGLONG end, double sampleRate);
  bool Empty() const { return segments_.empty(); }
  size_t Size() const { return segments_.size(); }

  // The value at a sample position; false before the first segment.
  bool ValueAt(LONGLONG position, double sampleRate, float* value) const;

  // Calls add(t) for every sample position t in [from, to) at which the value changes:
  // segment starts and ends, and the curve steps inside non-jump segments. In increasing order
  // per segment; positions of different segments may repeat.
  template <typename Add>
  void ForEachChangeTime(LONGLONG from, LONGLONG to, double sampleRate, Add add) const {
    for (const Segment& seg : segments_) {
      const LONGLONG s = ToSamples(seg.start, seg.inSamples, sampleRate);
      const LONGLONG e = ToSamples(seg.end, seg.inSamples, sampleRate);
      if (s >= to) break;
      if (e < from) continue;
      if (s >= from) add(s);
      if (seg.curve != MP_CURVE_JUMP) {
        LONGLONG t = s + kCurveStepSamples;
        if (t < from) t += ((from - t + kCurveStepSamples - 1) / kCurveStepSamples) * kCurveStepSamples;
        for (; t < e && t < to; t += kCurveStepSamples) add(t);
      }
      if (e >= from && e < to && e != s) add(e);
    }
  }

  // Reference time (100 ns) to a sample position, truncated, without overflow for any time a
  // stream can reach.
  static LONGLONG ToSamples(LONGLONG time, bool inSamples, double sampleRate);

 private:
  std::vector<Segment> segments_;
};

// The value of a curve at x in [0, 1] between a and b.
float EvaluateCurve(MP_CURVE_TYPE curve, float a, float b, double x);
