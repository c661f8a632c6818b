/*
 * Runs an opened input file through a block processor into an opened output file, one block at a
 * time. Each block is read interleaved, split into one buffer per processor input, processed,
 * interleaved again for the output's channels, optionally checked for clipping, written, and
 * counted toward the progress shown. Every buffer is sized from the block and channel counts
 * before the loop. After the last block, the frames read are compared with the length the input
 * declared.
 */
#include "tools/CliFileLoop.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/CliBlockProcessor.h"
#include "tools/CliFileChecks.h"

namespace {

// Samples beyond full scale in an integer output, which the writer clips.
void CountClipped(const float* samples, size_t count, CliFileLoopResult* result) {
  for (size_t i = 0; i < count; ++i) {
    const float a = std::fabs(samples[i]);
    // Only magnitudes above 1.0 count, so a sample at exactly full scale is not reported.
    if (a > 1.0f) {
      ++result->clippedSamples;
      result->clippedPeak = std::max(result->clippedPeak, a);
    }
  }
}

}  // namespace

CliFileLoopResult RunFileLoop(SNDFILE* in, const SF_INFO& inInfo, SNDFILE* out, CliBlockProcessor& processor,
                              const CliFileLoopSettings& settings) {
  CliFileLoopResult result;
  const int block = settings.block;
  const int fileChannels = inInfo.channels;
  const int inputs = processor.InputCount();
  const int outputs = processor.OutputCount();
  std::vector<float> interleavedIn(static_cast<size_t>(block) * fileChannels);
  std::vector<float> interleavedOut(static_cast<size_t>(block) * outputs);
  std::vector<std::vector<float>> inBufs(inputs, std::vector<float>(block, 0.0f));
  std::vector<std::vector<float>> outBufs(outputs, std::vector<float>(block, 0.0f));
  std::vector<float*> inPtrs(inputs);
  std::vector<float*> outPtrs(outputs);
  for (int c = 0; c < inputs; ++c) inPtrs[c] = inBufs[c].data();
  for (int c = 0; c < outputs; ++c) outPtrs[c] = outBufs[c].data();

  const bool tty = settings.progress && isatty(fileno(settings.progress));
  int shownTenth = 0;
  for (;;) {
    const sf_count_t got = sf_readf_float(in, interleavedIn.data(), block);
    if (got <= 0) break;
    const int frames = static_cast<int>(got);
    for (int c = 0; c < inputs; ++c) {
      // Processor inputs past the file's channels repeat its last channel: a mono file feeding two
      // inputs gives c=1 the source channel 0.
      const int src = std::min(c, fileChannels - 1);
      for (int i = 0; i < frames; ++i) inBufs[c][i] = interleavedIn[static_cast<size_t>(i) * fileChannels + src];
    }
    // A refused block ends the run at once; the frames already written stay counted in
    // result.frames.
    if (!processor.Process(inPtrs.data(), outPtrs.data(), frames)) {
      result.error = "the effect refused to process a block";
      return result;
    }
    for (int c = 0; c < outputs; ++c)
      for (int i = 0; i < frames; ++i) interleavedOut[static_cast<size_t>(i) * outputs + c] = outBufs[c][i];
    if (settings.countClipped) CountClipped(interleavedOut.data(), static_cast<size_t>(frames) * outputs, &result);
    // A short write is an error too, so the output never silently lacks frames.
    if (sf_writef_float(out, interleavedOut.data(), got) != got) {
      result.error = "writing '" + settings.outputName + "' failed: " + sf_strerror(out);
      return result;
    }
    result.frames += got;
    if (settings.showProgress && settings.progress && inInfo.frames > 0) {
      // Integer tenths: 250000 of 1000000 frames gives 2, so the 20% line is printed once, when
      // that tenth is first reached.
      const int tenth = static_cast<int>(10 * result.frames / inInfo.frames);
      if (tenth > shownTenth) {
        shownTenth = tenth;
        std::fprintf(settings.progress, tty ? "\rprocessing: %3d%%" : "processing: %d%%\n", tenth * 10);
        // A terminal line rewritten with a carriage return needs its own newline once it reaches
        // 100%.
        if (tty && tenth == 10) std::fputc('\n', settings.progress);
        std::fflush(settings.progress);
      }
    }
  }
  // A decoder that loses its way in a cut-short file says so as an error: the frames tell.
  const bool lengthKnown = inInfo.frames != SF_COUNT_MAX;
  // Too few frames means a cut-short input; a library error or a count that differs otherwise
  // gives the generic read failure.
  if (lengthKnown && result.frames < inInfo.frames)
    result.error = CliCutShortMessage(settings.inputName, inInfo.frames, result.frames);
  else if (sf_error(in) != SF_ERR_NO_ERROR || (lengthKnown && result.frames != inInfo.frames))
    result.error = "reading '" + settings.inputName + "' failed before its end";
  return result;
}
