// The block loop of a command-line run: reads an opened input file in blocks of the run's
// size, hands each block to a block processor and writes what it gives to an opened output
// file, showing progress on long files. Every buffer is made before the first block, so the
// processing path allocates nothing.
#pragma once

#include <sndfile.h>

#include <cstdio>
#include <string>

class CliBlockProcessor;

struct CliFileLoopSettings {
  int block = 0;              // frames per block
  bool countClipped = false;  // the output clips samples beyond full scale: count them
  bool showProgress = false;  // a line at every tenth of the input
  FILE* progress = nullptr;   // where progress lines go; a terminal gets one line rewritten
  std::string inputName;      // as the user named the files, for the messages
  std::string outputName;
};

struct CliFileLoopResult {
  long long frames = 0;          // frames written
  long long clippedSamples = 0;  // with countClipped: samples beyond full scale
  float clippedPeak = 0.0f;      // the largest of them
  std::string error;             // why the loop stopped before the input's end; empty when it did not
};

// inInfo is what opening in gave. The output must take processor.OutputCount() channels.
CliFileLoopResult RunFileLoop(SNDFILE* in, const SF_INFO& inInfo, SNDFILE* out, CliBlockProcessor& processor,
                              const CliFileLoopSettings& settings);
