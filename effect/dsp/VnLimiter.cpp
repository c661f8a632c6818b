#include "effect/dsp/VnLimiter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxDecibels.h"

namespace {

constexpr double kSegmentMs = 1.5;
// Segments longer than this would only come from absurd rates; it bounds the allocation.
constexpr int kMaxSegLen = 1 << 16;
constexpr float kMinReleaseMs = 3.0f;
// The raised cosine uses this value of pi.
constexpr double kWindowPi = 3.1415926536;

int SegmentFrames(float sampleRate) {
  double frames = static_cast<double>(sampleRate) * kSegmentMs / 1000.0;
  // Below 667 Hz the segment would be empty and processing could never advance.
  if (!(frames >= 1.0)) return 1;
  if (frames >= kMaxSegLen) return kMaxSegLen;
  return static_cast<int>(frames);
}

void UpdateRelGain(VnLimiter* lim) {
  lim->relGain = lim->ceilingLin / lim->thresholdLin;
  if (lim->state == kLimiterIdle) {
    lim->gain = lim->relGain;
    lim->gainTarget = lim->relGain;
  }
}

// The decision taken once per segment, from the peak of the segment that has just come in
// (it is played two segments later).
void SegmentBoundary(VnLimiter* lim) {
  const float c = lim->releaseCoef;
  lim->gain = lim->gainTarget;
  if (lim->state == kLimiterAttack)
    lim->state = kLimiterHold;
  else if (lim->state == kLimiterHold)
    lim->state = kLimiterRelease;

  switch (lim->state) {
    case kLimiterIdle:
      lim->env = lim->gain;
      break;
    case kLimiterHold:
      lim->gainStart = lim->gain;
      lim->env = c * lim->gain + (1.0f - c) * lim->relGain;
      break;
    case kLimiterRelease:
      lim->gainStart = lim->gain;
      lim->gainTarget = lim->env;
      lim->step = (lim->gainTarget - lim->gain) / static_cast<float>(lim->segLen);
      lim->env = c * lim->env + (1.0f - c) * lim->relGain;
      break;
    default:  // kLimiterAttack has just become a hold
      break;
  }

  if (lim->env * lim->segPeak > lim->ceilingLin) {
    lim->state = kLimiterAttack;
    lim->gainStart = lim->gain;
    lim->gainTarget = std::min(lim->gain, lim->ceilingLin / lim->segPeak);
    lim->env = lim->gainTarget;
  }

  lim->segPeak = 0.0f;
  lim->half = 1 - lim->half;
  lim->pos = 0;
}

// A non-finite input sample enters the delay as 0: it could never be brought under the
// ceiling, and an infinite peak would hold the gain at 0 for a whole release.
inline float Finite(float x) { return std::fabs(x) <= FLT_MAX ? x : 0.0f; }

}  // namespace

VnLimiter* LimiterCreate(float sampleRate, int channels) {
  if (channels < 1 || channels > kLimiterMaxChannels) return nullptr;
  void* mem = MemAlloc(static_cast<int>(sizeof(VnLimiter)));
  if (!mem) return nullptr;
  MemZero(mem, sizeof(VnLimiter));
  VnLimiter* lim = new (mem) VnLimiter{};
  lim->sampleRate = sampleRate;
  lim->channels = channels;
  lim->segLen = SegmentFrames(sampleRate);

  // One zeroed block: two delay sets, the in-place copies and the window.
  const long long floats = static_cast<long long>(lim->segLen) * (3 * channels + 1);
  const long long bytes = floats * static_cast<long long>(sizeof(float));
  float* block = bytes <= 0x7fffffff ? static_cast<float*>(MemAllocZeroed(static_cast<int>(bytes)))
                                     : nullptr;
  if (!block) {
    lim->~VnLimiter();
    MemFree(mem);
    return nullptr;
  }
  float* p = block;
  for (int h = 0; h < 2; ++h)
    for (int c = 0; c < channels; ++c, p += lim->segLen) lim->delay[h][c] = p;
  for (int c = 0; c < channels; ++c, p += lim->segLen) lim->inCopy[c] = p;
  lim->window = p;
  for (int i = 0; i < lim->segLen; ++i)
    lim->window[i] = static_cast<float>((std::cos(i * kWindowPi / lim->segLen) + 1.0) * 0.5);

  lim->thresholdDb = lim->ceilingDb = 0.0f;
  lim->thresholdLin = lim->ceilingLin = 1.0f;
  LimiterSetThreshold(lim, -0.1f);
  LimiterSetCeiling(lim, -0.1f);
  LimiterSetRelease(lim, 100.0f);
  lim->env = lim->gain;
  return lim;
}

void LimiterFree(VnLimiter* lim) {
  if (!lim) return;
  MemFree(lim->delay[0][0]);
  lim->~VnLimiter();
  MemFree(lim);
}

void LimiterSetThreshold(VnLimiter* lim, float db) {
  if (!std::isfinite(db)) return;
  lim->thresholdDb = db;
  lim->thresholdLin = static_cast<float>(DbToGain(db));
  UpdateRelGain(lim);
}

void LimiterSetCeiling(VnLimiter* lim, float db) {
  if (!std::isfinite(db)) return;
  lim->ceilingDb = db;
  lim->ceilingLin = static_cast<float>(DbToGain(db));
  UpdateRelGain(lim);
}

void LimiterSetRelease(VnLimiter* lim, float ms) {
  if (std::isnan(ms)) return;
  lim->releaseMs = std::max(ms, kMinReleaseMs);
  lim->releaseCoef = static_cast<float>(1.0 - kSegmentMs / lim->releaseMs);
}

int LimiterDelayFrames(const VnLimiter* lim) { return 2 * lim->segLen; }

void LimiterProcess(VnLimiter* lim, const float* const* in, float* const* out, int frames) {
  const int channels = lim->channels;
  const float* src[kLimiterMaxChannels];
  float* dst[kLimiterMaxChannels];
  bool inPlace = false;
  for (int c = 0; c < channels; ++c) {
    src[c] = in[c];
    dst[c] = out[c];
    for (int o = 0; o < channels; ++o) inPlace = inPlace || in[c] == out[o];
  }

  float meterPeak = lim->meterPeak.load(std::memory_order_relaxed);
  int meterFrames = 0;
  while (frames > 0) {
    if (lim->pos == lim->segLen) SegmentBoundary(lim);
    const int pos = lim->pos;
    const int k = std::min(lim->segLen - pos, frames);

    const float* x[kLimiterMaxChannels];
    for (int c = 0; c < channels; ++c) {
      if (inPlace) {
        std::copy(src[c], src[c] + k, lim->inCopy[c]);
        x[c] = lim->inCopy[c];
      } else {
        x[c] = src[c];
      }
    }

    float peak = lim->segPeak;
    const float gain = lim->gain;
    const float target = lim->gainTarget;
    const float gainStart = lim->gainStart;
    const float step = lim->step;
    const float* w = lim->window + pos;
    for (int c = 0; c < channels; ++c) {
      float* d = lim->delay[lim->half][c] + pos;
      const float* xc = x[c];
      float* y = dst[c];
      float channelPeak = 0.0f;
      switch (lim->state) {
        case kLimiterAttack:
          for (int i = 0; i < k; ++i) {
            const float delayed = d[i];
            const float v = Finite(xc[i]);
            d[i] = v;
            channelPeak = std::max(channelPeak, std::fabs(v));
            y[i] = (target * (1.0f - w[i]) + gain * w[i]) * delayed;
          }
          break;
        case kLimiterRelease:
          // The ramp position is taken from the segment start rather than summed frame by
          // frame, so rounding cannot carry the gain past its target on long segments.
          for (int i = 0; i < k; ++i) {
            const float delayed = d[i];
            const float v = Finite(xc[i]);
            d[i] = v;
            channelPeak = std::max(channelPeak, std::fabs(v));
            y[i] = (gainStart + static_cast<float>(pos + i) * step) * delayed;
          }
          break;
        default:  // kLimiterIdle, kLimiterHold: a constant gain
          for (int i = 0; i < k; ++i) {
            const float delayed = d[i];
            const float v = Finite(xc[i]);
            d[i] = v;
            channelPeak = std::max(channelPeak, std::fabs(v));
            y[i] = gain * delayed;
          }
          break;
      }
      peak = std::max(peak, channelPeak);
      meterPeak = std::max(meterPeak, channelPeak);
      src[c] += k;
      dst[c] += k;
    }
    if (lim->state == kLimiterRelease) lim->gain = gainStart + static_cast<float>(pos + k) * step;
    lim->segPeak = peak;
    lim->pos = pos + k;
    meterFrames += k;
    frames -= k;
  }

  if (meterFrames > 0) {
    // The reader may clear the meter between these loads and stores; then the next read sees
    // this block's peak once more, which a peak meter can afford.
    lim->meterPeak.store(meterPeak, std::memory_order_relaxed);
    lim->meterCount.store(lim->meterCount.load(std::memory_order_relaxed) + meterFrames,
                          std::memory_order_release);
  }
}

void LimiterReset(VnLimiter* lim) {
  lim->meterPeak.store(0.0f, std::memory_order_relaxed);
  lim->meterCount.store(0, std::memory_order_relaxed);
  lim->pos = 0;
  lim->half = 0;
  lim->state = kLimiterIdle;
  for (int h = 0; h < 2; ++h)
    for (int c = 0; c < lim->channels; ++c) std::fill_n(lim->delay[h][c], lim->segLen, 0.0f);
  // Back to the resting gain: a reset after heavy limiting must not leave the next signal
  // attenuated while a release crawls back.
  lim->gain = lim->gainTarget = lim->gainStart = lim->env = lim->relGain;
  lim->step = 0.0f;
  lim->segPeak = 0.0f;
}

int LimiterReadMeter(VnLimiter* lim, float* db) {
  if (lim->meterCount.exchange(0, std::memory_order_acquire) == 0) return 0;
  const float peak = lim->meterPeak.exchange(0.0f, std::memory_order_relaxed);
  *db = MeterDb(peak);
  return 1;
}
