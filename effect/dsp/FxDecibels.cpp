#include "effect/dsp/FxDecibels.h"

#include <cmath>

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

double GainToDb(double g) { return g > 0 ? 20.0 * std::log10(g) : -1e10; }
