#include "effect/dsp/SwitchDelayLine.h"

#include <algorithm>
#include <cstring>

#include "common/util/VnAlloc.h"

namespace {

int LimitDelay(const SwitchDelayLine* line, int frames) {
  // Compared as unsigned so that a negative request also gives the maximum.
  return static_cast<unsigned>(frames) > static_cast<unsigned>(line->maxDelay) ? line->maxDelay
                                                                               : frames;
}

void ZeroRing(SwitchDelayLine* line) {
  MemZero(line->ring, static_cast<unsigned>(line->size) * sizeof(float));
}

void Request(SwitchDelayLine* line, int frames, int smooth) {
  line->requestedDelay = LimitDelay(line, frames);
  line->smooth = smooth;
  line->pending = 1;
}

void TakePending(SwitchDelayLine* line) {
  if (line->crossfadeLeft > 0 || !line->pending) return;
  line->pending = 0;
  const int requested = line->requestedDelay;
  if (requested == line->delay) return;
  if (line->smooth && line->fadeLength > 0) {
    line->targetDelay = requested;
    // Coming from delay 0 nothing was stored: the line first fills with the new delay's worth
    // of input, still playing it undelayed.
    line->fillLeft = line->delay == 0 ? requested : 0;
    line->fadeFrames = kDelayLineCrossfadeLengths * line->fadeLength;
    line->crossfadeLeft = line->fillLeft + line->fadeFrames;
    line->fadeStep = 1.0f / static_cast<float>(line->fadeFrames);
    return;
  }
  if (line->delay == 0) ZeroRing(line);
  line->delay = requested;
}

// Runs the change for up to `frames` frames; returns how many it used. Both alignments are read
// from the ring and mixed, so the signal never passes through silence: where the two alignments
// are nearly in phase (low frequencies, small changes) it hardly moves at all, and at no
// frequency does it fall further than a fade out and in again would take it.
int Crossfade(SwitchDelayLine* line, const float* in, float* out, int frames) {
  float* ring = line->ring;
  const int mask = line->mask;
  int w = line->writeIndex;
  const int from = line->delay, to = line->targetDelay;
  int i = 0;

  // Filling from delay 0: the input plays undelayed while it is stored.
  const int fill = std::min(frames, line->fillLeft);
  for (; i < fill; ++i) {
    const float x = in[i];
    ring[w] = x;
    out[i] = x;
    w = (w + 1) & mask;
  }
  line->fillLeft -= fill;
  line->crossfadeLeft -= fill;

  // Each frame is stored before it is read, so an alignment of 0 reads the frame itself.
  const int fade = std::min(frames - i, line->crossfadeLeft);
  const float step = line->fadeStep;
  int position = line->fadeFrames - line->crossfadeLeft;
  for (int k = 0; k < fade; ++k, ++i, ++position) {
    ring[w] = in[i];
    const float old = ring[(w - from) & mask];
    const float next = ring[(w - to) & mask];
    const float gain = static_cast<float>(position + 1) * step;
    out[i] = old + gain * (next - old);
    w = (w + 1) & mask;
  }
  line->crossfadeLeft -= fade;
  if (line->crossfadeLeft == 0) line->delay = to;
  line->writeIndex = w;
  return i;
}

}  // namespace

SwitchDelayLine* NewSwitchDelayLine(int maxDelay, int initialDelay) {
  if (maxDelay > kDelayLineMaxFrames) return nullptr;
  if (maxDelay < 1) maxDelay = 1;
  auto* line =
      static_cast<SwitchDelayLine*>(MemAllocZeroed(static_cast<int>(sizeof(SwitchDelayLine))));
  if (!line) return nullptr;
  int size = 1;
  while (size < maxDelay + 1) size <<= 1;
  line->ring = static_cast<float*>(BufAllocZeroed(size * static_cast<int>(sizeof(float))));
  if (!line->ring) {
    MemFree(line);
    return nullptr;
  }
  line->maxDelay = maxDelay;
  line->size = size;
  line->mask = size - 1;
  line->delay = line->targetDelay = line->requestedDelay = LimitDelay(line, initialDelay);
  line->fadeLength = kDelayLineDefaultFade;
  return line;
}

void FreeSwitchDelayLine(SwitchDelayLine* line) {
  if (!line) return;
  BufFree(line->ring);
  MemFree(line);
}

// With the ring silent there is nothing left to fade: a running crossfade ends at its target
// at once. Left running, it would first play a fade of silence (or of what is stored after the
// clear, at the old alignment) and only then take a request made meanwhile, with a jump.
void SwitchDelayLineClear(SwitchDelayLine* line) {
  if (line->crossfadeLeft > 0) {
    line->delay = line->targetDelay;
    line->crossfadeLeft = 0;
    line->fillLeft = 0;
  }
  // With nothing left to fade, a waiting request is simply the delay from now on.
  if (line->pending) {
    line->delay = line->requestedDelay;
    line->pending = 0;
  }
  ZeroRing(line);
}

void SwitchDelayLineSetDelay(SwitchDelayLine* line, int frames) { Request(line, frames, 0); }

void SwitchDelayLineSetDelaySmooth(SwitchDelayLine* line, int frames) { Request(line, frames, 1); }

void SwitchDelayLineSetFadeLength(SwitchDelayLine* line, int frames) {
  line->fadeLength = frames < 0 ? 0 : frames > kDelayLineMaxFrames ? kDelayLineMaxFrames : frames;
}

void SwitchDelayLineProcess(SwitchDelayLine* line, const float* in, float* out, int frames) {
  if (frames <= 0) return;
  TakePending(line);
  int done = 0;
  if (line->crossfadeLeft > 0) done = Crossfade(line, in, out, frames);
  in += done;
  out += done;
  const int n = frames - done;
  if (n <= 0) return;

  if (line->delay == 0) {
    if (in != out) std::memmove(out, in, static_cast<size_t>(n) * sizeof(float));
    return;
  }
  // In pieces: each stores its input, then reads its output, which for the piece's last frames
  // is what it just stored. A piece never writes over a frame it has still to read (at most
  // size - delay frames), so input and output may be the same buffer.
  float* ring = line->ring;
  const int mask = line->mask;
  const int size = line->size;
  const int delay = line->delay;
  int w = line->writeIndex;
  for (int i = 0; i < n;) {
    const int k = std::min({n - i, size - delay, size - w});
    for (int j = 0; j < k; ++j) ring[w + j] = in[i + j];
    const int r = (w - delay) & mask;
    const int first = std::min(k, size - r);
    for (int j = 0; j < first; ++j) out[i + j] = ring[r + j];
    for (int j = first; j < k; ++j) out[i + j] = ring[j - first];
    w = (w + k) & mask;
    i += k;
  }
  line->writeIndex = w;
}
