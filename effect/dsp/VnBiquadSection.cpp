#include "effect/dsp/VnBiquadSection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "common/util/VnAlloc.h"
#include "effect/dsp/ScopedFlushDenormals.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Changes beyond these are crossfaded: interpolating coefficients over such a jump would be
// heard as a sweep through filters that belong to neither setting.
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

// The denominator at z = 1 and z = -1; both are positive for every stable section.
double DenominatorAtDc(const VnBiquadCoefs& k) { return 1.0 + k.a1 + k.a2; }
double DenominatorAtNyquist(const VnBiquadCoefs& k) { return 1.0 - k.a1 + k.a2; }

// Below this a denominator value counts as a pole on the unit circle.
constexpr double kSmallestDenominator = 1e-15;

// A section's poles as those of a trapezoidal state-variable filter: the prewarped cutoff g and
// the damping k (g^2 = A(1) / A(-1), k = (1 - a2) / sqrt(A(1) A(-1)) with A the denominator).
struct SvfShape {
  double dc, nyquist;  // A(1), A(-1)
  double g, k;
};

bool ShapeOf(const VnBiquadCoefs& c, SvfShape* shape) {
  shape->dc = DenominatorAtDc(c);
  shape->nyquist = DenominatorAtNyquist(c);
  if (!(shape->dc > kSmallestDenominator && shape->nyquist > kSmallestDenominator)) return false;
  const double root = std::sqrt(shape->dc * shape->nyquist);
  shape->g = std::sqrt(shape->dc / shape->nyquist);
  shape->k = (1.0 - c.a2) / root;
  return true;
}

// How large the state-variable filter's states may grow against its input: a resonance (low
// damping) lifts them by up to 1 / k, and a cutoff warped far above the Nyquist frequency
// (poles crowding at z = -1, as shelves placed near it have) lifts the content there by up to g.
double StateReach(const SvfShape& shape) { return std::max(1.0, 1.0 / shape.k) * std::max(1.0, shape.g); }

// A pole pair whose prewarped cutoff lies this far beyond 1 sits close to z = -1.
constexpr double kCrowdedCutoff = 10.0;

bool CrowdsNyquist(const VnBiquadCoefs& c) {
  SvfShape shape{};
  return ShapeOf(c, &shape) && shape.g > kCrowdedCutoff;
}

// A direct-form state holds the input filtered by the poles alone, so under a low, narrow
// filter it grows to thousands of times the signal; new coefficients applied to it at once
// would turn that into a burst. The same filter run as a trapezoidal state-variable filter
// holds its integrators' states instead, which stay near the signal's size and carry over a
// coefficient jump with a short transient at most. For a state (s1, s2) = (w[n], w[n-1]) they
// are
//   ic1 = 2 g / d0 (s1 - s2) = sqrt(A(1) A(-1)) / 2 (s1 - s2)
//   ic2 = 2 g^2 / d0 (s1 + s2) = A(1) / 2 (s1 + s2),
// with d0 = 4 / A(-1). Mapping the state through them into the new coefficients makes the
// direct form continue as such a filter would after the jump. What a resonance or a warped
// cutoff of the old filter built up beyond what the new one can hold is scaled down to the new
// filter's reach: released into a lower-Q or lower filter it would burst.
void CarryStateAcrossJump(double* state, int channels, const VnBiquadCoefs& from, const VnBiquadCoefs& to) {
  SvfShape before{}, after{};
  if (!ShapeOf(from, &before) || !ShapeOf(to, &after)) {
    ZeroState(state, channels);
    return;
  }
  const double reach = std::min(1.0, StateReach(after) / StateReach(before));
  const double sumScale = reach * before.dc / after.dc;
  const double differenceScale = reach * std::sqrt((before.dc * before.nyquist) / (after.dc * after.nyquist));
  for (int c = 0; c < channels; ++c) {
    double* s = state + 2 * c;
    const double sum = (s[0] + s[1]) * sumScale;
    const double difference = (s[0] - s[1]) * differenceScale;
    s[0] = 0.5 * (sum + difference);
    s[1] = 0.5 * (sum - difference);
  }
}

void EndTransition(VnBiquadSection* s) {
  s->currentDesign = s->targetDesign;
  s->current = s->target;
  if (s->flags & kBiquadBypassRequested) s->flags |= kBiquadBypassSettled;
  s->flags &= ~(kBiquadCrossfading | kBiquadFadeToIdentity);
  s->remaining = 0;
  s->queued = 0;
}

bool SameCoefs(const VnBiquadCoefs& x, const VnBiquadCoefs& y) {
  return x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2 && x.a1 == y.a1 && x.a2 == y.a2;
}

void Reverse(VnBiquadSection* s, bool toIdentity) {
  const unsigned done = s->transitionLength > s->remaining ? s->transitionLength - s->remaining : 0;
  if (done == 0) {  // nothing faded yet: the outgoing filter simply stays
    EndTransition(s);
    return;
  }
  const VnBiquadCoefs outgoing = s->coefs;
  s->coefs = s->next;
  s->next = outgoing;
  for (int i = 0; i < 2 * s->channels; ++i) {
    const double a = s->stateA[i];
    s->stateA[i] = s->stateB[i];
    s->stateB[i] = a;
  }
  s->fadePosition = 1.0f - s->fadePosition;
  s->remaining = done;
  s->fadeDesign = s->currentDesign;
  s->fadeSettings = s->current;
  if (toIdentity)
    s->flags |= kBiquadFadeToIdentity;
  else
    s->flags &= ~kBiquadFadeToIdentity;
}

void Update(VnBiquadSection* s, const VnBandSettings& settings, int design, int smooth) {
  const bool running = s->remaining > 0;
  // Behind a large change that already waits, any request just becomes the one that waits.
  if (s->queued && running && smooth && s->transitionLength > 0) {
    s->targetDesign = design;
    s->target = settings;
    return;
  }
  const bool bypass = (s->flags & kBiquadBypassRequested) != 0;
  // Measured from the latest request, not from the settings of the last finished transition:
  // under automation that changes a little every block a transition may never finish, and a
  // growing distance to stale settings would turn every block into a restarted crossfade.
  const VnBandSettings& from = running ? s->target : s->current;
  const int fromDesign = running ? s->targetDesign : s->currentDesign;
  s->targetDesign = design;
  s->target = settings;
  const VnBiquadCoefs next = bypass ? kIdentityBiquad : DesignBiquad(design, settings);
  // Coefficients moved sample by sample under a state that a pole pair crowding at z = -1 has
  // blown up (a shelf placed near the Nyquist frequency) release that state as a burst: such a
  // section crossfades instead.
  const bool big = design != fromDesign || IsLargeChange(from, settings) || CrowdsNyquist(s->coefs) ||
                   CrowdsNyquist(next);

  const bool settledInBypass = bypass && (s->flags & kBiquadBypassSettled);
  if (smooth && s->transitionLength > 0 && !settledInBypass) {
    if (running && (s->flags & kBiquadCrossfading)) {
      // Still heading for the bypass: the incoming filter is the identity already.
      if (bypass && (s->flags & kBiquadFadeToIdentity)) return;
      // Heading back to the filter that is fading out (a bypass undone within one transition):
      // the crossfade runs backwards from where it stands instead of jumping to that filter.
      if (SameCoefs(next, s->coefs)) {
        Reverse(s, bypass);
        return;
      }
      // Anything else waits for the running crossfade to end. The output is a mix of two
      // filters: restarting from the outgoing one jumps back to it, and new coefficients for
      // the incoming one, run on a state built by other coefficients, jump too (a 12 dB step
      // during a crossfade gave 0.8 on a 0.3 sine).
      s->queued = 1;
      return;
    }
    s->remaining = s->transitionLength;
    if (big || bypass) {
      s->fadePosition = 0.0f;
      s->fadeStep = 1.0f / static_cast<float>(s->transitionLength);
      ZeroState(s->stateB, s->channels);
      s->next = next;
      s->fadeDesign = design;
      s->fadeSettings = settings;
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
  // At once: the filter that plays most goes on with its state carried into the new
  // coefficients (a crossfade past its middle is mostly its incoming filter).
  if ((s->flags & kBiquadCrossfading) && running && s->fadePosition >= 0.5f) {
    for (int i = 0; i < 2 * s->channels; ++i) s->stateA[i] = s->stateB[i];
    s->coefs = s->next;
  }
  CarryStateAcrossJump(s->stateA, s->channels, s->coefs, next);
  s->coefs = next;
  EndTransition(s);
}

// The crossfade a waiting change waited for has ended on the filter it headed for: that filter
// is now in effect, and the waiting change starts from it.
void StartQueued(VnBiquadSection* s) {
  s->queued = 0;
  s->currentDesign = s->fadeDesign;
  s->current = s->fadeSettings;
  s->flags &= ~(kBiquadCrossfading | kBiquadFadeToIdentity | kBiquadBypassSettled);
  s->remaining = 0;
  Update(s, s->target, s->targetDesign, 1);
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

// Transitions run the channels in pairs, like the steady kernel; the blend position and the
// coefficient path are the same for every channel, so the pairing changes no sample.
float CrossfadeChannels(VnBiquadSection* s, int c, int lanes, const float* const* in, float* const* out, int n) {
  const Kernel oldK(s->coefs), newK(s->next);
  const float step = s->fadeStep;
  double a1[2] = {}, a2[2] = {}, b1[2] = {}, b2[2] = {};
  for (int l = 0; l < lanes; ++l) {
    a1[l] = s->stateA[2 * (c + l)];
    a2[l] = s->stateA[2 * (c + l) + 1];
    b1[l] = s->stateB[2 * (c + l)];
    b2[l] = s->stateB[2 * (c + l) + 1];
  }
  float p = s->fadePosition;
  for (int i = 0; i < n; ++i) {
    for (int l = 0; l < lanes; ++l) {
      const double x = in[c + l][i];
      const float yOld = static_cast<float>(oldK.Step(x, a1[l], a2[l]));
      const float yNew = static_cast<float>(newK.Step(x, b1[l], b2[l]));
      out[c + l][i] = (1.0f - p) * yOld + p * yNew;
    }
    p += step;
  }
  for (int l = 0; l < lanes; ++l) {
    s->stateA[2 * (c + l)] = a1[l];
    s->stateA[2 * (c + l) + 1] = a2[l];
    s->stateB[2 * (c + l)] = b1[l];
    s->stateB[2 * (c + l) + 1] = b2[l];
  }
  return p;
}

void Crossfade(VnBiquadSection* s, const float* const* in, float* const* out, int n) {
  float reached = s->fadePosition;
  for (int c = 0; c < s->channels; c += 2) reached = CrossfadeChannels(s, c, c + 1 < s->channels ? 2 : 1, in, out, n);
  s->fadePosition = reached;
}

VnBiquadCoefs InterpolateChannels(VnBiquadSection* s, int c, int lanes, const float* const* in, float* const* out,
                                  int n) {
  const VnBiquadCoefs inc = s->next;
  VnBiquadCoefs k = s->coefs;
  double s1[2] = {}, s2[2] = {};
  for (int l = 0; l < lanes; ++l) {
    s1[l] = s->stateA[2 * (c + l)];
    s2[l] = s->stateA[2 * (c + l) + 1];
  }
  for (int i = 0; i < n; ++i) {
    k.b0 += inc.b0;
    k.b1 += inc.b1;
    k.b2 += inc.b2;
    k.a1 += inc.a1;
    k.a2 += inc.a2;
    const Kernel kernel(k);
    for (int l = 0; l < lanes; ++l) out[c + l][i] = static_cast<float>(kernel.Step(in[c + l][i], s1[l], s2[l]));
  }
  for (int l = 0; l < lanes; ++l) {
    s->stateA[2 * (c + l)] = s1[l];
    s->stateA[2 * (c + l) + 1] = s2[l];
  }
  return k;
}

void Interpolate(VnBiquadSection* s, const float* const* in, float* const* out, int n) {
  VnBiquadCoefs reached = s->coefs;
  for (int c = 0; c < s->channels; c += 2) reached = InterpolateChannels(s, c, c + 1 < s->channels ? 2 : 1, in, out, n);
  s->coefs = reached;
}

// Several steady sections in series. Run one after another, each section's recursion is bound
// by the latency of its multiply and subtract; run as a pipeline, where section j works on
// sample t - j while section j - 1 works on sample t - j + 1, the sections of one step are
// independent and their chains overlap. The two channels of a stereo stream share a vector lane
// pair. Every operation and every rounding to float between the sections is the one
// BiquadSectionProcess makes, so the samples are the same.
constexpr int kChainGroupMax = 16;

using Double2 = double __attribute__((vector_size(16)));
using Float2 = float __attribute__((vector_size(8)));

void SteadyChainStereo(VnBiquadSection* const* group, int count, const float* const* in, float* const* out, int n) {
  Double2 b0[kChainGroupMax], b1[kChainGroupMax], b2[kChainGroupMax], a1[kChainGroupMax], a2[kChainGroupMax];
  Double2 s1[kChainGroupMax], s2[kChainGroupMax];
  Float2 pipe[kChainGroupMax];  // pipe[j]: the sample section j takes next
  for (int j = 0; j < count; ++j) {
    const VnBiquadCoefs& k = group[j]->coefs;
    const double* st = group[j]->stateA;
    b0[j] = Double2{k.b0, k.b0};
    b1[j] = Double2{k.b1, k.b1};
    b2[j] = Double2{k.b2, k.b2};
    a1[j] = Double2{k.a1, k.a1};
    a2[j] = Double2{k.a2, k.a2};
    s1[j] = Double2{st[0], st[2]};
    s2[j] = Double2{st[1], st[3]};
    pipe[j] = Float2{0.0f, 0.0f};
  }
  const float* inL = in[0];
  const float* inR = in[1];
  float* outL = out[0];
  float* outR = out[1];
  const int last = count - 1;
  const auto step = [&](int j) {
    const Double2 x = __builtin_convertvector(pipe[j], Double2);
    const Double2 w = (x - a2[j] * s2[j]) - a1[j] * s1[j];
    const Double2 y = b0[j] * w + b1[j] * s1[j] + b2[j] * s2[j];
    s2[j] = s1[j];
    s1[j] = w;
    return __builtin_convertvector(y, Float2);
  };
  // Step t runs section j on sample t - j when that sample exists. Sections go from last to
  // first so each reads its pipe slot before the section before it refills it. With at least
  // two sections, out[t - last] is written only after in[t - last] was read.
  const auto run = [&](int t, int jHigh, int jLow) {
    int j = jHigh;
    if (j == last) {
      const Float2 y = step(last);
      outL[t - last] = y[0];
      outR[t - last] = y[1];
      --j;
    }
    for (; j >= jLow && j >= 1; --j) pipe[j + 1] = step(j);
    if (jLow == 0) {
      pipe[0] = Float2{inL[t], inR[t]};
      pipe[1] = step(0);
    }
  };
  const int fullFrom = last, fullTo = n;  // steps where every section has a sample
  int t = 0;
  for (; t < n + last && (t < fullFrom || t >= fullTo); ++t) run(t, t < last ? t : last, t - n + 1 > 0 ? t - n + 1 : 0);
  for (; t < fullTo; ++t) {
    const Float2 y = step(last);
    outL[t - last] = y[0];
    outR[t - last] = y[1];
    for (int j = last - 1; j >= 1; --j) pipe[j + 1] = step(j);
    pipe[0] = Float2{inL[t], inR[t]};
    pipe[1] = step(0);
  }
  for (; t < n + last; ++t) run(t, t < last ? t : last, t - n + 1 > 0 ? t - n + 1 : 0);
  for (int j = 0; j < count; ++j) {
    double* st = group[j]->stateA;
    st[0] = s1[j][0];
    st[1] = s2[j][0];
    st[2] = s1[j][1];
    st[3] = s2[j][1];
  }
}

// The same pipeline for a fixed number of sections, unrolled: every section's coefficients and
// state sit in registers or fixed slots, and the ramps at both ends of the block (where only
// some sections have a sample) cost no more per section than the steps between them. At small
// host blocks those ramps are most of the chain's work. Needs at least Count - 1 samples.
template <int Count>
class SteadyChainUnrolled {
 public:
  static constexpr int kLast = Count - 1;

  SteadyChainUnrolled(VnBiquadSection* const* group) {
    for (int j = 0; j < Count; ++j) {
      const VnBiquadCoefs& k = group[j]->coefs;
      const double* st = group[j]->stateA;
      b0[j] = Double2{k.b0, k.b0};
      b1[j] = Double2{k.b1, k.b1};
      b2[j] = Double2{k.b2, k.b2};
      a1[j] = Double2{k.a1, k.a1};
      a2[j] = Double2{k.a2, k.a2};
      s1[j] = Double2{st[0], st[2]};
      s2[j] = Double2{st[1], st[3]};
      pipe[j] = Float2{0.0f, 0.0f};
    }
  }

  void Store(VnBiquadSection* const* group) const {
    for (int j = 0; j < Count; ++j) {
      double* st = group[j]->stateA;
      st[0] = s1[j][0];
      st[1] = s2[j][0];
      st[2] = s1[j][1];
      st[3] = s2[j][1];
    }
  }

  void Run(const float* inL, const float* inR, float* outL, float* outR, int n) {
    // Ramp in: step t runs sections t .. 0.
    [&]<int... T>(std::integer_sequence<int, T...>) { (RampIn<T>(inL[T], inR[T]), ...); }(
        std::make_integer_sequence<int, kLast>());
    for (int t = kLast; t < n; ++t) {
      const Float2 y = Step<kLast>();
      outL[t - kLast] = y[0];
      outR[t - kLast] = y[1];
      Down<kLast - 1, 1>();
      pipe[0] = Float2{inL[t], inR[t]};
      pipe[1] = Step<0>();
    }
    // Ramp out: step n - 1 + e runs sections last .. e.
    [&]<int... E>(std::integer_sequence<int, E...>) { (RampOut<E + 1>(outL + n - 1 + E + 1 - kLast, outR + n - 1 + E + 1 - kLast), ...); }(
        std::make_integer_sequence<int, kLast>());
  }

 private:
  template <int J>
  Float2 Step() {
    const Double2 x = __builtin_convertvector(pipe[J], Double2);
    const Double2 w = (x - a2[J] * s2[J]) - a1[J] * s1[J];
    const Double2 y = b0[J] * w + b1[J] * s1[J] + b2[J] * s2[J];
    s2[J] = s1[J];
    s1[J] = w;
    return __builtin_convertvector(y, Float2);
  }

  // Sections High down to Low each pass their output on.
  template <int High, int Low>
  void Down() {
    if constexpr (High >= Low) {
      pipe[High + 1] = Step<High>();
      Down<High - 1, Low>();
    }
  }

  template <int T>
  void RampIn(float left, float right) {
    Down<T, 1>();
    pipe[0] = Float2{left, right};
    pipe[1] = Step<0>();
  }

  template <int E>
  void RampOut(float* outL, float* outR) {
    const Float2 y = Step<kLast>();
    *outL = y[0];
    *outR = y[1];
    Down<kLast - 1, E>();
  }

  Double2 b0[Count], b1[Count], b2[Count], a1[Count], a2[Count];
  Double2 s1[Count], s2[Count];
  Float2 pipe[Count + 1];
};

template <int Count>
void RunUnrolled(VnBiquadSection* const* group, const float* const* in, float* const* out, int n) {
  SteadyChainUnrolled<Count> chain(group);
  chain.Run(in[0], in[1], out[0], out[1], n);
  chain.Store(group);
}

// The unrolled pipeline for the counts an EQ has (up to ten bands), else the general one.
void SteadyChain(VnBiquadSection* const* group, int count, const float* const* in, float* const* out, int n) {
  if (n >= count - 1) {
    switch (count) {
      case 2: return RunUnrolled<2>(group, in, out, n);
      case 3: return RunUnrolled<3>(group, in, out, n);
      case 4: return RunUnrolled<4>(group, in, out, n);
      case 5: return RunUnrolled<5>(group, in, out, n);
      case 6: return RunUnrolled<6>(group, in, out, n);
      case 7: return RunUnrolled<7>(group, in, out, n);
      case 8: return RunUnrolled<8>(group, in, out, n);
      case 9: return RunUnrolled<9>(group, in, out, n);
      case 10: return RunUnrolled<10>(group, in, out, n);
      default: break;
    }
  }
  SteadyChainStereo(group, count, in, out, n);
}

// A non-finite input would otherwise stay in the recursion for good.
void ClearNonFinite(double* state, int channels) {
  for (int i = 0; i < 2 * channels; i += 2)
    if (!std::isfinite(state[i] + state[i + 1])) state[i] = state[i + 1] = 0.0;
}

int ProcessOne(VnBiquadSection* section, const float* const* in, float* const* out, int samples) {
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
        if (section->queued)
          StartQueued(section);
        else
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
    if (section->queued)
      section->coefs = (section->flags & kBiquadBypassRequested) ? kIdentityBiquad
                                                                 : DesignBiquad(section->targetDesign, section->target);
    else
      section->coefs = (section->flags & kBiquadCrossfading) ? section->next : section->finalCoefs;
    EndTransition(section);
  }
  ZeroState(section->stateA, section->channels);
  ZeroState(section->stateB, section->channels);
  section->remaining = 0;
}

void BiquadSectionCopy(VnBiquadSection* dst, const VnBiquadSection* src) {
  if (dst == src || dst->channels != src->channels) return;
  double* stateA = dst->stateA;
  double* stateB = dst->stateB;
  *dst = *src;
  dst->stateA = stateA;
  dst->stateB = stateB;
  ZeroState(dst->stateA, dst->channels);
  ZeroState(dst->stateB, dst->channels);
}

void BiquadSectionGainRange(const VnBiquadSection* section, double* lowest, double* highest) {
  // Log-spaced from 1e-4 of the Nyquist frequency (5 Hz at 96 kHz) up to it.
  constexpr int kPoints = 97;
  constexpr double kLowestFraction = 1e-4;
  const VnBiquadCoefs& k = section->coefs;
  double low = std::numeric_limits<double>::infinity();
  double high = 0.0;
  for (int i = 0; i < kPoints; ++i) {
    const double w = kPi * std::pow(kLowestFraction, 1.0 - static_cast<double>(i) / (kPoints - 1));
    const double c1 = std::cos(w), s1 = std::sin(w), c2 = std::cos(2.0 * w), s2 = std::sin(2.0 * w);
    const double numRe = k.b0 + k.b1 * c1 + k.b2 * c2, numIm = -(k.b1 * s1 + k.b2 * s2);
    const double denRe = 1.0 + k.a1 * c1 + k.a2 * c2, denIm = -(k.a1 * s1 + k.a2 * s2);
    const double den = denRe * denRe + denIm * denIm;
    const double gain = den > 0.0 ? std::sqrt((numRe * numRe + numIm * numIm) / den) : high;
    low = std::min(low, gain);
    high = std::max(high, gain);
  }
  if (lowest) *lowest = low;
  if (highest) *highest = high;
}

int BiquadSectionProcess(VnBiquadSection* section, const float* const* in, float* const* out, int samples) {
  ScopedFlushDenormals noDenormals;
  return ProcessOne(section, in, out, samples);
}

int BiquadSectionProcessChain(VnBiquadSection* const* sections, int count, const float* const* in, float* const* out,
                              int samples) {
  ScopedFlushDenormals noDenormals;
  const float* const* src = in;
  int running = 0;
  VnBiquadSection* group[kChainGroupMax];
  int grouped = 0;
  auto flush = [&]() {
    if (grouped == 0) return;
    if (grouped == 1) {
      ProcessOne(group[0], src, out, samples);
    } else {
      SteadyChain(group, grouped, src, out, samples);
      for (int j = 0; j < grouped; ++j) ClearNonFinite(group[j]->stateA, 2);
    }
    src = out;
    grouped = 0;
  };
  for (int j = 0; j < count; ++j) {
    VnBiquadSection* s = sections[j];
    if (s->flags & kBiquadBypassSettled) continue;
    if (s->remaining == 0 && s->channels == 2) {
      group[grouped++] = s;
      if (grouped == kChainGroupMax) flush();
      continue;
    }
    flush();
    running |= ProcessOne(s, src, out, samples);
    src = out;
  }
  flush();
  if (src != out && count > 0) {  // every section skipped: the input passes on
    for (int c = 0; c < sections[0]->channels; ++c)
      if (src[c] != out[c]) std::memmove(out[c], src[c], static_cast<size_t>(samples) * sizeof(float));
  }
  return running;
}

