// Drives a DSP object over whole signals the way a host does: in blocks of varying sizes, with
// parameter changes posted between blocks. Signals are one vector per channel; an object's
// input list holds its main channels followed by its side-chain channels.
#pragma once

#include <vector>

#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParam.h"

using Signal = std::vector<float>;
using Channels = std::vector<Signal>;

// Posts a value to a binding of fx; applied at the start of its next block.
void PostValue(Fx& fx, FxParam& param, float value, bool smooth);

// Processes frames from `from` onwards (all of them by default) in blocks that cycle through
// blockSizes, writing into out (resized to the main channels on first use). With inPlace the
// output buffers are passed as the main inputs too.
void RunFx(Fx& fx, const Channels& in, Channels& out, int mainChannels,
           const std::vector<int>& blockSizes, int from = 0, int frames = -1, bool inPlace = false);

Signal Sine(double hz, double sampleRate, int frames, double amplitude = 1.0, double phase = 0.0);
Signal Constant(int frames, float value);

// Largest |x[i]| over [from, to).
double PeakOf(const Signal& x, int from, int to);
// Largest |x[i] - x[i-1]| over [from, to).
double LargestStep(const Signal& x, int from, int to);
double ToDb(double gain);
