// Plain reference arithmetic for the band-limit designs, written independently of the audio
// path: the textbook direct form II cascade, the design's magnitude response, and a tone's
// level fitted from a recorded signal.
#pragma once

#include <cstddef>
#include <vector>

#include "effect/dsp/VnCascadeDesign.h"

// The design run over x from a cleared state, one section after another, in double precision
// with the result rounded to float.
std::vector<float> ReferenceCascade(const VnCascadeDesign& design, const std::vector<float>& x,
                                    std::size_t start = 0);
// Magnitude response in dB at angular frequency w (radians per sample).
double CascadeResponseDb(const VnCascadeDesign& design, double w);
// Level in dB (re amplitude 1) of the component at angular frequency w in y[start..end),
// fitted by correlation; exact when the range holds whole periods.
double ToneDb(const std::vector<float>& y, std::size_t start, std::size_t end, double w);
// A sine of amplitude 1 at angular frequency w.
std::vector<float> Sine(double w, std::size_t frames);
// Uniform noise in [-1, 1) from a fixed seed.
std::vector<float> Noise(std::size_t frames, unsigned seed);
