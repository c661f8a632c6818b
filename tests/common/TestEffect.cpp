/*
 * Builds the test DSP object, whose four records report each applied change into a fixed array,
 * and the test effect that creates that object on initialisation and binds its host parameters to
 * the records.
 */
#include "tests/common/TestEffect.h"

#include <algorithm>
#include <cmath>

#include "common/VnValueType.h"

TestFx::TestFx(float rate, int inputs, int outputs) : Fx(rate, inputs, outputs, "test", kRecords) {
  records[0].Init(this, &params, "Gain", -24.0f, 24.0f, 0.0f, OnChange, 0);
  records[1].Init(this, &params, "Freq", 20.0f, 20000.0f, 1000.0f, OnChange, 0);
  records[2].Init(this, &params, "Mode", 0.0f, 4.0f, 0.0f, OnChange, 0);
  records[3].Init(this, &params, "Enable", 0.0f, 1.0f, 1.0f, OnChange, 0);
}

void TestFx::OnChange(FxParam* param, float value, Fx* owner) {
  auto* fx = static_cast<TestFx*>(owner);
  if (fx->eventCount >= kMaxEvents) return;
  // The record index comes from the pointer difference, e.g. records[2] gives 2; changes past
  // kMaxEvents are dropped, so logging never allocates.
  fx->events[fx->eventCount++] = {static_cast<int>(param - fx->records), value, fx->IsSmoothing(), fx->IsForce()};
}

int TestFx::ProcessBlock(float** in, float** out, int frames) {
  ++blocks;
  // Decibels to a linear factor: 6 dB gives 10^0.3, about 1.995.
  const float gain = static_cast<float>(std::pow(10.0, records[0].Value() / 20.0));
  for (int c = 0; c < numOutputs; ++c) {
    const float* src = c < numInputs ? in[c] : nullptr;
    for (int i = 0; i < frames; ++i) out[c][i] = src ? src[i] * gain : 0.0f;
  }
  return 1;
}

int TestEffect::Init(const VnFxConfig* newConfig) {
  if (int r = VnfxC::Init(newConfig)) return r;
  if (int r = CheckFormat()) return r;
  if (dsp) Uninit();
  // The DSP object gets at most as many inputs as outputs; an output without a matching input is
  // written as silence.
  auto* fx = new TestFx(config.sampleRate, std::min(config.numInputs, config.numOutputs), config.numOutputs);
  fx->AllocOutputBuffers();
  dsp = fx;
  const int deferred = (config.flags & VnFxConfigDeferred) ? VnParamDeferred : 0;
  params[0].Bind("Gain", &gVtDecibel, deferred, &fx->records[0]);
  params[1].Bind("Freq", &gVtFrequency, VnParamLog | deferred, &fx->records[1]);
  params[2].Bind("Mode", &gVtDynMode, VnParamStepped | deferred, &fx->records[2]);
  params[3].Bind("Enable", &gVtOnOff, VnParamStepped | deferred, &fx->records[3]);
  params[4].Bind("Unbound", &gVtPlain3, deferred, nullptr);
  Reset();
  return VnFxOk;
}
