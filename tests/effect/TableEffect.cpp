/*
 * Builds a test effect whose DSP object copies each input channel to the output of the same index
 * and zeroes outputs that have no input. Init checks the config and format, drops any earlier DSP
 * object, and binds each parameter to the record of the same index before resetting. SetValue runs
 * the width rule before the base stores the value.
 */
#include "tests/effect/TableEffect.h"

#include <algorithm>

#include "common/util/VnGlobals.h"
#include "effect/KvParamTable.h"

TableFx::TableFx(float rate, int inputs, int outputs) : Fx(rate, inputs, outputs, "table", kKvParamCount) {
  for (int i = 0; i < kKvParamCount; ++i) {
    const KvParamSpec& spec = gKvParams[i];
    // Each record takes its range and DSP default from the same table row as the parameter bound
    // to it in Init.
    records[i].Init(this, &params, spec.name, spec.minValue, spec.maxValue, spec.dspDefault, nullptr, 0);
  }
}

int TableFx::ProcessBlock(float** in, float** out, int frames) {
  for (int c = 0; c < numOutputs; ++c)
    for (int i = 0; i < frames; ++i) out[c][i] = c < numInputs ? in[c][i] : 0.0f;
  return 1;
}

int TableEffect::Init(const VnFxConfig* newConfig) {
  if (int r = VnfxC::Init(newConfig)) return r;
  if (int r = CheckFormat()) return r;
  if (dsp) Uninit();
  auto* fx = new TableFx(config.sampleRate, std::min(config.numInputs, config.numOutputs), config.numOutputs);
  dsp = fx;
  const int deferred = (config.flags & VnFxConfigDeferred) ? VnParamDeferred : 0;
  // The table's names live as long as the program, so the parameters need not own copies.
  for (int i = 0; i < kKvParamCount; ++i)
    params[i].Bind(gKvParams[i].name, gKvParams[i].type, (gKvParams[i].flags & ~VnParamOwnsName) | deferred,
                   &fx->records[i]);
  Reset();
  return VnFxOk;
}

int TableEffect::SetValue(int index, float value, int smooth) {
  KvApplyWidthRule(this, index, value, gHostKind);
  return VnfxC::SetValue(index, value, smooth);
}
