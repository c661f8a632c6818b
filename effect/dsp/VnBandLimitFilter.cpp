/*
 * Runs one design through an IIR cascade and changes design by crossfade: ApplyRequest takes a
 * stored request either straight into current or into next while two gain ramps fade current out
 * and next in. Processing splits the block so each crossfade ends on a piece boundary, where the
 * cascades swap and a waiting request is applied before the next piece.
 */
#include "effect/dsp/VnBandLimitFilter.h"

#include <algorithm>
#include <utility>

#include "common/util/VnAlloc.h"
#include "effect/dsp/VnGainRamp.h"
#include "effect/dsp/VnIirCascade.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

// Only a single section with unit gain and no zeros or poles counts; any other request keeps the
// filter from idling.
bool IsIdentity(const VnCascadeDesign& d) {
  const VnCascadeSection& s = d.section[0];
  return d.sections == 1 && d.gain == 1.0 && s.z1 == 0.0 && s.z2 == 0.0 && s.p1 == 0.0 && s.p2 == 0.0;
}

void ApplyRequest(VnBandLimitFilter* f) {
  // While a crossfade runs, both ramps and next are busy, so the request waits.
  if (f->fadeRemaining > 0 || !f->pending) return;
  if (f->fadeRequested && f->fadeLength > 0) {
    IirCascadeDesign(f->next, f->requested);
    GainRampSetGain(f->currentGain, 1.0f);
    GainRampSetTarget(f->currentGain, 0.0f);
    GainRampSetGain(f->nextGain, 0.0f);
    GainRampSetTarget(f->nextGain, 1.0f);
    // The ramps' length was set to fadeLength, so both reach their targets exactly when
    // fadeRemaining reaches 0.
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
  // Pieces never exceed fadeRemaining, so it hits 0 exactly; the faded-in cascade, now at full
  // gain, becomes current.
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
  // Stored in f only after every allocation succeeded, so on failure it is freed here on its own.
  auto* scratch = static_cast<float*>(
      MemAllocZeroed(static_cast<int>(channels * kBandLimitChunk * sizeof(float))));
  if (!f->current || !f->next || !f->currentGain || !f->nextGain || !scratch) {
    MemFree(scratch);
    FreeBandLimitFilter(f);
    return nullptr;
  }
  for (int c = 0; c < channels; ++c) f->scratch[c] = scratch + c * kBandLimitChunk;
  BandLimitSetFadeLength(f, kBandLimitDefaultFade);
  // Zeroed memory leaves pending and fadeRemaining at 0, so the new filter starts idle.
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
  if (filter->fadeRemaining > 0) {
    // Cut short, a crossfade ends with the same swap as at its natural end.
    std::swap(filter->current, filter->next);
    filter->fadeRemaining = 0;
  }
  if (filter->pending) {
    IirCascadeDesign(filter->current, filter->requested);
    filter->pending = 0;
  }
  IirCascadeReset(filter->current);
  IirCascadeReset(filter->next);
}

void BandLimitProcess(VnBandLimitFilter* filter, const float* const* in, float* const* out, int samples) {
  const int channels = filter->channels;
  if (BandLimitIsIdle(filter)) {
    CopyChannels(in, out, channels, samples);
    return;
  }
  const float* pieceIn[kBandLimitMaxChannels];
  float* pieceOut[kBandLimitMaxChannels];
  // A request waiting for a crossfade starts where that crossfade ends, not where the host's
  // block happens to end.
  for (int done = 0; done < samples;) {
    for (int c = 0; c < channels; ++c) {
      pieceIn[c] = in[c] + done;
      pieceOut[c] = out[c] + done;
    }
    ApplyRequest(filter);
    int piece = samples - done;
    if (filter->fadeRemaining > 0) {
      // Capped at the fade's rest so the next piece starts where it ends, and at kBandLimitChunk,
      // the scratch size. Example: 1000 samples with 300 fade left and a request waiting give
      // pieces of 300, 512 for the new fade at the default length, then 188 through current alone.
      piece = std::min({piece, filter->fadeRemaining, kBandLimitChunk});
      Crossfade(filter, pieceIn, pieceOut, piece);
    } else {
      IirCascadeProcess(filter->current, pieceIn, pieceOut, piece);
    }
    done += piece;
  }
}
