// The crossfades of a dynamics engine's on/off and monitor switches: four ramps weigh what a
// transition plays. The input ramp weighs what the engine is fed; the output ramp what it
// gives (delayed by its look-ahead, its gain applied); the dry ramp the input, undelayed; the
// monitor ramp the side chain. The steady state plays one of three mixes: off (the input), on
// (the engine's output) and on with the monitor (the side chain).
//
// Construction allocates (throws FxAllocException when it cannot); the rest runs on the audio
// thread and never allocates.
#pragma once

#include "effect/dsp/VnGainRamp.h"

class DynMix {
 public:
  // Holds the mix of an engine that is on, without the monitor.
  explicit DynMix(int channels);

  void SetLength(int frames);
  // Running ramps end at their targets at once.
  void Finish();

  // The steady mix of an engine at once, for a transition that switches something else. An
  // engine that is off is fed nothing, so its delay line and detectors stay clear.
  void Hold(bool enabled, bool monitor);
  // From the steady mix of an engine switched !on to that of one switched on, with the monitor
  // setting in force; at once unless smooth. Every ramp is set, so each fade starts from a
  // known mix. While the monitor plays, the engine is fed its real input all through the fade:
  // a fade into it would leave its look-ahead line holding silence, which the monitor switched
  // off soon after would hand over to (a gap, then a jump back).
  void SwitchEnable(bool on, bool monitor, int smooth);
  // From an engine that is on playing its output to one playing the monitor (on), or back.
  // Both directions crossfade the engine's output against the side chain, the engine fed its
  // real input all along: fading its input instead would leave a gap as long as the look-ahead.
  void SwitchMonitor(bool on, int smooth);

  // A transition piece in two halves around the engine: Enter writes the weighted input to
  // engineIn and the weighted dry path to dry; Leave weighs the engine's output in out and adds
  // the dry path and the weighted side chain (scaled in place) to it.
  void Enter(const float* const* in, float* const* engineIn, float* const* dry, int frames);
  void Leave(float* const* out, const float* const* dry, float* const* sideChain, int frames);

 private:
  int channels_;
  VnGainRampPtr input_;
  VnGainRampPtr output_;
  VnGainRampPtr dry_;
  VnGainRampPtr monitor_;
};
