/*
 * Tests RunFileLoop, which streams an input sound file through a CliBlockProcessor into an output
 * file. A processor that scales each channel by a known factor and records every block size lets
 * each case check how the frames are split into blocks, the frame count returned and every written
 * sample. Each sample's value is computed from its own frame and channel, so a sample read from
 * the wrong place or written twice shows up as a mismatch.
 */
#include "tools/CliFileLoop.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "tests/support/TestDesktop.h"
#include "tools/CliBlockProcessor.h"

namespace {

// Output channel c is input channel c (or the last input) times c + 2; every block size is kept.
class ScalingProcessor : public CliBlockProcessor {
 public:
  ScalingProcessor(int inputs, int outputs, int refuseBlock = -1)
      : inputs_(inputs), outputs_(outputs), refuseBlock_(refuseBlock) {}
  int InputCount() const override { return inputs_; }
  int OutputCount() const override { return outputs_; }
  bool Process(float* const* inputs, float* const* outputs, int frames) override {
    // refuseBlock_ counts blocks from zero: with 2 the first two blocks are processed and the
    // third returns false; the default -1 never matches.
    if (static_cast<int>(blocks.size()) == refuseBlock_) return false;
    blocks.push_back(frames);
    for (int c = 0; c < outputs_; ++c)
      for (int i = 0; i < frames; ++i) outputs[c][i] = inputs[c < inputs_ ? c : inputs_ - 1][i] * (c + 2);
    return true;
  }
  std::vector<int> blocks;

 private:
  int inputs_;
  int outputs_;
  int refuseBlock_;
};

// Frame n of file channel c holds (n + 1) / 1024 + c / 2: every sample tells where it came from.
float Sample(long n, int c) { return static_cast<float>(n + 1) / 1024.0f + static_cast<float>(c) / 2.0f; }

class FileLoopTest : public DesktopTest {
 protected:
  std::string WriteInput(int channels, long frames) {
    const std::string path = root_.File("in.wav");
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<float> samples;
    for (long n = 0; n < frames; ++n)
      for (int c = 0; c < channels; ++c) samples.push_back(Sample(n, c));
    // Frames are interleaved. The file is 32-bit float, so the values read back unchanged and the
    // test can compare them exactly.
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return path;
  }

  // Runs the loop from in.wav into out.wav; the output's samples, interleaved.
  CliFileLoopResult Run(CliBlockProcessor& processor, int block, std::vector<float>* written) {
    SF_INFO inInfo{};
    SNDFILE* in = sf_open(root_.File("in.wav").c_str(), SFM_READ, &inInfo);
    SF_INFO outInfo{};
    // The output takes the input's sample rate but the processor's output channel count.
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = processor.OutputCount();
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(root_.File("out.wav").c_str(), SFM_WRITE, &outInfo);
    CliFileLoopSettings settings;
    settings.block = block;
    settings.inputName = "in.wav";
    settings.outputName = "out.wav";
    const CliFileLoopResult result = RunFileLoop(in, inInfo, out, processor, settings);
    sf_close(in);
    sf_close(out);
    SF_INFO readInfo{};
    SNDFILE* back = sf_open(root_.File("out.wav").c_str(), SFM_READ, &readInfo);
    // Sized from the output's own header, so fewer frames written than expected shows up as a size
    // mismatch.
    written->assign(static_cast<size_t>(readInfo.frames * readInfo.channels), 0.0f);
    sf_readf_float(back, written->data(), readInfo.frames);
    sf_close(back);
    return result;
  }
};

TEST_F(FileLoopTest, EveryFrameReachesTheProcessorOnceInBlocksOfTheRunSize) {
  const struct {
    int fileChannels;
    int inputs;
    int outputs;
    long frames;
    int block;
    std::vector<int> blocks;
  } cases[] = {
      {2, 2, 2, 1000, 512, {512, 488}},
      {1, 1, 2, 27, 13, {13, 13, 1}},
      {1, 2, 2, 5, 1, {1, 1, 1, 1, 1}},  // the file's one channel feeds both inputs
      {2, 2, 1, 64, 64, {64}},
      {2, 2, 2, 0, 64, {}},
  };
  // Each case rewrites in.wav and builds a new processor, so no state carries over from one case
  // to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileChannels << " -> " << c.inputs << " -> " << c.outputs << ", "
                                    << c.frames << " frames in " << c.block);
    WriteInput(c.fileChannels, c.frames);
    ScalingProcessor processor(c.inputs, c.outputs);
    std::vector<float> written;
    const CliFileLoopResult result = Run(processor, c.block, &written);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.frames, c.frames);
    EXPECT_EQ(processor.blocks, c.blocks);
    ASSERT_EQ(written.size(), static_cast<size_t>(c.frames * c.outputs));
    for (long n = 0; n < c.frames; ++n)
      for (int o = 0; o < c.outputs; ++o) {
        const int input = o < c.inputs ? o : c.inputs - 1;
        // Traces both fallbacks: output o reads input min(o, inputs - 1), which the loop fills
        // from file channel min(input, fileChannels - 1). E.g. one file channel, two inputs and
        // two outputs: output 1 is Sample(n, 0) * 3.
        const float expected = Sample(n, input < c.fileChannels ? input : c.fileChannels - 1) * (o + 2);
        ASSERT_EQ(written[static_cast<size_t>(n * c.outputs + o)], expected) << n << " " << o;
      }
  }
}

TEST_F(FileLoopTest, ARefusedBlockStopsTheRunWithWhatWasDone) {
  WriteInput(2, 100);
  ScalingProcessor processor(2, 2, 2);
  std::vector<float> written;
  const CliFileLoopResult result = Run(processor, 30, &written);
  EXPECT_EQ(result.error, "the effect refused to process a block");
  // With blocks of 30 and the third refused, the two blocks already processed give 60 frames, and
  // that count is returned together with the error text.
  EXPECT_EQ(result.frames, 60);
  EXPECT_EQ(processor.blocks, (std::vector<int>{30, 30}));
}

}  // namespace
