// A small effect for framework tests: four parameters bound to a DSP object that multiplies
// its input by a gain and records every applied change (without allocating, so the audio
// path can be checked for allocations), plus one unbound parameter.
#pragma once

#include <algorithm>
#include <vector>

#include "common/VnfxC.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParam.h"

class TestFx : public Fx {
 public:
  static constexpr int kRecords = 4;
  static constexpr int kMaxEvents = 256;

  struct Applied {
    int record;
    float value;
    bool smoothing;
    bool force;
  };

  TestFx(float sampleRate, int inputs, int outputs);

  // 0 "Gain" dB -24..24 (default 0), 1 "Freq" Hz 20..20000 (1000), 2 "Mode" 0..4 (0),
  // 3 "Enable" 0..1 (1).
  FxParam records[kRecords];

  Applied events[kMaxEvents];
  int eventCount = 0;
  int blocks = 0;
  int lastSideChain = 0;

  // Out = in (side-chain ignored) times the gain of record 0 in dB; a null input reads 0.
  int ProcessBlock(float** in, float** out, int frames) override;
  void SideChainChanged() override { lastSideChain = numSideChain; }

 private:
  static void OnChange(FxParam* param, float value, Fx* owner);
};

class TestEffect : public VnfxC {
 public:
  static constexpr int kParams = 5;
  TestEffect() : VnfxC(kParams) {}

  // Checks the format, builds a TestFx and binds parameters 0..3 to its records (4 stays
  // unbound), deferred when the configuration asks for it, then resets.
  int Init(const VnFxConfig* config) override;

  TestFx* Test() const { return static_cast<TestFx*>(dsp); }
};

// Channel buffers for one process call: the inputs filled with inputValue, the outputs zeroed.
struct Buffers {
  Buffers(int inputs, int outputs, int frames, float inputValue = 0.5f)
      : data(inputs + outputs, std::vector<float>(frames, 0.0f)) {
    for (int c = 0; c < inputs; ++c) {
      std::fill(data[c].begin(), data[c].end(), inputValue);
      in.push_back(data[c].data());
    }
    for (int c = 0; c < outputs; ++c) out.push_back(data[inputs + c].data());
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> in;
  std::vector<float*> out;
};
