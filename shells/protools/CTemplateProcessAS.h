// The one process class of the Pro Tools deliverable: every effect type, real-time and
// AudioSuite, makes it through NewTemplateProcess. It completes CTemplateProcess with the
// audio side: it follows which channels the host connects and configures the effect's
// channels from them, tells the effect about a key (side-chain) input, moves each block from
// the host's channel buffers through the adapter into the host's output buffers, and in an
// AudioSuite pass removes the effect's latency from the start of the output so the render
// lines up with its source.
//
// Threads: connections and the configuration they choose change on the user-interface thread
// while the host is not rendering; ProcessBlock, BeginPass and OffsetByLatency run on the
// render thread and never allocate: the effect renders into two buffers made at construction.
// ProcessBlock first posts the parameter values other threads handed over since its last
// block, so automation is heard at the next block.
#pragma once

#include <memory>

#include "platform/protools/CEffectProcessAS.h"
#include "shells/protools/CTemplateProcess.h"

class CTemplateProcessAS : public CTemplateProcess, public CEffectProcessAS {
 public:
  // Samples the effect renders per call; longer host blocks go through in pieces.
  static constexpr int kBufferFrames = 40000;

  // Names the AudioSuite window's items and makes the two render buffers (std::bad_alloc when
  // memory runs out).
  CTemplateProcessAS();
  ~CTemplateProcessAS() override;

  // --- Main process interface ---
  // The library's connect first; a channel 1 or 2 that is not the key input then counts as
  // connected, and a change of these connections chooses the effect's channel configuration.
  ComponentResult ConnectInput(int channel, float* buffer) override;
  ComponentResult ConnectOutput(int channel, float* buffer) override;
  ComponentResult DisconnectInput(int channel) override;
  ComponentResult DisconnectOutput(int channel) override;
  // Clears the effect's state and arms the first-block rule.
  ComponentResult BeginPass(int arg) override;
  // The latency as 16 bits.
  ComponentResult GetLatency(short* latency) override;
  // *offset = count until the pass's first block, then count plus the samples the pass has
  // removed (a real-time process: plus the latency), limited to the range of int.
  ComponentResult OffsetByLatency(int arg, int count, int* offset) override;
  // Applies a parameter control's new value to the effect; the master bypass never reaches
  // the effect (the library hands its state to ProcessBlock). From another thread the value
  // is handed over: the next block takes it, Idle applies it through the adapter. On the
  // user-interface thread it is applied at once and handed over as the newest value, so the
  // next block plays it rather than an older one still pending.
  void ApplyControl(int control) override;

  // --- Set-up interface ---
  ComponentResult EnableKeyInput() override;
  ComponentResult DisableKeyInput() override;

  // --- AudioSuite interface ---
  int ProcessBlock(unsigned char bypass) override;

  // --- ITemplateProcess ---
  int ReadMeter(int index) override;

 private:
  // The configuration the connections of inputs and outputs 1 and 2 ask for, within the
  // plug-in's modes.
  void ChooseIOConfig();
  // Render thread: one handed-over parameter value to the effect's DSP, for the block about to
  // run.
  void PostToDsp(int index, float value);
  // Copies samples [skip, frames) of from to to, unrolled by four.
  static void CopySamples(const float* from, float* to, int skip, int frames);

  bool input1Connected_ = false;
  bool input2Connected_ = false;
  bool output1Connected_ = false;
  bool output2Connected_ = false;
  bool firstBlock_ = true;
  std::unique_ptr<float[]> bufferA_;
  std::unique_ptr<float[]> bufferB_;
  // Render thread: samples of this pass's start still to remove, and removed so far.
  int trimRemaining_ = 0;
  int trimmed_ = 0;
};

// The creator of every effect type: a new process, or null when memory runs out.
CEffectProcess* NewTemplateProcess();
