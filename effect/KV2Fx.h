// The channel strip: the DSP object of the effect. It owns every section of the signal chain
// (band-limit pair, gate, ten EQ bands, two compressors, output level, limiter, output meter,
// analyser), binds the strip-level settings, decides the order of the sections, and crossfades
// over one 4 ms transition whenever the strip, the EQ or the limiter is switched on or off, and
// over two when the EQ changes place.
//
// Threads: construction and destruction where the effect is initialised and released (they
// allocate; a failed allocation throws FxAllocException, and the parts built so far go with it).
// Processing, parameter application and tasks run on the audio thread and never allocate.
// SetRtaConfig and the Read... functions come from the editor's thread through the effect's
// messages; they touch only atomics and the meters' own lock-free read-outs.
//
// Channels: the inputs hold the numInputs main channels followed by the side-chain channels;
// the outputs hold numOutputs channels. With one input and two outputs the processed channel is
// copied to the second output after every block.
#pragma once

#include <atomic>
#include <memory>

#include "common/util/VnAlloc.h"
#include "effect/VnMeterReading.h"
#include "effect/VnRtaConfig.h"
#include "effect/dsp/FxOwner.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/InterpTaskFx.h"
#include "effect/dsp/VnBandLimitPair.h"
#include "effect/dsp/VnBiquadSection.h"
#include "effect/dsp/VnGainRamp.h"
#include "effect/dsp/VnLimiter.h"
#include "effect/dsp/VnPeakMeter.h"
#include "effect/dsp/VnRta.h"

class DynFx;

class KV2Fx : public InterpTaskFx {
 public:
  static constexpr int kRecordCount = 103;
  static constexpr int kTaskCapacity = 11;
  static constexpr int kBandCount = 10;
  static constexpr int kRecordsPerBand = 5;
  static constexpr int kMaxScratchChannels = 8;

  // Record indices. A band's records are at kRecordsPerBand * band + BandField.
  enum BandField { kFieldEnable, kFieldType, kFieldFreq, kFieldWidth, kFieldHeight };
  enum RecordIndex {
    kRecEqEnable = 50,
    kRecEqPrePost = 51,
    kRecEqGain = 52,
    // 53 .. 94 are not bound here: the dynamics parameters bind to the sections' records.
    kRecBwLoFreq = 95,
    kRecBwLoEnable = 96,
    kRecBwHiFreq = 97,
    kRecBwHiEnable = 98,
    kRecOutputLevel = 99,
    kRecEnable = 100,
    kRecLimiterEnable = 101,
    kRecMasBus = 102,
  };
  static constexpr int BandRecord(int band, BandField field) { return kRecordsPerBand * band + field; }
  // The strip's record a product parameter (host index 0..102) is bound to; -1 for the
  // dynamics parameters (50..91), which bind to the sections, and for indices out of range.
  // The product's order lists each band limit's Enable before its Freq; the records the
  // other way round.
  static int RecordOfParam(int paramIndex);

  enum SectionIndex { kGate, kComp1, kComp2, kSectionCount };

  // channels = min(host inputs, host outputs), as the effect passes them (limited to 1 ..
  // outputs); outputs is the host's output count.
  KV2Fx(float sampleRate, int channels, int outputs);
  ~KV2Fx() override;

  // Clears the signal state of every section (each returns to the phase of a new one);
  // crossfade ramps and the output level keep their values. EQ edits in transit are completed,
  // not lost.
  void Reset() override;
  // Ends the strip's crossfades, runs its queued steps and completes every ramp.
  void Settle() override;
  // Passes the side-chain channel count on to the three dynamics sections.
  void SideChainChanged() override;
  void ProcessTransition(float** in, float** out, int frames) override;
  void ProcessSteady(float** in, float** out, int frames) override;
  // Holds pending changes back while an EQ band is still moving; copies the mono result to
  // the second output.
  void PostProcess(float** in, float** out, int frames, int* result) override;

  // The strip's, every band's, every section's and every ramp's transition length.
  void SetTransitionLengths(int frames);

  // Editor's thread. Stores the analyser routing (enable and pre as 0/1) and tells each
  // section whether its side chain feeds the analyser (only while the analyser is enabled);
  // the sections route their engines' taps on the audio thread at their next block.
  void SetRtaConfig(const VnRtaConfig* config);
  // Editor's thread. *ok = 1 and the band levels in dB written when a frame completed since
  // the last read; else *ok = 0 and levels untouched.
  void ReadAnalyser(float* levels, int* ok);
  // Editor's thread. The running engine's detector level or gain, minimum in a and maximum in
  // b (dB); valid = 0 and a, b untouched when nothing arrived since the last read.
  void ReadSectionLevel(int section, VnMeterReading* reading);
  void ReadSectionGain(int section, VnMeterReading* reading);
  // Editor's thread. Output peaks in dB (floor -144): one channel in both a and b, else
  // channel 0 in a and channel 1 in b; always written. valid = 1 when frames were metered.
  void ReadOutputMeter(VnMeterReading* reading);
  // Editor's thread. The limiter's input peak in dB in a; a = -144 and valid = 0 when the
  // limiter did not run since the last read.
  void ReadLimiterMeter(VnMeterReading* reading);

  // The analyser feed handed to the sections for their side-chain tap; context is the strip.
  static int RtaFeed(void* strip, float** channels, int frames, int channelCount);

  FxParam& Record(int index) { return records[index]; }
  DynFx& Section(int section) { return *sections[section]; }
  int Enabled() const { return enabled; }
  int EqPre() const { return eqPre; }
  int EqOn() const { return eqOn; }
  int LimOn() const { return limOn; }
  int BandBusy() const { return bandBusy; }
  int ScratchLength() const { return scratchLength; }
  VnRtaConfig RtaConfigNow() const;
  // Frames of delay the limiter adds while it runs.
  int LimiterDelay() const;

 private:
  // Band groups and places of an EQ move.
  enum { kCutGroup, kBoostGroup };
  enum { kLeaving, kArriving };

  float Value(int record) const { return records[record].Value(); }
  void DesignBand(int band);
  // Copies count channels from in to out, bounded and with the denormal guard.
  void TakeInput(float** in, float** out, int count, int frames);
  void EqStage(float** out, int frames);
  void EqCrossfade(float** out, int frames);
  // One place of a running EQ move: each band group crossfaded in or out on its own ramps.
  void EqMoveStage(float** out, int frames, int place);
  void StartEqMove();
  void ApplyOutputLevel(float** out, int frames);
  void TransitionPiece(float** in, float** out, int frames);
  void FeedAnalyser(float** out, int frames);
  // True when a smoothed switch to on would not change state.
  bool Holds(int on, int state) const;
  void JumpPair(VnGainRamp* wet, VnGainRamp* dry, int on);
  void FadePair(VnGainRamp* wet, VnGainRamp* dry, int on);

  static void OnBandEnable(FxParam* record, float value, Fx* owner);
  static void OnBandType(FxParam* record, float value, Fx* owner);
  static void OnBandDesign(FxParam* record, float value, Fx* owner);
  static void OnEqGain(float value, Fx* owner);
  static void OnBwLoFreq(float value, Fx* owner);
  static void OnBwLoEnable(float value, Fx* owner);
  static void OnBwHiFreq(float value, Fx* owner);
  static void OnBwHiEnable(float value, Fx* owner);
  static void OnOutputLevel(float value, Fx* owner);
  static void OnEqEnable(float value, Fx* owner);
  static void OnEqPrePost(float value, Fx* owner);
  static void OnEnable(float value, Fx* owner);
  static void OnLimiterEnable(float value, Fx* owner);

  static void EqEnableFadeTask(InterpTaskFx* fx);
  static void EqEnableSetTask(InterpTaskFx* fx);
  static void EqMoveWarmTask(InterpTaskFx* fx);
  static void EqMoveFadeOutTask(InterpTaskFx* fx);
  static void EqMoveSetTask(InterpTaskFx* fx);
  static void EqMoveFadeInTask(InterpTaskFx* fx);
  static void EqMoveEndTask(InterpTaskFx* fx);
  static void StripFadeTask(InterpTaskFx* fx);
  static void StripSetTask(InterpTaskFx* fx);
  static void LimiterFadeTask(InterpTaskFx* fx);
  static void LimiterSetTask(InterpTaskFx* fx);
  // The frames a strip switched on runs unheard: the delay of its stages, and two transition
  // lengths for the detectors when a dynamics section is on (those hold their make-up gain).
  int StripWarmUp();

  int enabled = 1;
  int eqPre = 1;
  int eqOn = 1;
  int limOn = 0;
  int bandBusy = 0;
  // The EQ bands' sections: the first ten play as bands, the others serve an EQ move as its
  // moveBands. The two views swap when a move ends; these owners stay where they are.
  VnBiquadSectionPtr bandSections[2 * kBandCount];
  VnBiquadSection* bands[kBandCount] = {};
  std::unique_ptr<DynFx> sections[kSectionCount];
  VnPeakMeterPtr outMeter;
  VnGainRampPtr outLevel;
  VnBandLimitPairPtr bandLimit;
  VnLimiterPtr limiter;
  VnGainRampPtr eqDry;
  VnGainRampPtr eqWet;
  VnGainRampPtr stripDry;
  VnGainRampPtr stripWet;
  VnGainRampPtr limDry;
  VnGainRampPtr limWet;
  // Frames the strip, or the limiter, being switched on still runs unheard (the input plays on)
  // before its crossfade starts: its delaying stages fill with the signal first.
  int stripWarmLeft = 0;
  int limWarmLeft = 0;
  // An EQ move runs: the bands play at the place they leave (bands) and at the one they go to
  // (moveBands, copies started with a cleared state), each band group on its own crossfade.
  int eqMoving = 0;
  int moveFromPre = 1;  // the place the running move leaves: 1 before the compressors
  VnBiquadSection* moveBands[kBandCount] = {};
  int moveGroup[kBandCount] = {};
  // Per band group (kCutGroup, kBoostGroup) and place (kLeaving, kArriving) the weight of the
  // bands at that place, and a piece's worth of those weights per group.
  VnGainRampPtr moveWet[2][2];
  float* moveWeight[2] = {};
  int scratchLength = 0;
  FxOwner<float, MemFree> scratchMemory;
  float* scratchA[kMaxScratchChannels] = {};
  float* scratchB[kMaxScratchChannels] = {};
  FxParam records[kRecordCount];
  VnRtaPtr rta;
  std::atomic<int> rtaEnable{0};
  std::atomic<int> rtaPre{1};
  std::atomic<int> rtaScTarget{0};
};
