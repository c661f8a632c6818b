// How every benchmark reports its figure: a counter per_<unit> holding the time one unit of
// work took, which Google Benchmark prints with a prefix ("per_frame=65.3ns"). A frame is one
// sample of every channel the benchmark processes (a stereo frame for the strip). A figure that
// is not a time per unit names its unit instead ("max_block_ns").
#pragma once

#include <benchmark/benchmark.h>

#include <string>

// unitsPerIteration units of work are done in every iteration of the state loop.
inline void ReportTimePer(benchmark::State& state, const char* unit, double unitsPerIteration) {
  state.counters[std::string("per_") + unit] = benchmark::Counter(
      unitsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
