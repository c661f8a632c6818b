// What a command-line run hands each block of the file to. The run reads the input, gives the
// processor planar blocks of the file's audio and writes what comes back; it knows nothing of
// what does the processing (the in-process effect host adapter, or a VST 2 module loaded from
// a file: CliVstEffect).
#pragma once

class CliBlockProcessor {
 public:
  virtual ~CliBlockProcessor() = default;

  // Channels taken and given; fixed for the whole run. A processor that takes more channels
  // than the file has gets the file's last channel again.
  virtual int InputCount() const = 0;
  virtual int OutputCount() const = 0;
  // inputs and outputs hold InputCount and OutputCount buffers of frames samples (1 to the
  // run's block size). false when the block was refused: the run stops.
  virtual bool Process(float* const* inputs, float* const* outputs, int frames) = 0;
};
