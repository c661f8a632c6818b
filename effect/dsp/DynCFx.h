// The Clean engine of a dynamics section: a half-wave detector over 1.5 ms bins, a gain
// computer that takes one step per 1.5 ms hop through the static curve and ramps the applied
// gain across the hop, a side-chain filter, a switchable look-ahead delay and two meters.
// Selected by a section's Modes "Clean" and "Cln RMS"; a complete Fx that can also run alone.
//
// Construction allocates (and throws FxAllocException when it cannot). Processing, parameter
// application and tasks run on the audio thread and never allocate. The side-chain tap and the
// meter reads may come from the user-interface thread (see DynSideChainTap and the meters).
#pragma once

#include "common/util/VnAlloc.h"
#include "effect/dsp/DelayBank.h"
#include "effect/dsp/DynGainComputer.h"
#include "effect/dsp/DynMix.h"
#include "effect/dsp/DynSideChainTap.h"
#include "effect/dsp/FxOwner.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/HalfWaveDetectorGroup.h"
#include "effect/dsp/InterpTaskFx.h"
#include "effect/dsp/VnBiquadSection.h"

class DynCFx : public InterpTaskFx {
 public:
  static constexpr int kBlockFrames = 1024;  // fixed sub-blocks; the scratch buffers' length
  static constexpr int kParamCapacity = 14;
  static constexpr int kTaskCapacity = 6;
  static constexpr float kHopMs = 1.5f;
  static constexpr int kDetectorBins = 4;

  // The bindings in declaration order (their index in Params()); the section posts its
  // values to them.
  enum Binding {
    kEnable,            // 0..1
    kKnee,              // knee width, dB, 0..24
    kThreshold,         // dB, -72..0
    kRatio,             // 1..50; the gate's curve uses 1 / ratio
    kGain,              // make-up, dB, -24..24
    kAttack,            // ms, 0.1..1000
    kRelease,           // ms, 1..2000
    kLookAhead,         // ms, 0..5
    kPeak,              // 0 mean square, else peak
    kSideChainMode,     // DynScMode, 0..7; compare and invert detect like the plain filtered modes
    kSideChainMonitor,  // 0..1: the output plays the side chain
    kFilterType,        // design code 0..12 of the side-chain filter
    kFilterFreq,        // Hz, 20..20000
    kFilterWidth,       // octaves, 0.01..4
    kBindingCount
  };

  DynCFx(float sampleRate, int channels, int gateFlag);

  // Clears the filter, the detector history, the meters and the delay lines, and restarts the
  // gain computer (unity gain, a hop starting at the next frame).
  void Reset() override;
  void Settle() override;
  void ProcessTransition(float** in, float** out, int frames) override;
  void ProcessSteady(float** in, float** out, int frames) override;
  // Detection, look-ahead delay and gain for frames; in holds the main channels followed by
  // the side-chain channels. Chunks are cut at the gain computer's hop boundaries.
  virtual void ProcessSection(float** in, float** out, int frames);

  // The filter's, the four ramps' and the delay lines' crossfade length, and the length of
  // this object's transitions.
  void SetTransitionLength(int frames);
  void SetSideChainTap(int on, int pre, DynTapCallback callback, void* context);
  // The gain applied to the audio now, make-up included (unity while the engine is off).
  float CurrentGain() const;
  // Whether the engine has processed signal since it was built or reset.
  bool HasRun() const { return detectorHeard != 0; }
  // Takes over a gain (from the engine it replaces) and holds it for frames while the detector
  // fills with the signal, then follows the signal from there.
  void HoldGain(float gain, int frames);
  // Minimum and maximum in dB since the last read; 1 when anything arrived since then, else 0
  // and nothing is written. Either thread.
  int ReadLevelMeter(float* min, float* max);
  int ReadGainMeter(float* min, float* max);

  int Enabled() const { return enabled; }
  int Monitor() const { return monitor; }
  int Hop() const { return hop; }
  const DynGainComputer* GainComputer() const { return gainComputer.get(); }
  const DynSideChainTap& Tap() const { return tap; }
  FxParam& Param(Binding binding) { return bindings[binding]; }

 private:
  void DesignFilter();
  float Value(Binding binding) const { return bindings[binding].Value(); }
  // The source of the side chain for the current mode: own input or side-chain inputs.
  void SelectSource(float** in, int mode, float** source) const;

  static void OnEnable(float value, Fx* owner);
  static void OnKnee(float value, Fx* owner);
  static void OnThreshold(float value, Fx* owner);
  static void OnRatio(float value, Fx* owner);
  static void OnGain(float value, Fx* owner);
  static void OnAttack(float value, Fx* owner);
  static void OnRelease(float value, Fx* owner);
  static void OnLookAhead(float value, Fx* owner);
  static void OnPeak(float value, Fx* owner);
  static void OnSideChainMode(float value, Fx* owner);
  static void OnMonitor(float value, Fx* owner);
  static void OnFilterType(float value, Fx* owner);
  static void OnFilterBand(float value, Fx* owner);
  static void EnableFirstTask(InterpTaskFx* fx);
  static void EnableSecondTask(InterpTaskFx* fx);
  static void MonitorFirstTask(InterpTaskFx* fx);
  static void MonitorSecondTask(InterpTaskFx* fx);

  int gateFlag;
  int enabled = 1;
  int monitor = 0;
  int hop;
  int channelCount;
  int detectorHeard = 0;  // the detector holds signal it would lose on a change of mode
  HalfWaveDetectorGroupPtr detectors;
  DelayBankPtr lookAhead;
  DynGainComputerPtr gainComputer;  // reads detectors
  VnBiquadSectionPtr filter;
  FxOwner<float, MemFree> scratch;  // per channel: side-chain buffer, then dry buffer
  float* sideChain[kHalfWaveMaxChannels] = {};
  float* dry[kHalfWaveMaxChannels] = {};
  DynMix mix;
  FxParam bindings[kBindingCount];
  DynSideChainTap tap;
};
