// Times of the DSP objects in frames.
#pragma once

// Every crossfade of the strip, its sections and their engines lasts 4 ms.
inline constexpr double kTransitionMs = 4.0;

// ms at sampleRate in whole frames, truncated toward zero.
inline int MsToFrames(float sampleRate, double ms) {
  return static_cast<int>(static_cast<double>(sampleRate) * ms / 1000.0);
}

// The length of one transition at sampleRate.
inline int TransitionFrames(float sampleRate) { return MsToFrames(sampleRate, kTransitionMs); }
