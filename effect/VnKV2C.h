// The product's effect: the generic effect with the product's 103 parameters bound to the
// channel strip, the band Width rule, the product messages (curves, meters, analyser) and a
// latency that follows the look-ahead and limiter settings.
//
// Threads: Init, SetValue, GetLatency and the messages come from the user-interface thread
// (the messages may overlap processing: they touch only the strip's lock-free read-outs);
// Process runs on the audio thread. Init allocates; nothing is thrown to a caller.
#pragma once

#include "common/VnfxC.h"

class KV2Fx;

class VnKV2C : public VnfxC {
 public:
  VnKV2C();
  ~VnKV2C() override;

  // VnFxOk; VnFxErrFormat for a configuration the effect cannot run (nothing built); or
  // VnFxErrNoDsp when building the channel strip failed for want of memory (nothing kept).
  // Any DSP object of an earlier Init is released first.
  int Init(const VnFxConfig* config) override;
  // A band Type first gives the band's Width the units, and outside Pro Tools the range, of
  // the new shape.
  int SetValue(int index, float value, int smooth) override;
  int Message(int code, int index, int arg, void* data, void* out, float value) override;
  // Frames by which the output lags the input: each enabled section's look-ahead and the
  // limiter's two segments. 0 without a DSP object.
  int GetLatency() override;
  // 0: the latency follows the parameters.
  int IsLatencyFixed() override;

  // The channel strip, or null before a successful Init.
  KV2Fx* Strip() const;

 private:
  // Builds the strip and binds every parameter; throws when memory runs out.
  void BuildStrip();
};

// A MemAlloc copy of a parameter name (null when memory runs out); the parameter frees it.
char* DupName(const char* name);
