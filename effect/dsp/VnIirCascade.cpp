/*
 * Runs a cascade of second-order sections in direct form II over several channels. The
 * coefficients are shared by all channels, and each channel has its own state of maxSections * 2
 * doubles. IirCascadeDesign copies a VnCascadeDesign into the coefficient array and clears all
 * state. IirCascadeProcess picks a template for 1 to 5 sections that keeps coefficients and state
 * in locals for the block, or a generic loop for other counts. Channels run in pairs. After each
 * block, any channel whose state has become non-finite is cleared. A new cascade has 0 sections
 * and gain 0, so it outputs silence until a design is loaded.
 */
#include "effect/dsp/VnIirCascade.h"

#include <cmath>
#include <cstddef>

#include "common/util/VnAlloc.h"
#include "effect/dsp/ScopedFlushDenormals.h"

namespace {

// The order p2, z2, p1, z1 matches c[0]..c[3] in every run loop.
constexpr int kCoefsPerSection = 4;  // p2, z2, p1, z1
constexpr int kStatePerSection = 2;  // w[n-2], w[n-1]

// One channel through `Sections` sections, coefficients and state in locals for the block.
template <int Sections>
void RunMono(const VnIirCascade* cascade, double* state, const float* in, float* out, int samples) {
  double p2[Sections], z2[Sections], p1[Sections], z1[Sections], w2[Sections], w1[Sections];
  for (int j = 0; j < Sections; ++j) {
    const double* c = cascade->coefs + j * kCoefsPerSection;
    p2[j] = c[0];
    z2[j] = c[1];
    p1[j] = c[2];
    z1[j] = c[3];
    w2[j] = state[j * kStatePerSection];
    // The local copies are written back only at the end of the block.
    w1[j] = state[j * kStatePerSection + 1];
  }
  const double gain = cascade->gain;
  for (int i = 0; i < samples; ++i) {
    double v = in[i];
    for (int j = 0; j < Sections; ++j) {
      // First the recursion, w[n] = v - p1 w[n-1] - p2 w[n-2]. Then the section output is w[n] +
      // z1 w[n-1] + z2 w[n-2]. The leading numerator coefficient is 1, so the gain is applied
      // once, after the last section.
      const double w = v - p2[j] * w2[j] - p1[j] * w1[j];
      v = w + z2[j] * w2[j] + z1[j] * w1[j];
      w2[j] = w1[j];
      w1[j] = w;
    }
    out[i] = static_cast<float>(gain * v);
  }
  for (int j = 0; j < Sections; ++j) {
    state[j * kStatePerSection] = w2[j];
    state[j * kStatePerSection + 1] = w1[j];
  }
}

#if defined(__GNUC__)
// A stereo pair in one vector register: the same IEEE operations as RunMono lane by lane, so
// the samples are identical and only the speed differs (about twice as fast).
typedef double Double2 __attribute__((vector_size(16)));

template <int Sections>
void RunPair(const VnIirCascade* cascade, double* state0, double* state1, const float* in0,
             const float* in1, float* out0, float* out1, int samples) {
  Double2 p2[Sections], z2[Sections], p1[Sections], z1[Sections], w2[Sections], w1[Sections];
  for (int j = 0; j < Sections; ++j) {
    const double* c = cascade->coefs + j * kCoefsPerSection;
    p2[j] = Double2{c[0], c[0]};
    z2[j] = Double2{c[1], c[1]};
    p1[j] = Double2{c[2], c[2]};
    z1[j] = Double2{c[3], c[3]};
    // Lane 0 carries the first channel of the pair and lane 1 the second, both for state and for
    // samples.
    w2[j] = Double2{state0[j * kStatePerSection], state1[j * kStatePerSection]};
    w1[j] = Double2{state0[j * kStatePerSection + 1], state1[j * kStatePerSection + 1]};
  }
  const Double2 gain = Double2{cascade->gain, cascade->gain};
  for (int i = 0; i < samples; ++i) {
    Double2 v = Double2{in0[i], in1[i]};
    for (int j = 0; j < Sections; ++j) {
      const Double2 w = v - p2[j] * w2[j] - p1[j] * w1[j];
      v = w + z2[j] * w2[j] + z1[j] * w1[j];
      w2[j] = w1[j];
      w1[j] = w;
    }
    const Double2 y = gain * v;
    out0[i] = static_cast<float>(y[0]);
    out1[i] = static_cast<float>(y[1]);
  }
  for (int j = 0; j < Sections; ++j) {
    state0[j * kStatePerSection] = w2[j][0];
    state1[j * kStatePerSection] = w2[j][1];
    state0[j * kStatePerSection + 1] = w1[j][0];
    state1[j * kStatePerSection + 1] = w1[j][1];
  }
}
#else
template <int Sections>
void RunPair(const VnIirCascade* cascade, double* state0, double* state1, const float* in0,
             const float* in1, float* out0, float* out1, int samples) {
  // Without vector types, two mono runs give the same samples.
  RunMono<Sections>(cascade, state0, in0, out0, samples);
  RunMono<Sections>(cascade, state1, in1, out1, samples);
}
#endif

// Any section count, one channel.
void RunGeneric(const VnIirCascade* cascade, double* state, const float* in, float* out, int samples) {
  // Works on the state in place, one sample at a time. This path serves section counts outside
  // 1..5, including 0, where the output is simply gain * input.
  const double* coefs = cascade->coefs;
  const int sections = cascade->sections;
  const double gain = cascade->gain;
  for (int i = 0; i < samples; ++i) {
    double v = in[i];
    for (int j = 0; j < sections; ++j) {
      const double* c = coefs + j * kCoefsPerSection;
      double* s = state + j * kStatePerSection;
      const double w = v - c[0] * s[0] - c[2] * s[1];
      v = w + c[1] * s[0] + c[3] * s[1];
      s[0] = s[1];
      s[1] = w;
    }
    out[i] = static_cast<float>(gain * v);
  }
}

double* ChannelState(const VnIirCascade* cascade, int channel) {
  // The stride per channel uses maxSections, not sections. Changing the section count therefore
  // never moves a channel's state. The product is computed in ptrdiff_t.
  return cascade->state + static_cast<std::ptrdiff_t>(channel) * cascade->maxSections * kStatePerSection;
}

// Channels in pairs, then the odd one alone.
template <int Sections>
void RunChannels(const VnIirCascade* cascade, const float* const* in, float* const* out, int samples) {
  int c = 0;
  // For example, 5 channels run as the pairs (0,1) and (2,3), then channel 4 alone.
  for (; c + 1 < cascade->channels; c += 2)
    RunPair<Sections>(cascade, ChannelState(cascade, c), ChannelState(cascade, c + 1), in[c], in[c + 1],
                      out[c], out[c + 1], samples);
  if (c < cascade->channels) RunMono<Sections>(cascade, ChannelState(cascade, c), in[c], out[c], samples);
}

// A NaN or infinity that reached the recursion would stay there for ever.
// One look at the sum: a NaN or an infinity anywhere makes it so.
void ClearIfNotFinite(const VnIirCascade* cascade, double* state) {
  // Only the active sections are summed, but the whole channel's state is zeroed. Finite values
  // large enough to overflow the sum also trigger the clear.
  const int n = cascade->sections * kStatePerSection;
  double sum = 0.0;
  for (int q = 0; q < n; ++q) sum += state[q];
  if (!std::isfinite(sum))
    MemZero(state, static_cast<unsigned>(cascade->maxSections * kStatePerSection) * sizeof(double));
}

}  // namespace

VnIirCascade* NewIirCascade(int channels, int maxSections) {
  if (channels < 1 || maxSections < 1) return nullptr;
  const long long coefBytes = static_cast<long long>(maxSections) * kCoefsPerSection * sizeof(double);
  const long long stateBytes =
      static_cast<long long>(channels) * maxSections * kStatePerSection * sizeof(double);
  // MemAllocZeroed takes an int, so both byte counts must fit in one.
  if (coefBytes > 0x7fffffff || stateBytes > 0x7fffffff) return nullptr;
  auto* cascade = static_cast<VnIirCascade*>(MemAllocZeroed(sizeof(VnIirCascade)));
  if (!cascade) return nullptr;
  cascade->channels = channels;
  cascade->maxSections = maxSections;
  cascade->sections = 0;
  // With gain 0, the output is zero until IirCascadeDesign sets a real gain.
  cascade->gain = 0.0;
  cascade->coefs = static_cast<double*>(MemAllocZeroed(static_cast<int>(coefBytes)));
  cascade->state = static_cast<double*>(MemAllocZeroed(static_cast<int>(stateBytes)));
  if (!cascade->coefs || !cascade->state) {
    // Releases the partly built cascade, including whichever array was obtained.
    FreeIirCascade(cascade);
    return nullptr;
  }
  return cascade;
}

void FreeIirCascade(VnIirCascade* cascade) {
  if (!cascade) return;
  MemFree(cascade->coefs);
  MemFree(cascade->state);
  MemFree(cascade);
}

void IirCascadeReset(VnIirCascade* cascade) {
  MemZero(cascade->state, static_cast<unsigned>(cascade->channels * cascade->maxSections *
                                                kStatePerSection) *
                              sizeof(double));
}

void IirCascadeSetSections(VnIirCascade* cascade, int n) {
  // n is clamped to 0..maxSections.
  cascade->sections = n < 0 ? 0 : (n < cascade->maxSections ? n : cascade->maxSections);
}

void IirCascadeDesign(VnIirCascade* cascade, const VnCascadeDesign& design) {
  // The count is capped at kCascadeDesignMaxSections here, and at maxSections inside
  // IirCascadeSetSections.
  IirCascadeSetSections(cascade, design.sections < kCascadeDesignMaxSections
                                     ? design.sections
                                     : kCascadeDesignMaxSections);
  for (int j = 0; j < cascade->sections; ++j) {
    const VnCascadeSection& s = design.section[j];
    double* c = cascade->coefs + j * kCoefsPerSection;
    c[0] = s.p2;
    c[1] = s.z2;
    c[2] = s.p1;
    c[3] = s.z1;
  }
  cascade->gain = design.gain;
  // State built up under the old coefficients is discarded, so every design change restarts all
  // channels from silence.
  IirCascadeReset(cascade);
}

void IirCascadeProcess(VnIirCascade* cascade, const float* const* in, float* const* out, int samples) {
  if (samples <= 0) return;
  // The flush setting lasts for the whole call, including the finite check below.
  ScopedFlushDenormals flush;
  // Section counts 1 to 5 use fixed-size templates; any other count falls through to RunGeneric.
  switch (cascade->sections) {
    case 1: RunChannels<1>(cascade, in, out, samples); break;
    case 2: RunChannels<2>(cascade, in, out, samples); break;
    case 3: RunChannels<3>(cascade, in, out, samples); break;
    case 4: RunChannels<4>(cascade, in, out, samples); break;
    case 5: RunChannels<5>(cascade, in, out, samples); break;
    default:
      for (int c = 0; c < cascade->channels; ++c)
        RunGeneric(cascade, ChannelState(cascade, c), in[c], out[c], samples);
      break;
  }
  // Runs after every block, so a NaN or infinity lives for at most one block.
  for (int c = 0; c < cascade->channels; ++c) ClearIfNotFinite(cascade, ChannelState(cascade, c));
}
