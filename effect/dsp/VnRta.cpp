/*
 * RtaAddSamples gathers input into per-channel frames of fftSize samples; each full frame is
 * noise-floored, windowed, transformed and reduced to band powers, which go into a history ring
 * and a per-channel read-out. Until RtaReadLevels takes the newData flag, the read-out keeps each
 * band's maximum over all frames; the read merges channels by maximum and converts to dB. One
 * allocated block holds frames, window, history and read-out; without the separate twiddle table
 * nothing is analysed.
 */
#include "effect/dsp/VnRta.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <new>
#include <numbers>

#include "common/util/VnAlloc.h"
#include "effect/dsp/VnFft.h"
#include "effect/dsp/VnVectorOps.h"

namespace {

// Places the read-out's 0 dB: subtracted from every level in dB.
constexpr double kReadoutOffsetDb = 29.6174;

inline float LoadRelaxed(float& v) { return std::atomic_ref<float>(v).load(std::memory_order_relaxed); }
inline void StoreRelaxed(float& v, float x) {
  std::atomic_ref<float>(v).store(x, std::memory_order_relaxed);
}

// History is laid out as historyLength x channels x bandCount; e.g. with 2 channels and 31 bands,
// index 3, channel 1 starts at (3 * 2 + 1) * 31 = 217.
inline float* HistoryRow(VnRta* rta, int index, int channel) {
  return rta->history + (static_cast<long long>(index) * rta->channels + channel) * rta->config.bandCount;
}

// Four running sums instead of one: a single chain of dependent adds would set the pace of
// the whole frame analysis.
double WeightedSum(const float* weights, const float* p, int count) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    s0 += static_cast<double>(weights[j]) * p[j];
    s1 += static_cast<double>(weights[j + 1]) * p[j + 1];
    s2 += static_cast<double>(weights[j + 2]) * p[j + 2];
    s3 += static_cast<double>(weights[j + 3]) * p[j + 3];
  }
  for (; j < count; ++j) s0 += static_cast<double>(weights[j]) * p[j];
  return (s0 + s1) + (s2 + s3);
}

double PlainSum(const float* p, int count) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    s0 += p[j];
    s1 += p[j + 1];
    s2 += p[j + 2];
    s3 += p[j + 3];
  }
  for (; j < count; ++j) s0 += p[j];
  return (s0 + s1) + (s2 + s3);
}

void AnalyseFrame(VnRta* rta) {
  const int n = rta->config.fftSize;
  const int bandCount = rta->config.bandCount;
  // So that no band power is ever exactly 0, even for digital silence.
  for (int c = 0; c < rta->channels; ++c) AddNoiseFloor(rta->frames[c], n);
  // The frames are windowed and transformed in place, so each buffer is consumed by its analysis
  // and RtaAddSamples refills it from position 0.
  MultiplyChannelsByVector(rta->frames, rta->frames, rta->window, n, rta->channels);

  // While the editor has not yet taken the previous frame, newData is still 1 and band values
  // merge by maximum, so peaks between reads survive; the first frame after a read overwrites.
  const bool holding = rta->newData.load(std::memory_order_relaxed) != 0;
  const double invN = 1.0 / n;
  for (int c = 0; c < rta->channels; ++c) {
    float* data = rta->frames[c];
    RealFftWithTable(data, n, rta->twiddles);
    // Powers overwrite the spectrum from the front: position k is read as 2k and 2k + 1 first.
    for (int k = 0; k <= n / 2; ++k) {
      const float re = data[2 * k];
      const float im = data[2 * k + 1];
      data[k] = re * re + im * im;
    }
    float* history = HistoryRow(rta, rta->historyIndex, c);
    float* readout = rta->readout + static_cast<long long>(c) * bandCount;
    for (int b = 0; b < bandCount; ++b) {
      const RtaBand& band = rta->config.bands[b];
      const float* p = data + band.firstBin;
      const double sum = band.weighted ? WeightedSum(band.weights, p, band.binCount) : PlainSum(p, band.binCount);
      float value = static_cast<float>(sum * rta->bandScale[b] * invN);
      // A frame of huge samples overflows the powers; the read-out stays finite.
      if (!(value <= FLT_MAX)) value = FLT_MAX;
      history[b] = value;
      StoreRelaxed(readout[b], holding ? std::max(LoadRelaxed(readout[b]), value) : value);
    }
  }
}

}  // namespace

VnRta* RtaCreate(int channels, const RtaBandConfig* config, int historyLength) {
  // Rejects out-of-range channel counts, a null config, frames shorter than 4 and band counts
  // above kRtaMaxBands; historyLength below 1 becomes 1 so the ring's modulo never divides by
  // zero.
  if (channels < 1 || channels > kRtaMaxChannels || !config) return nullptr;
  const int n = config->fftSize;
  const int bandCount = config->bandCount;
  if (n < 4 || bandCount < 0 || bandCount > kRtaMaxBands) return nullptr;
  historyLength = std::max(historyLength, 1);

  void* mem = MemAlloc(static_cast<int>(sizeof(VnRta)));
  if (!mem) return nullptr;
  MemZero(mem, sizeof(VnRta));
  VnRta* rta = new (mem) VnRta{};

  // One zeroed block: the frames, the window, the history and the read-out.
  const long long floats = static_cast<long long>(channels) * 2 * n + n +
                           static_cast<long long>(historyLength) * channels * bandCount +
                           static_cast<long long>(channels) * bandCount;
  // The byte count is checked against the int limit before the int-sized allocation; an oversized
  // request fails like an allocation failure.
  const long long bytes = floats * static_cast<long long>(sizeof(float));
  float* block =
      bytes <= 0x7fffffff ? static_cast<float*>(MemAllocZeroed(static_cast<int>(bytes))) : nullptr;
  if (!block) {
    rta->~VnRta();
    MemFree(mem);
    return nullptr;
  }

  rta->config = *config;
  rta->channels = channels;
  rta->historyLength = historyLength;
  float* p = block;
  // Frames come first, so frames[0] is the block's start, which RtaFree passes to MemFree.
  for (int c = 0; c < channels; ++c, p += 2 * n) rta->frames[c] = p;
  rta->window = p;
  p += n;
  rta->history = p;
  p += static_cast<long long>(historyLength) * channels * bandCount;
  rta->readout = p;

  // A Hann window without its zero end points.
  for (int i = 0; i < n; ++i)
    rta->window[i] = static_cast<float>((1.0 - std::cos((i + 1) * 2.0 * std::numbers::pi / (n + 1))) * 0.5);
  // Each band's gainDb becomes a power ratio; e.g. -10 dB gives 10^(-1) = 0.1.
  for (int b = 0; b < bandCount; ++b)
    rta->bandScale[b] = static_cast<float>(std::pow(10.0, config->bands[b].gainDb / 10.0));
  // Without its table the analyser stays silent rather than ending the process.
  rta->twiddles = FftTwiddles(n);
  return rta;
}

void RtaFree(VnRta* rta) {
  if (!rta) return;
  FftReleaseTwiddles(rta->twiddles);
  MemFree(rta->frames[0]);
  rta->~VnRta();
  MemFree(rta);
}

bool RtaIsEnabled(const VnRta* rta) { return rta->twiddles != nullptr; }

void RtaAddSamples(VnRta* rta, const float* const* channels, int frames) {
  // Without a twiddle table input is dropped and the flag never rises, so reads keep returning 0.
  if (!rta->twiddles) return;
  const int n = rta->config.fftSize;
  int done = 0;
  while (done < frames) {
    // Copies only up to the end of the current frame; e.g. n = 4096, fill = 4000, 512 frames: 96
    // complete this frame, the other 416 start the next.
    const int k = std::min(n - rta->fill, frames - done);
    for (int c = 0; c < rta->channels; ++c) {
      const float* src = channels[c] + done;
      float* dst = rta->frames[c] + rta->fill;
      // Non-finite input enters as 0, so one bad sample cannot spread through the transform into
      // every bin of the frame.
      for (int i = 0; i < k; ++i) dst[i] = std::fabs(src[i]) <= FLT_MAX ? src[i] : 0.0f;
    }
    rta->fill += k;
    done += k;
    if (rta->fill == n) {
      AnalyseFrame(rta);
      // The ring advances after analysis, so historyIndex names the slot the next frame writes and
      // the newest row is the one before it.
      rta->historyIndex = (rta->historyIndex + 1) % rta->historyLength;
      rta->fill = 0;
      // The release store publishes the read-out values written above to the acquire in
      // RtaReadLevels.
      rta->newData.store(1, std::memory_order_release);
    }
  }
}

int RtaReadLevels(VnRta* rta, float* levels) {
  // Taking the flag first: a frame that completes during the read starts a fresh hold and
  // makes the next read report it.
  if (rta->newData.exchange(0, std::memory_order_acquire) == 0) return 0;
  const int bandCount = rta->config.bandCount;
  for (int b = 0; b < bandCount; ++b) {
    float power = 0.0f;
    for (int c = 0; c < rta->channels; ++c)
      power = std::max(power, LoadRelaxed(rta->readout[static_cast<long long>(c) * bandCount + b]));
    // FLT_MIN keeps log10 finite for a read-out of 0 after a reset; e.g. a power of 1 reads 0 -
    // 29.6174 = -29.6174 dB.
    levels[b] = static_cast<float>(10.0 * std::log10(std::max(power, FLT_MIN)) - kReadoutOffsetDb);
  }
  return 1;
}

void RtaReset(VnRta* rta) {
  const int n = rta->config.fftSize;
  const int bandCount = rta->config.bandCount;
  for (int c = 0; c < rta->channels; ++c) std::fill_n(rta->frames[c], 2 * n, 0.0f);
  rta->fill = 0;
  std::fill_n(rta->history, static_cast<long long>(rta->historyLength) * rta->channels * bandCount, 0.0f);
  rta->historyIndex = 0;
  for (long long i = 0; i < static_cast<long long>(rta->channels) * bandCount; ++i)
    StoreRelaxed(rta->readout[i], 0.0f);
  rta->newData.store(0, std::memory_order_release);
}
