// An effect process that renders blocks: the AudioSuite process, whose block operation the
// library's real-time adaptor also drives, so one class serves offline passes and real-time
// playback. The library renders a block by calling ProcessBlock with the bypass state (the
// master-bypass control above 0), then measures the outputs' peaks for its meters.
//
// Threads: ProcessBlock and the meter measurement run on the render thread (the host's audio
// thread in real time); the meter peaks are atomic, so the user-interface thread may read and
// reset them at any time. The item texts are set at construction.
#pragma once

#include <atomic>
#include <string>

#include "platform/protools/CEffectProcess.h"

class CEffectProcessAS : public virtual CEffectProcess {
 public:
  // Items of the AudioSuite window whose texts a process may set.
  static constexpr int kMaxItems = 16;

  CEffectProcessAS();
  ~CEffectProcessAS() override;

  // Null items and items outside 1 .. kMaxItems are ignored.
  void SetItemText(int item, const char* text);
  // "" for an item without text.
  const char* GetItemText(int item) const;

  // Renders one block from the inputs' buffers (input 1's count is the block length) into the
  // outputs, writes into each output record the samples it delivered and answers output 1's.
  virtual int ProcessBlock(unsigned char bypass) = 0;

  // Meter channel index (0 for output 1): the peak since the last reset, and the held peak
  // that a meter read-out keeps; 0 outside the channels.
  float GetMeterPeak(int index) const;
  void SetMeterPeak(int index, float peak);
  float GetMeterHeld(int index) const;
  void SetMeterHeld(int index, float held);

 private:
  friend class ptsim::Access;

  // The library's block: ProcessBlock with the bypass state, then the meters.
  int RenderBlock();

  std::string itemTexts_[kMaxItems];
  std::atomic<float> meterPeaks_[kMaxChannels];
  std::atomic<float> meterHeld_[kMaxChannels];
};
