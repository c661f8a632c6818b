// One dynamics section of the channel strip (the gate, compressor 1 or compressor 2). It owns
// a Clean and a Vintage engine and runs one of them at a time: it forwards every setting to
// both, switches between them and between on and off with crossfades, routes the analyser's
// side-chain tap to the running engine and reads that engine's meters. It does no signal
// processing of its own beyond choosing, crossfading and bypassing.
//
// Construction allocates (and throws FxAllocException when it cannot). Processing, parameter
// application and tasks run on the audio thread and never allocate. SetSideChainTap and the
// meter reads may come from the user-interface thread; the engines' taps are routed on the
// audio thread only, which owns the routing.
//
// Channel arrays: inputs hold the main channels followed by the side-chain channels; outputs
// the main channels.
#pragma once

#include <atomic>
#include <memory>

#include "common/util/VnAlloc.h"
#include "effect/dsp/DynCFx.h"
#include "effect/dsp/DynSideChainTap.h"
#include "effect/dsp/DynVFx.h"
#include "effect/dsp/FxOwner.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/InterpTaskFx.h"
#include "effect/dsp/VnGainRamp.h"

class DynFx : public InterpTaskFx {
 public:
  static constexpr int kParamCapacity = 17;
  static constexpr int kTaskCapacity = 6;
  static constexpr int kBlockFrames = 1024;  // also the scratch buffers' length
  static constexpr int kMaxScratchChannels = 8;

  // The bindings in declaration order (their index in Params()). The first three are set by
  // Mode; the effect binds its section parameters to the others.
  enum Binding {
    kCleanSelect,  // 0..1: the Clean engine runs
    kPeakDetect,   // 0..1: peak rather than mean-square detection
    kWarmDetect,   // 0..1: the Vintage engine's positive half-wave detection
    kEnable,       // "%s Enable", 0..1
    kMode,         // "%s Mode", DynMode 0..4 (the gate 0..1): Clean, Cln RMS, Vintage, Vnt RMS, VntWarm
    kKnee,         // "%s Knee", 0..2: Soft, Medium, Hard
    kThresh,       // "%s Thresh", dB
    kRatio,        // "%s Ratio"
    kGain,         // "%s Gain", dB
    kAttack,       // "%s Attack", ms
    kRelease,      // "%s Release", ms
    kLook,         // "%s Look", 0..3: 0, 1, 2, 5 ms
    kScMode,       // "%s SC Mode", DynScMode 0..6
    kScMon,        // "%s SC Mon", 0..1
    kScEqType,     // "%s SC EQ Type", EQ types 5..8
    kScEqFreq,     // "%s SC EQ Freq", Hz
    kScEqWidth,    // "%s SC EQ Width", octaves
    kBindingCount
  };

  // Transition kinds.
  static constexpr int kEngineSwitch = 0;
  static constexpr int kOnOff = 1;

  DynFx(float sampleRate, int channels, int gateFlag);

  // Returns both engines to the phase of new ones (Fx::ResetState); no setting changes.
  void Reset() override;
  void Settle() override;
  void SideChainChanged() override;
  void ProcessTransition(float** in, float** out, int frames) override;
  void ProcessSteady(float** in, float** out, int frames) override;

  // The length of this object's, both engines' and both fade ramps' transitions.
  void SetTransitionLength(int frames);
  // Any thread: records the tap wanted. The audio thread routes it at its next block: the
  // running engine gets the tap as given, the other one the same with on = 0.
  void SetSideChainTap(int on, int pre, DynTapCallback callback, void* context);
  // Routes a recorded tap before the block; audio thread.
  int ProcessBlock(float** in, float** out, int frames) override;
  // Frames by which the section delays the signal now: its look-ahead while it is on.
  int DelayFrames() const { return enabled ? LookAheadFrames() : 0; }
  // A section switched on (or brought back with the strip) starts without gain reduction: the
  // running engine holds the make-up gain for frames while its detectors hear the signal.
  void HoldMakeUpGain(int frames);
  // The running engine's meters: minimum and maximum in dB and 1 when values arrived since the
  // last read, else 0 and nothing written.
  int ReadLevelMeter(float* min, float* max);
  int ReadGainMeter(float* min, float* max);

  FxParam& Param(Binding binding) { return bindings[binding]; }
  int Enabled() const { return enabled; }
  int CleanActive() const { return cleanActive.load(std::memory_order_relaxed); }
  int TransitionKind() const { return transitionKind; }
  DynCFx& Clean() { return *clean; }
  DynVFx& Vintage() { return *vintage; }

 private:
  struct Forward {
    int clean;    // binding index in the Clean engine, or -1
    int vintage;  // binding index in the Vintage engine, or -1
  };

  float Value(Binding binding) const { return bindings[binding].Value(); }
  // The look-ahead delay in force, in frames.
  int LookAheadFrames() const;
  // Posts value to both engines (Clean first); smoothed only for the running engine.
  void ForwardValue(const Forward& to, float value);
  void SelectEngine();
  // The engine the Mode asks for, and whether a switch to it is still to come or running.
  bool TargetIsClean() const;
  bool SwitchPending() const;
  void RouteTap();
  // Fade-out 1 to 0 and fade-in 0 to 1 over one transition length (at once without smoothing).
  void StartFades();

  static void OnCleanSelect(float value, Fx* owner);
  static void OnForward(FxParam* param, float value, Fx* owner);
  static void OnMode(float value, Fx* owner);
  static void OnEnable(float value, Fx* owner);
  static void SwitchFadeTask(InterpTaskFx* fx);
  static void SwitchSelectTask(InterpTaskFx* fx);
  static void EnableFadeTask(InterpTaskFx* fx);
  static void EnableStoreTask(InterpTaskFx* fx);

  int gateFlag;
  int channelCount;
  std::unique_ptr<DynCFx> clean;
  std::unique_ptr<DynVFx> vintage;
  int enabled = 1;
  std::atomic<int> cleanActive{1};
  int transitionKind = kOnOff;
  int enableTarget = 1;
  int switchWarmLeft = 0;  // frames the engine switched to (or on) still runs unheard
  FxOwner<float, MemFree> scratch;
  float* temp[kMaxScratchChannels] = {};
  VnGainRampPtr fadeOut;
  VnGainRampPtr fadeIn;
  FxParam bindings[kBindingCount];
  // The tap as last set; the audio thread routes it at the next block (tapChanged) and again
  // after an engine switch. Only the audio thread writes the engines' taps: a routing written
  // from two threads could leave a stale one in place.
  std::atomic<int> tapChanged{0};
  std::atomic<int> tapOn{0};
  std::atomic<int> tapPre{1};
  std::atomic<DynTapCallback> tapCallback{nullptr};
  std::atomic<void*> tapContext{nullptr};
};
