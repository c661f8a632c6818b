// The configuration an effect is initialised with.
#pragma once

// Flag bits.
inline constexpr int VnFxConfigDeferred = 1;       // a parameter set only marks the value pending
inline constexpr int VnFxConfigPushPerBlock = 2;   // process posts pending values at each block start

struct VnFxConfig {
  float sampleRate;  // samples per second
  int numInputs;     // 0 to 2
  int numOutputs;    // 0 to 2
  int flags;
};
