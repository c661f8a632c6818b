// A stand-in for the product effect in tests: the 103 parameters of the parameter table bound
// to plain records with the table's ranges and defaults, and the product's Width rule on
// every set. The DSP object passes audio through unchanged.
#pragma once

#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/FxParam.h"

class TableFx : public Fx {
 public:
  TableFx(float sampleRate, int inputs, int outputs);
  int ProcessBlock(float** in, float** out, int frames) override;

  FxParam records[kKvParamCount];
};

class TableEffect : public VnfxC {
 public:
  TableEffect() : VnfxC(kKvParamCount) {}
  int Init(const VnFxConfig* config) override;
  int SetValue(int index, float value, int smooth) override;
};
