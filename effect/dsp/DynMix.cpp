/*
 * Implements the four-ramp mix. Construction allocates the ramps and holds the mix of an engine
 * that is on without the monitor. Hold sets the gains at once, while the two switches set some
 * gains and crossfade others. Enter and Leave apply the resulting weights before and after the
 * engine's processing.
 */
#include "effect/dsp/DynMix.h"

#include "effect/dsp/VnVectorOps.h"

namespace {

float Weight(bool on) { return on ? 1.0f : 0.0f; }

}  // namespace

DynMix::DynMix(int channels)
    : channels_(channels),
      input_(FxRequire<VnGainRampPtr>(NewGainRamp(channels))),
      output_(FxRequire<VnGainRampPtr>(NewGainRamp(channels))),
      dry_(FxRequire<VnGainRampPtr>(NewGainRamp(channels))),
      monitor_(FxRequire<VnGainRampPtr>(NewGainRamp(channels))) {
  // Every ramp gets a defined gain before the first transition.
  Hold(true, false);
}

void DynMix::SetLength(int frames) {
  for (VnGainRamp* ramp : {input_.get(), output_.get(), dry_.get(), monitor_.get()}) GainRampSetLength(ramp, frames);
}

void DynMix::Finish() {
  for (VnGainRamp* ramp : {input_.get(), output_.get(), dry_.get(), monitor_.get()}) GainRampFinish(ramp);
}

void DynMix::Hold(bool enabled, bool monitor) {
  GainRampSetGain(input_.get(), Weight(enabled));
  GainRampSetGain(output_.get(), Weight(enabled && !monitor));
  GainRampSetGain(dry_.get(), Weight(!enabled));
  GainRampSetGain(monitor_.get(), Weight(enabled && monitor));
}

void DynMix::SwitchEnable(bool on, bool monitor, int smooth) {
  // What the engine plays: its output or, with the monitor, the side chain.
  VnGainRamp* plays = monitor ? monitor_.get() : output_.get();
  // The path the engine does not play is muted, so a fade never mixes the output and the side
  // chain together.
  GainRampSetGain(monitor ? output_.get() : monitor_.get(), 0.0f);
  if (on && !monitor) {
    // The engine's input fades in; its output plays at once.
    GainRampSetGain(plays, 1.0f);
    GainRampCrossfade(input_.get(), dry_.get(), smooth);
    return;
  }
  // With the monitor on, or when switching off, the engine keeps its full input, and only dry
  // crossfades against what it plays.
  GainRampSetGain(input_.get(), 1.0f);
  if (on)
    GainRampCrossfade(plays, dry_.get(), smooth);
  else
    GainRampCrossfade(dry_.get(), plays, smooth);
}

void DynMix::SwitchMonitor(bool on, int smooth) {
  // The input stays at 1 and dry at 0, so only the output and the monitor move.
  GainRampSetGain(input_.get(), 1.0f);
  GainRampSetGain(dry_.get(), 0.0f);
  if (on)
    GainRampCrossfade(monitor_.get(), output_.get(), smooth);
  else
    GainRampCrossfade(output_.get(), monitor_.get(), smooth);
}

void DynMix::Enter(const float* const* in, float* const* engineIn, float* const* dry, int frames) {
  GainRampProcess(dry_.get(), in, dry, frames);
  GainRampProcess(input_.get(), in, engineIn, frames);
}

void DynMix::Leave(float* const* out, const float* const* dry, float* const* sideChain, int frames) {
  GainRampProcess(output_.get(), out, out, frames);
  AddChannels(out, dry, channels_, frames);
  // The side chain is scaled in place, so the caller's side-chain buffer holds the weighted signal
  // afterwards.
  GainRampProcess(monitor_.get(), sideChain, sideChain, frames);
  AddChannels(out, sideChain, channels_, frames);
}
