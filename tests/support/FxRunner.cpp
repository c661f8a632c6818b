/*
 * Drives an Fx over whole signals in blocks and supplies small signal generators and measurements
 * for its tests. RunFx moves a frame cursor forward from `from`, cycling through blockSizes. For
 * each block it hands Process pointers offset into the caller's input and output vectors, so every
 * block reads and writes at the same frame positions it has in the whole signal. PostValue queues
 * a change for the Fx to apply, and PeakOf, LargestStep and ToDb then read the results.
 */
#include "tests/support/FxRunner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effect/dsp/FxPendingTable.h"

void PostValue(Fx& fx, FxParam& param, float value, bool smooth) {
  const FxPendingChange change{&param, value, smooth ? kFxChangeSmooth : 0};
  fx.PostChange(&change);
}

void RunFx(Fx& fx, const Channels& in, Channels& out, int mainChannels,
           const std::vector<int>& blockSizes, int from, int frames, bool inPlace) {
  // The length comes from the first input channel, so `in` must hold at least one channel, and
  // every output channel is sized to match it.
  const int total = static_cast<int>(in[0].size());
  // A negative frame count means "to the end": 1000 input frames with from = 200 processes 800.
  if (frames < 0) frames = total - from;
  out.resize(static_cast<size_t>(mainChannels));
  // resize keeps existing samples and zero-fills only new ones, so frames outside the processed
  // span keep what an earlier run wrote into out.
  for (Signal& channel : out) channel.resize(static_cast<size_t>(total), 0.0f);
  size_t block = 0;
  for (int done = from; done < from + frames;) {
    // Block sizes repeat in turn, and the last block is cut to what remains: sizes {64, 100} over
    // 300 frames give 64, 100, 64, 72.
    const int n = std::min(blockSizes[block++ % blockSizes.size()], from + frames - done);
    float* inPtr[Fx::kMaxChannels] = {};
    float* outPtr[Fx::kMaxChannels] = {};
    // Side-chain channels past mainChannels still get input pointers; slots beyond the channels
    // given stay null, and channels past kMaxChannels are dropped.
    for (size_t c = 0; c < in.size() && c < Fx::kMaxChannels; ++c)
      inPtr[c] = const_cast<float*>(in[c].data()) + done;
    for (int c = 0; c < mainChannels; ++c) {
      outPtr[c] = out[static_cast<size_t>(c)].data() + done;
      // In place, the block is first copied into the output and the main inputs point there, so
      // Process reads and writes the same buffers; side-chain inputs still point into in.
      if (inPlace) {
        std::copy_n(in[static_cast<size_t>(c)].data() + done, n, outPtr[c]);
        inPtr[c] = outPtr[c];
      }
    }
    fx.Process(inPtr, outPtr, n);
    done += n;
  }
}

Signal Sine(double hz, double sampleRate, int frames, double amplitude, double phase) {
  Signal x(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    x[static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / sampleRate + phase));
  return x;
}

Signal Constant(int frames, float value) { return Signal(static_cast<size_t>(frames), value); }

double PeakOf(const Signal& x, int from, int to) {
  double peak = 0.0;
  for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(static_cast<double>(x[static_cast<size_t>(i)])));
  return peak;
}

double LargestStep(const Signal& x, int from, int to) {
  double step = 0.0;
  // Starting at index 1 or later keeps x[i - 1] inside the signal when from is 0.
  for (int i = std::max(from, 1); i < to; ++i)
    step = std::max(step, std::fabs(static_cast<double>(x[static_cast<size_t>(i)]) - x[static_cast<size_t>(i) - 1]));
  return step;
}

// A gain of 0.5 gives about -6.02 dB; a gain of 0 gives negative infinity.
double ToDb(double gain) { return 20.0 * std::log10(gain); }
