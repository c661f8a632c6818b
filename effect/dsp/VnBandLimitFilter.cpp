#include "effect/dsp/VnBandLimitFilter.h"

#include <utility>

#include "common/util/VnAlloc.h"
#include "effect/dsp/VnGainRamp.h"
#include "effect/dsp/VnIirCascade.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

bool IsIdentity(const VnCascadeDesign& d) {
  const VnCascadeSection& s = d.section[0];
  return d.sections == 1 && d.gain == 1.0 && s.z1 == 0.0 && s.z2 == 0.0 && s.p1 == 0.0 && s.p2 == 0.0;
}

void ApplyRequest(VnBandLimitFilter* f) {
  if (f->fadeRemaining > 0 || !f->pending) return;
  if (f->fadeRequested && f->fadeLength > 0) {
    IirCascadeDesign(f->next, f->requested);
    GainRampSetGain(f->currentGain, 1.0f);
    GainRampSetTarget(f->currentGain, 0.0f);
    GainRampSetGain(f->nextGain, 0.0f);
    GainRampSetTarget(f->nextGain, 1.0f);
    f->fadeRemaining = f->fadeLength;
  } else {
    IirCascadeDesign(f->current, f->requested);
  }
  f->pending = 0;
}

// Both cascades from the input: the next one into the scratch buffers first, so that the
// current one may then overwrite an input that is also the output.
void Crossfade(VnBandLimitFilter* f, const float* const* in, float* const* out, int samples) {
  IirCascadeProcess(f->next, in, f->scratch, samples);
  GainRampProcess(f->nextGain, f->scratch, f->scratch, samples);
  IirCascadeProcess(f->current, in, out, samples);
  GainRampProcess(f->currentGain, out, out, samples);
  AddChannels(out, f->scratch, f->channels, samples);
  f->fadeRemaining -= samples;
  if (f->fadeRemaining == 0) std::swap(f->current, f->next);
}

}  // namespace

VnBandLimitFilter* NewBandLimitFilter(int channels, int maxSections) {
  if (channels < 1 || maxSections < 1) return nullptr;
  if (channels > kBandLimitMaxChannels) channels = kBandLimitMaxChannels;
  auto* f = static_cast<VnBandLimitFilter*>(MemAllocZeroed(sizeof(VnBandLimitFilter)));
  if (!f) return nullptr;
  f->channels = channels;
  f->maxSections = maxSections;
  f->current = NewIirCascade(channels, maxSections);
  f->next = NewIirCascade(channels, maxSections);
  f->currentGain = NewGainRamp(channels);
  f->nextGain = NewGainRamp(channels);
  auto* scratch = static_cast<float*>(
      MemAllocZeroed(static_cast<int>(channels * kBandLimitChunk * sizeof(float))));
  if (!f->current || !f->next || !f->currentGain || !f->nextGain || !scratch) {
    MemFree(scratch);
    FreeBandLimitFilter(f);
    return nullptr;
  }
  for (int c = 0; c < channels; ++c) f->scratch[c] = scratch + c * kBandLimitChunk;
  BandLimitSetFadeLength(f, kBandLimitDefaultFade);
  f->requested = kIdentityCascadeDesign;
  IirCascadeDesign(f->current, f->requested);
  return f;
}

void FreeBandLimitFilter(VnBandLimitFilter* filter) {
  if (!filter) return;
  FreeIirCascade(filter->current);
  FreeIirCascade(filter->next);
  FreeGainRamp(filter->currentGain);
  FreeGainRamp(filter->nextGain);
  MemFree(filter->scratch[0]);
  MemFree(filter);
}

void BandLimitSetDesign(VnBandLimitFilter* filter, const VnCascadeDesign* design, int fade) {
  filter->requested = design ? *design : kIdentityCascadeDesign;
  filter->fadeRequested = fade;
  filter->pending = 1;
  ApplyRequest(filter);
}

void BandLimitSetIdentity(VnBandLimitFilter* filter, int fade) {
  BandLimitSetDesign(filter, &kIdentityCascadeDesign, fade);
}

void BandLimitSetFadeLength(VnBandLimitFilter* filter, int samples) {
  if (samples < 0) samples = 0;
  filter->fadeLength = samples;
  GainRampSetLength(filter->currentGain, samples);
  GainRampSetLength(filter->nextGain, samples);
}

int BandLimitIsIdle(const VnBandLimitFilter* filter) {
  return IsIdentity(filter->requested) && !filter->pending && filter->fadeRemaining == 0;
}

void BandLimitReset(VnBandLimitFilter* filter) {
  IirCascadeReset(filter->current);
  IirCascadeReset(filter->next);
}

void BandLimitProcess(VnBandLimitFilter* filter, const float* const* in, float* const* out, int samples) {
  const int channels = filter->channels;
  if (BandLimitIsIdle(filter)) {
    CopyChannels(in, out, channels, samples);
    return;
  }
  const float* chunkIn[kBandLimitMaxChannels];
  float* chunkOut[kBandLimitMaxChannels];
  for (int done = 0; done < samples;) {
    const int chunk = samples - done < kBandLimitChunk ? samples - done : kBandLimitChunk;
    for (int c = 0; c < channels; ++c) {
      chunkIn[c] = in[c] + done;
      chunkOut[c] = out[c] + done;
    }
    ApplyRequest(filter);
    int faded = 0;
    if (filter->fadeRemaining > 0) {
      faded = chunk < filter->fadeRemaining ? chunk : filter->fadeRemaining;
      Crossfade(filter, chunkIn, chunkOut, faded);
      for (int c = 0; c < channels; ++c) {
        chunkIn[c] += faded;
        chunkOut[c] += faded;
      }
    }
    if (chunk > faded) IirCascadeProcess(filter->current, chunkIn, chunkOut, chunk - faded);
    done += chunk;
  }
}
