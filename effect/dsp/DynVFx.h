// The Vintage engine of a dynamics section: a feed-forward compressor (or gate) whose gain
// computer is a table from detector level straight to linear gain. Peak, mean-square or
// positive half-wave ("warm") detection; a side chain from the own input or the external
// side-chain input, optionally through a filter, with two compare modes that weigh it against
// the complementary filter; a switchable look-ahead delay; make-up gain; level and gain meters.
//
// Threads: construction and destruction allocate and run off the audio thread. Everything
// else runs on the audio thread and never allocates, except SetSideChainTap and the two meter
// reads, which the editor's idle tick calls from the user-interface thread without a lock
// (a read that overlaps a sub-block may lose or mix that sub-block's values).
//
// Channel arrays: inputs hold the channel count of main channels followed by the side-chain
// channels (Fx::SetSideChainChannels); outputs hold the main channels. Runs in fixed
// sub-blocks of kBlockFrames frames.
#pragma once

#include "common/util/VnAlloc.h"
#include "effect/dsp/DelayBank.h"
#include "effect/dsp/DynGainTable.h"
#include "effect/dsp/DynMix.h"
#include "effect/dsp/DynSideChainTap.h"
#include "effect/dsp/EnvelopeFollower.h"
#include "effect/dsp/FxOwner.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/InterpTaskFx.h"
#include "effect/dsp/VnBiquadSection.h"
#include "effect/dsp/VnGainRamp.h"
#include "effect/dsp/VnMinMaxTracker.h"

class DynVFx : public InterpTaskFx {
 public:
  static constexpr int kBlockFrames = 1024;
  static constexpr int kParamCapacity = 15;
  static constexpr int kTaskCapacity = 6;

  // The bindings in declaration order (their index in Params()).
  enum Binding {
    kEnable,            // 0..1
    kKnee,              // dB, 0..24
    kThreshold,         // dB, -72..0
    kRatio,             // 1..50
    kGain,              // make-up, dB, -24..24
    kAttack,            // ms, 0.1..1000
    kRelease,           // ms, 1..2000
    kLookAhead,         // ms, 0..5
    kPeak,              // 0 mean square, else peak
    kWarm,              // peak detection of the positive half-waves only
    kSideChainMode,     // DynScMode, 0..7
    kSideChainMonitor,  // 0..1: the output plays the side chain
    kFilterType,        // design code 0..12 of the side-chain filter
    kFilterFreq,        // Hz, 20..20000
    kFilterWidth,       // octaves, 0.01..4
    kBindingCount
  };

  // Allocates everything; throws FxAllocException when an allocation fails.
  DynVFx(float sampleRate, int channels, int gate);

  // Detectors to 0, gain smoother to unity, filters, meters and delay lines cleared.
  void Reset() override;
  void Settle() override;
  void ProcessTransition(float** in, float** out, int frames) override;
  void ProcessSteady(float** in, float** out, int frames) override;

  // The transition of the framework, the filters, every ramp and the delay crossfade.
  void SetTransitionLength(int frames);
  void SetSideChainTap(int on, int pre, DynTapCallback callback, void* context);
  // The gain applied to the audio now, make-up included (unity while the engine is off).
  float CurrentGain() const;
  // Whether the engine has processed signal since it was built or reset.
  bool HasRun() const { return hasRun_; }
  // Takes over a gain (from the engine it replaces) and holds it for frames while the
  // detectors fill with the signal, then follows the signal from there.
  void HoldGain(float gain, int frames);
  // Minimum and maximum since the last read in dB (at least -144) and 1, or 0 and nothing
  // written when nothing was measured. The level is the detector's (square-rooted in RMS
  // mode); the gain is the smoothed table gain before make-up.
  int ReadLevelMeter(float* minDb, float* maxDb);
  int ReadGainMeter(float* minDb, float* maxDb);

  FxParam& Param(Binding binding) { return bindings_[binding]; }
  int Channels() const { return channels_; }
  int Enabled() const { return enabled_; }
  int Monitor() const { return monitor_; }
  int SideChainMode() const { return sideChainMode_; }
  const DynSideChainTap& Tap() const { return tap_; }

 private:
  // Parameter callbacks.
  static void OnEnable(float value, Fx* owner);
  static void OnCurve(float value, Fx* owner);
  static void OnGain(float value, Fx* owner);
  static void OnAttack(float value, Fx* owner);
  static void OnRelease(float value, Fx* owner);
  static void OnLookAhead(float value, Fx* owner);
  static void OnDetector(float value, Fx* owner);
  static void OnSideChainMode(float value, Fx* owner);
  static void OnMonitor(float value, Fx* owner);
  static void OnFilterType(float value, Fx* owner);
  static void OnFilterBand(float value, Fx* owner);
  // Two-task changes: the first sets the ramps and requests the crossfade, the second stores
  // the new steady value once it has run.
  static void EnableFadeTask(InterpTaskFx* fx);
  static void EnableStoreTask(InterpTaskFx* fx);
  static void MonitorFadeTask(InterpTaskFx* fx);
  static void MonitorStoreTask(InterpTaskFx* fx);
  static void SideChainFadeTask(InterpTaskFx* fx);
  static void SideChainStoreTask(InterpTaskFx* fx);

  void UpdateDetectorMode();
  void RebuildGainTable();
  static float TableGain(float detectorValue, void* context);

  // Fills sources with the side-chain source channels of this sub-block.
  void SelectSource(float** in, float** sources) const;
  // Side-chain filter, compare filter and detectors: C (sideChain_) and V (level_).
  void DetectSteady(float** sources, int frames);
  void DetectTransition(float** sources, int frames);
  void DetectCompare(float** sources, int frames, int mode);
  void ApplyGain(float** in, float** out, int frames);
  void Filter(VnBiquadSection* section, float** in, float** out, int frames);

  int gate_;
  int channels_;
  // Steady values, each written by the second task of its change; a new engine rests in the
  // state its defaults describe.
  int enabled_ = 1;
  int monitor_ = 0;
  int sideChainMode_ = 0;
  float makeupGain_ = 1.0f;
  int holdFrames_ = 0;    // frames the gain stays where HoldGain put it
  float heldGain_ = 1.0f;  // that gain, make-up included
  bool hasRun_ = false;
  std::atomic<int> meanSquareLevel_{0};

  DynGainTablePtr table_;
  EnvelopeFollowerPtr detector_;
  EnvelopeFollowerPtr compareDetector_;
  EnvelopeFollowerPtr smoother_;
  VnBiquadSectionPtr filter_;
  VnBiquadSectionPtr compareFilter_;
  DelayBankPtr delay_;
  VnGainRampPtr makeupRamp_;
  DynMix mix_;
  // The side chain's crossfade between its unfiltered source (mode kScOff) and the filtered one.
  VnGainRampPtr filteredRamp_;
  VnGainRampPtr unfilteredRamp_;

  FxOwner<float, BufFree> buffers_;  // one block: every buffer below
  float* dry_[kMaxChannels] = {};
  float* sideChain_[kMaxChannels] = {};
  float* faded_[kMaxChannels] = {};
  float* compare_[kMaxChannels] = {};
  float* level_ = nullptr;

  VnMinMaxTracker levelTracker_;
  VnMinMaxTracker gainTracker_;
  FxParam bindings_[kBindingCount];
  DynSideChainTap tap_;
};
