/*
 * Implements the follower declared in the header. Creation checks its arguments and starts with
 * coefficients of 1; the setters turn times in milliseconds into per-frame coefficients;
 * processing reduces the channels to one value per frame, moves a one-pole state toward it and
 * carries that state across calls.
 */
#include "effect/dsp/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

#include "common/util/VnAlloc.h"

namespace {

constexpr int kMaxChannels = 64;
// States below this are flushed to 0 so the decay never reaches denormals.
constexpr float kFlushBelow = 1e-16f;

// The fraction of the gap closed per frame, capped at 1. At 48000 Hz and 5 ms it is
// (1/48000)/0.005 = 1/240; any time up to one frame gives 1.
float Coefficient(float sampleRate, float ms) {
  const float frame = 1.0f / sampleRate;
  return frame / std::max(frame, ms / 1000.0f);
}

}  // namespace

EnvelopeFollower* NewEnvelopeFollower(int channels, float sampleRate) {
  if (channels < 0 || channels > kMaxChannels || !(sampleRate > 0.0f) || !std::isfinite(sampleRate))
    return nullptr;
  auto* f = static_cast<EnvelopeFollower*>(MemAlloc(static_cast<int>(sizeof(EnvelopeFollower))));
  if (!f) return nullptr;
  f->channels = channels;
  f->sampleRate = sampleRate;
  f->mode = kFollowMaxAbs;
  // One frame in milliseconds, which matches the coefficients of 1 set below.
  f->riseMs = f->fallMs = 1000.0f / sampleRate;
  f->riseCoef = f->fallCoef = 1.0f;
  f->state = 0.0f;
  return f;
}

void FreeEnvelopeFollower(EnvelopeFollower* follower) { MemFree(follower); }

void EnvelopeFollowerSetRiseTime(EnvelopeFollower* f, float ms) {
  f->riseMs = ms;
  f->riseCoef = Coefficient(f->sampleRate, ms);
}

void EnvelopeFollowerSetFallTime(EnvelopeFollower* f, float ms) {
  f->fallMs = ms;
  f->fallCoef = Coefficient(f->sampleRate, ms);
}

void EnvelopeFollowerSetMode(EnvelopeFollower* f, int mode) { f->mode = mode; }

void EnvelopeFollowerSetState(EnvelopeFollower* f, float state) { f->state = state; }

void EnvelopeFollowerProcess(EnvelopeFollower* f, const float* const* channels, float* out,
                             int frames) {
  const int mode = f->mode;
  if (mode != kFollowMaxAbs && mode != kFollowMeanSquare && mode != kFollowMaxPositive) return;
  const int count = f->channels;
  // With no channels the factor is 0, which avoids a division by zero; the mean square is then 0.
  const float perChannel = count > 0 ? 1.0f / static_cast<float>(count) : 0.0f;
  const float rise = f->riseCoef, fall = f->fallCoef;
  float state = f->state;
  for (int i = 0; i < frames; ++i) {
    // Starting at 0 keeps the max modes at 0 or above, so negative samples give 0 in the positive
    // mode.
    float v = 0.0f;
    if (mode == kFollowMeanSquare) {
      for (int ch = 0; ch < count; ++ch) v += channels[ch][i] * channels[ch][i];
      v *= perChannel;
    } else if (mode == kFollowMaxAbs) {
      for (int ch = 0; ch < count; ++ch) v = std::max(v, std::fabs(channels[ch][i]));
    } else {
      for (int ch = 0; ch < count; ++ch) v = std::max(v, channels[ch][i]);
    }
    // Rising uses the rise coefficient, otherwise the fall one. With state 0.5, input 1 and a
    // coefficient of 0.25, the state becomes 0.625.
    state += (v - state) * (state < v ? rise : fall);
    // Also catches a NaN or an infinity that turned into one, so neither outlives its input.
    if (!(state >= kFlushBelow)) state = 0.0f;
    out[i] = state;
  }
  f->state = state;
}
