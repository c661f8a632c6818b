#include "effect/dsp/VnIirCascade.h"

#include <cmath>
#include <cstddef>

#include "common/util/VnAlloc.h"
#include "effect/dsp/ScopedFlushDenormals.h"

namespace {

constexpr int kCoefsPerSection = 4;  // p2, z2, p1, z1
constexpr int kStatePerSection = 2;  // w[n-2], w[n-1]

// Runs `Lanes` channels side by side (the same operations on each lane, so the compiler may
// put a stereo pair in one vector register) through `Sections` sections, with coefficients and
// state held in locals for the whole block.
template <int Sections, int Lanes>
void RunFixed(const VnIirCascade* cascade, double* const* state, const float* const* in,
              float* const* out, int samples) {
  double c[Sections][kCoefsPerSection];
  double s[Sections][kStatePerSection][Lanes];
  for (int j = 0; j < Sections; ++j) {
    for (int q = 0; q < kCoefsPerSection; ++q) c[j][q] = cascade->coefs[j * kCoefsPerSection + q];
    for (int l = 0; l < Lanes; ++l) {
      s[j][0][l] = state[l][j * kStatePerSection];
      s[j][1][l] = state[l][j * kStatePerSection + 1];
    }
  }
  const double gain = cascade->gain;
  for (int i = 0; i < samples; ++i) {
    double v[Lanes];
    for (int l = 0; l < Lanes; ++l) v[l] = in[l][i];
    for (int j = 0; j < Sections; ++j) {
      const double p2 = c[j][0], z2 = c[j][1], p1 = c[j][2], z1 = c[j][3];
      for (int l = 0; l < Lanes; ++l) {
        const double w2 = s[j][0][l], w1 = s[j][1][l];
        const double w = v[l] - p2 * w2 - p1 * w1;
        v[l] = w + z2 * w2 + z1 * w1;
        s[j][0][l] = w1;
        s[j][1][l] = w;
      }
    }
    for (int l = 0; l < Lanes; ++l) out[l][i] = static_cast<float>(gain * v[l]);
  }
  for (int j = 0; j < Sections; ++j) {
    for (int l = 0; l < Lanes; ++l) {
      state[l][j * kStatePerSection] = s[j][0][l];
      state[l][j * kStatePerSection + 1] = s[j][1][l];
    }
  }
}

// Any section count, one channel.
void RunGeneric(const VnIirCascade* cascade, double* state, const float* in, float* out, int samples) {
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

template <int Lanes>
bool RunLanes(const VnIirCascade* cascade, double* const* state, const float* const* in,
              float* const* out, int samples) {
  switch (cascade->sections) {
    case 1: RunFixed<1, Lanes>(cascade, state, in, out, samples); return true;
    case 2: RunFixed<2, Lanes>(cascade, state, in, out, samples); return true;
    case 3: RunFixed<3, Lanes>(cascade, state, in, out, samples); return true;
    case 4: RunFixed<4, Lanes>(cascade, state, in, out, samples); return true;
    case 5: RunFixed<5, Lanes>(cascade, state, in, out, samples); return true;
    default: return false;
  }
}

double* ChannelState(const VnIirCascade* cascade, int channel) {
  return cascade->state + static_cast<std::ptrdiff_t>(channel) * cascade->maxSections * kStatePerSection;
}

// A NaN or infinity that reached the recursion would stay there for ever.
void ClearIfNotFinite(const VnIirCascade* cascade, double* state) {
  const int n = cascade->sections * kStatePerSection;
  for (int q = 0; q < n; ++q) {
    if (!std::isfinite(state[q])) {
      MemZero(state, static_cast<unsigned>(cascade->maxSections * kStatePerSection) * sizeof(double));
      return;
    }
  }
}

}  // namespace

VnIirCascade* NewIirCascade(int channels, int maxSections) {
  if (channels < 1 || maxSections < 1) return nullptr;
  const long long coefBytes = static_cast<long long>(maxSections) * kCoefsPerSection * sizeof(double);
  const long long stateBytes =
      static_cast<long long>(channels) * maxSections * kStatePerSection * sizeof(double);
  if (coefBytes > 0x7fffffff || stateBytes > 0x7fffffff) return nullptr;
  auto* cascade = static_cast<VnIirCascade*>(MemAllocZeroed(sizeof(VnIirCascade)));
  if (!cascade) return nullptr;
  cascade->channels = channels;
  cascade->maxSections = maxSections;
  cascade->sections = 0;
  cascade->gain = 0.0;
  cascade->coefs = static_cast<double*>(MemAllocZeroed(static_cast<int>(coefBytes)));
  cascade->state = static_cast<double*>(MemAllocZeroed(static_cast<int>(stateBytes)));
  if (!cascade->coefs || !cascade->state) {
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
  cascade->sections = n < 0 ? 0 : (n < cascade->maxSections ? n : cascade->maxSections);
}

void IirCascadeDesign(VnIirCascade* cascade, const VnCascadeDesign& design) {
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
  IirCascadeReset(cascade);
}

void IirCascadeProcess(VnIirCascade* cascade, const float* const* in, float* const* out, int samples) {
  if (samples <= 0) return;
  ScopedFlushDenormals flush;
  int ch = 0;
  for (; ch + 1 < cascade->channels; ch += 2) {
    double* state[2] = {ChannelState(cascade, ch), ChannelState(cascade, ch + 1)};
    if (!RunLanes<2>(cascade, state, in + ch, out + ch, samples)) {
      RunGeneric(cascade, state[0], in[ch], out[ch], samples);
      RunGeneric(cascade, state[1], in[ch + 1], out[ch + 1], samples);
    }
  }
  for (; ch < cascade->channels; ++ch) {
    double* state[1] = {ChannelState(cascade, ch)};
    if (!RunLanes<1>(cascade, state, in + ch, out + ch, samples))
      RunGeneric(cascade, state[0], in[ch], out[ch], samples);
  }
  for (int c = 0; c < cascade->channels; ++c) ClearIfNotFinite(cascade, ChannelState(cascade, c));
}
