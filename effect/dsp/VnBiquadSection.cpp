#include "effect/dsp/VnBiquadSection.h"

#include <cmath>

#include "common/util/VnAlloc.h"
#include "effect/dsp/ScopedFlushDenormals.h"

namespace {

// Changes beyond these are crossfaded: interpolating coefficients over such a jump can sweep
// through unstable or loud intermediate filters.
constexpr float kLargeFreqRatio = 2.0f;
constexpr float kLargeWidthChange = 0.5f;    // octaves or Q
constexpr float kLargeHeightChange = 12.0f;  // dB

bool IsLargeChange(const VnBandSettings& from, const VnBandSettings& to) {
  if (from.freq == 0.0f || to.freq == 0.0f) return false;
  const float ratio = from.freq > to.freq ? from.freq / to.freq : to.freq / from.freq;
  return ratio > kLargeFreqRatio || std::fabs(from.width - to.width) > kLargeWidthChange ||
         std::fabs(from.heightDb - to.heightDb) > kLargeHeightChange;
}

void ZeroState(double* state, int channels) { MemZero(state, static_cast<unsigned>(channels) * 2 * sizeof(double)); }

void EndTransition(VnBiquadSection* s) {
  s->currentDesign = s->targetDesign;
  s->current = s->target;
  if (s->flags & kBiquadBypassRequested) s->flags |= kBiquadBypassSettled;
  s->flags &= ~(kBiquadCrossfading | kBiquadFadeToIdentity);
  s->remaining = 0;
}

void Update(VnBiquadSection* s, const VnBandSettings& settings, int design, int smooth) {
  const bool running = s->remaining > 0;
  const bool bypass = (s->flags & kBiquadBypassRequested) != 0;
  // Measured from the latest request, not from the settings of the last finished transition:
  // under automation that changes a little every block a transition may never finish, and a
  // growing distance to stale settings would turn every block into a restarted crossfade.
  const VnBandSettings& from = running ? s->target : s->current;
  const int fromDesign = running ? s->targetDesign : s->currentDesign;
  const bool big = design != fromDesign || IsLargeChange(from, settings);

  s->targetDesign = design;
  s->target = settings;
  const VnBiquadCoefs next = bypass ? kIdentityBiquad : DesignBiquad(design, settings);

  const bool settledInBypass = bypass && (s->flags & kBiquadBypassSettled);
  if (smooth && s->transitionLength > 0 && !settledInBypass) {
    if (running && (s->flags & kBiquadCrossfading)) {
      // A running crossfade that already heads for the right kind of filter takes the new
      // coefficients for its incoming filter and keeps its position; restarting it would jump
      // the output back to the old filter.
      const bool toIdentity = (s->flags & kBiquadFadeToIdentity) != 0;
      if ((bypass && toIdentity) || (!bypass && !toIdentity && !big)) {
        s->next = next;
        return;
      }
    }
    s->remaining = s->transitionLength;
    if (big || bypass) {
      s->fadePosition = 0.0f;
      s->fadeStep = 1.0f / static_cast<float>(s->transitionLength);
      ZeroState(s->stateB, s->channels);
      s->next = next;
      s->flags |= kBiquadCrossfading;
      if (bypass)
        s->flags |= kBiquadFadeToIdentity;
      else
        s->flags &= ~kBiquadFadeToIdentity;
    } else {
      const double len = static_cast<double>(s->transitionLength);
      s->finalCoefs = next;
      s->next = {(next.b0 - s->coefs.b0) / len, (next.b1 - s->coefs.b1) / len, (next.b2 - s->coefs.b2) / len,
                 (next.a1 - s->coefs.a1) / len, (next.a2 - s->coefs.a2) / len};
      s->flags &= ~(kBiquadCrossfading | kBiquadFadeToIdentity);
    }
    return;
  }
  s->coefs = next;
  EndTransition(s);
}

// The recursion is w = x - a1 s1 - a2 s2, summed as (x - a2 s2) - a1 s1 so that only one
// multiply and one subtract lie on the sample-to-sample dependency.
struct Kernel {
  double b0, b1, b2, a1, a2;
  explicit Kernel(const VnBiquadCoefs& k) : b0(k.b0), b1(k.b1), b2(k.b2), a1(k.a1), a2(k.a2) {}
  double Step(double x, double& s1, double& s2) const {
    const double w = (x - a2 * s2) - a1 * s1;
    const double y = b0 * w + b1 * s1 + b2 * s2;
    s2 = s1;
    s1 = w;
    return y;
  }
};

void SteadyMono(const Kernel& k, double* state, const float* in, float* out, int n) {
  double s1 = state[0], s2 = state[1];
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(k.Step(in[i], s1, s2));
  state[0] = s1;
  state[1] = s2;
}

// Two channels in one loop: their independent recursions overlap in the pipeline.
void SteadyPair(const Kernel& k, double* stateL, double* stateR, const float* inL, const float* inR, float* outL,
                float* outR, int n) {
  double l1 = stateL[0], l2 = stateL[1], r1 = stateR[0], r2 = stateR[1];
  for (int i = 0; i < n; ++i) {
    const double xl = inL[i], xr = inR[i];
    const double yl = k.Step(xl, l1, l2);
    const double yr = k.Step(xr, r1, r2);
    outL[i] = static_cast<float>(yl);
    outR[i] = static_cast<float>(yr);
  }
  stateL[0] = l1;
  stateL[1] = l2;
  stateR[0] = r1;
  stateR[1] = r2;
}

void Steady(VnBiquadSection* s, const float* const* in, float* const* out, int n) {
  const Kernel k(s->coefs);
  int c = 0;
  for (; c + 1 < s->channels; c += 2)
    SteadyPair(k, s->stateA + 2 * c, s->stateA + 2 * c + 2, in[c], in[c + 1], out[c], out[c + 1], n);
  if (c < s->channels) SteadyMono(k, s->stateA + 2 * c, in[c], out[c], n);
}

void Crossfade(VnBiquadSection* s, const float* const* in, float* const* out, int n) {
  const Kernel oldK(s->coefs), newK(s->next);
  const float step = s->fadeStep;
  float p = s->fadePosition;
  for (int c = 0; c < s->channels; ++c) {
    double* a = s->stateA + 2 * c;
    double* b = s->stateB + 2 * c;
    double a1 = a[0], a2 = a[1], b1 = b[0], b2 = b[1];
    const float* x = in[c];
    float* y = out[c];
    p = s->fadePosition;
    for (int i = 0; i < n; ++i) {
      const double xi = x[i];
      const float yOld = static_cast<float>(oldK.Step(xi, a1, a2));
      const float yNew = static_cast<float>(newK.Step(xi, b1, b2));
      y[i] = (1.0f - p) * yOld + p * yNew;
      p += step;
    }
    a[0] = a1;
    a[1] = a2;
    b[0] = b1;
    b[1] = b2;
  }
  s->fadePosition = p;
}

void Interpolate(VnBiquadSection* s, const float* const* in, float* const* out, int n) {
  const VnBiquadCoefs inc = s->next;
  VnBiquadCoefs k = s->coefs;
  for (int c = 0; c < s->channels; ++c) {
    k = s->coefs;
    double* st = s->stateA + 2 * c;
    double s1 = st[0], s2 = st[1];
    const float* x = in[c];
    float* y = out[c];
    for (int i = 0; i < n; ++i) {
      k.b0 += inc.b0;
      k.b1 += inc.b1;
      k.b2 += inc.b2;
      k.a1 += inc.a1;
      k.a2 += inc.a2;
      y[i] = static_cast<float>(Kernel(k).Step(x[i], s1, s2));
    }
    st[0] = s1;
    st[1] = s2;
  }
  s->coefs = k;
}

// A non-finite input would otherwise stay in the recursion for good.
void ClearNonFinite(double* state, int channels) {
  for (int i = 0; i < 2 * channels; i += 2)
    if (!std::isfinite(state[i]) || !std::isfinite(state[i + 1])) state[i] = state[i + 1] = 0.0;
}

}  // namespace

VnBiquadSection* NewBiquadSection(int designCode, int channels) {
  if (channels < 1) channels = 1;
  if (channels > kBiquadMaxChannels) channels = kBiquadMaxChannels;
  auto* s = static_cast<VnBiquadSection*>(MemAllocZeroed(sizeof(VnBiquadSection)));
  if (!s) return nullptr;
  const int stateBytes = channels * 2 * static_cast<int>(sizeof(double));
  s->stateA = static_cast<double*>(MemAllocZeroed(stateBytes));
  s->stateB = static_cast<double*>(MemAllocZeroed(stateBytes));
  if (!s->stateA || !s->stateB) {
    FreeBiquadSection(s);
    return nullptr;
  }
  s->currentDesign = s->targetDesign = designCode;
  s->channels = channels;
  return s;
}

void FreeBiquadSection(VnBiquadSection* section) {
  if (!section) return;
  MemFree(section->stateA);
  MemFree(section->stateB);
  MemFree(section);
}

void BiquadSectionSetBand(VnBiquadSection* section, const VnBandSettings& settings, int smooth) {
  Update(section, settings, section->targetDesign, smooth);
}

void BiquadSectionSetDesign(VnBiquadSection* section, int designCode, int smooth) {
  Update(section, section->target, designCode, smooth);
}

void BiquadSectionSetBypass(VnBiquadSection* section, int on, int smooth) {
  if (on)
    section->flags |= kBiquadBypassRequested;
  else
    section->flags &= ~(kBiquadBypassRequested | kBiquadBypassSettled);
  Update(section, section->target, section->targetDesign, smooth);
}

int BiquadSectionIsBypassed(const VnBiquadSection* section) {
  return (section->flags & kBiquadBypassSettled) ? 1 : 0;
}

void BiquadSectionSetLength(VnBiquadSection* section, unsigned samples) { section->transitionLength = samples; }

void BiquadSectionReset(VnBiquadSection* section) {
  if (section->remaining > 0) {
    section->coefs = (section->flags & kBiquadCrossfading) ? section->next : section->finalCoefs;
    EndTransition(section);
  }
  ZeroState(section->stateA, section->channels);
  ZeroState(section->stateB, section->channels);
  section->remaining = 0;
}

int BiquadSectionProcess(VnBiquadSection* section, const float* const* in, float* const* out, int samples) {
  ScopedFlushDenormals noDenormals;
  const int channels = section->channels;
  const float* src[kBiquadMaxChannels];
  float* dst[kBiquadMaxChannels];
  for (int c = 0; c < channels; ++c) {
    src[c] = in[c];
    dst[c] = out[c];
  }
  int left = samples;
  while (left > 0) {
    if (section->remaining == 0) {
      Steady(section, src, dst, left);
      break;
    }
    const int k = section->remaining < static_cast<unsigned>(left) ? static_cast<int>(section->remaining) : left;
    if (section->flags & kBiquadCrossfading) {
      Crossfade(section, src, dst, k);
      section->remaining -= static_cast<unsigned>(k);
      if (section->remaining == 0) {
        section->coefs = section->next;
        for (int i = 0; i < 2 * channels; ++i) section->stateA[i] = section->stateB[i];
        EndTransition(section);
      }
    } else {
      Interpolate(section, src, dst, k);
      section->remaining -= static_cast<unsigned>(k);
      if (section->remaining == 0) {
        section->coefs = section->finalCoefs;
        EndTransition(section);
      }
    }
    for (int c = 0; c < channels; ++c) {
      src[c] += k;
      dst[c] += k;
    }
    left -= k;
  }
  ClearNonFinite(section->stateA, channels);
  ClearNonFinite(section->stateB, channels);
  return section->remaining > 0 ? 1 : 0;
}
