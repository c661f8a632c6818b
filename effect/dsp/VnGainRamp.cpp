/*
 * Applies a gain to a block of channels, moving the gain linearly to a target over a set number of
 * samples. GainRampSetTarget computes a per-sample step and a count of samples left.
 * GainRampProcess spends as much of that count as the block allows, then holds the reached gain
 * for the rest of the block. A ramp therefore carries on across blocks until its count runs out.
 * At that point the gain is set exactly to the target.
 */
#include "effect/dsp/VnGainRamp.h"

#include "common/util/VnAlloc.h"

namespace {

void ScaleChannels(int channels, float gain, const float* const* in, float* const* out, int offset, int n) {
  for (int c = 0; c < channels; ++c) {
    const float* x = in[c] + offset;
    float* y = out[c] + offset;
    for (int i = 0; i < n; ++i) y[i] = x[i] * gain;
  }
}

}  // namespace

VnGainRamp* NewGainRamp(int channels) {
  auto* ramp = static_cast<VnGainRamp*>(MemAllocZeroed(sizeof(VnGainRamp)));
  if (!ramp) return nullptr;
  // The channel count is clamped to 0..8.
  ramp->channels = channels < 0 ? 0 : channels > 8 ? 8 : channels;
  ramp->gain = 1.0f;
  ramp->target = 1.0f;
  return ramp;
}

void FreeGainRamp(VnGainRamp* ramp) { MemFree(ramp); }

void GainRampSetLength(VnGainRamp* ramp, int samples) { ramp->length = samples < 0 ? 0 : samples; }

void GainRampSetTarget(VnGainRamp* ramp, float x) {
  if (ramp->length != 0 && x != ramp->gain) {
    ramp->remaining = ramp->length;
    // For example, gain 1, target 0 and length 4 give a step of -0.25. The samples are then scaled
    // by 1, 0.75, 0.5 and 0.25, after which the gain is set to 0.
    ramp->step = (x - ramp->gain) / static_cast<float>(ramp->length);
    ramp->target = x;
    return;
  }
  GainRampSetGain(ramp, x);
}

void GainRampSetGain(VnGainRamp* ramp, float x) {
  ramp->gain = x;
  ramp->target = x;
  ramp->remaining = 0;
}

void GainRampSet(VnGainRamp* ramp, float x, int smooth) {
  if (smooth)
    GainRampSetTarget(ramp, x);
  else
    GainRampSetGain(ramp, x);
}

void GainRampCrossfade(VnGainRamp* rising, VnGainRamp* falling, int smooth) {
  // The start values are forced first, so rising always begins at 0 and falling at 1, whatever
  // state either ramp was in.
  GainRampSetGain(rising, 0.0f);
  GainRampSet(rising, 1.0f, smooth);
  GainRampSetGain(falling, 1.0f);
  GainRampSet(falling, 0.0f, smooth);
}

void GainRampFinish(VnGainRamp* ramp) {
  if (ramp->remaining > 0) GainRampSetGain(ramp, ramp->target);
}

void GainRampProcess(VnGainRamp* ramp, const float* const* in, float* const* out, int samples) {
  if (samples <= 0) return;
  int done = 0;
  if (ramp->remaining > 0) {
    const int k = ramp->remaining < samples ? ramp->remaining : samples;
    const float step = ramp->step;
    float reached = ramp->gain;
    for (int c = 0; c < ramp->channels; ++c) {
      const float* x = in[c];
      float* y = out[c];
      // Each channel starts from the same stored gain, so every channel gets the identical gain
      // curve.
      float g = ramp->gain;
      for (int i = 0; i < k; ++i) {
        y[i] = x[i] * g;
        g += step;
      }
      reached = g;
    }
    if (ramp->channels == 0)
      for (int i = 0; i < k; ++i) reached += step;
    ramp->gain = reached;
    ramp->remaining -= k;
    // Setting the target exactly discards the rounding that builds up from repeated step
    // additions.
    if (ramp->remaining == 0) ramp->gain = ramp->target;
    done = k;
  }
  // The rest of the block, from offset done, runs at a constant gain.
  if (done < samples) ScaleChannels(ramp->channels, ramp->gain, in, out, done, samples - done);
}
