// The gain stage of the Clean dynamics engine. Once per hop it reads the side-chain level from
// a half-wave detector group, looks it up in the static curve, moves the current gain toward
// the curve's gain by an attack or release coefficient, and ramps the applied gain linearly to
// the new value across the hop. Logarithms, powers and curve evaluations happen once per hop;
// per frame there is only a ramped multiplication.
//
// Create and free off the audio thread. Setters, Reset and Apply run on the audio thread and
// never allocate. The meter reads (ReadMeter, TakeMeterFlag) come from the user-interface
// thread without a lock: a read that overlaps a hop may lose that hop's value.
#pragma once

#include <atomic>

#include "effect/dsp/FxOwner.h"
#include "effect/dsp/HalfWaveDetectorGroup.h"
#include "effect/dsp/VnDynCurve.h"
#include "effect/dsp/VnGainRamp.h"

// A time constant is the time in which the gain covers this fraction of a step.
inline constexpr float kDynGainFraction = 0.85f;
inline constexpr int kDynGainMaxChannels = 8;

struct DynGainComputer {
  float sampleRate;
  int channels;
  int hop;             // frames
  float gainOffsetDb;  // the make-up gain
  float thresholdDb;
  float ratio;         // the curve's slope: above 1 compresses, otherwise expands
  float makeupFactor;  // linear, from gainOffsetDb
  float attackMs, releaseMs;
  float kneeDb;
  VnGainRamp* ramp;                   // length = hop
  HalfWaveDetectorGroup* detectors;   // owned by the engine
  float currentGain;                  // linear
  int framesLeftInHop;
  int holdFrames;                     // frames the gain is held before the steps resume
  float attackCoef, releaseCoef;      // the fraction of a step left after one hop
  float fraction;
  std::atomic<float> lowestGain;      // meter: ratios to the make-up factor
  std::atomic<float> highestGain;
  std::atomic<int> meterFrames;       // 1 when frames were processed since the last flag read
  VnDynCurve curve;
};

// hop = trunc(sampleRate x hopMs / 1000), at least 1 frame. Attack 20 ms, release 80 ms,
// ratio 1, threshold and offset 0 dB, hard knee; switches the detector group to mean square.
// Null when an allocation fails or the arguments are unusable (1..8 channels, a positive
// finite rate and hop, a detector group).
DynGainComputer* NewDynGainComputer(float sampleRate, int channels, float hopMs,
                                    HalfWaveDetectorGroup* detectors);
// Frees the ramp; the detector group stays with its owner. Ignores null.
void FreeDynGainComputer(DynGainComputer* computer);
using DynGainComputerPtr = FxOwner<DynGainComputer, FreeDynGainComputer>;
// Clears the detector history and the meter, and returns the gain (unity) and the hop position
// (a hop starts at the next frame) to those of a new computer, so that a reset makes the output
// repeatable.
void DynGainComputerReset(DynGainComputer* computer);

// Each stores its value and rebuilds the curve.
void DynGainComputerSetGainOffset(DynGainComputer* computer, float db);
void DynGainComputerSetThreshold(DynGainComputer* computer, float db);
void DynGainComputerSetRatio(DynGainComputer* computer, float ratio);
void DynGainComputerSetKnee(DynGainComputer* computer, float kneeDb);
// A time of 0 moves the gain to its target within one hop.
void DynGainComputerSetAttackTime(DynGainComputer* computer, float ms);
void DynGainComputerSetReleaseTime(DynGainComputer* computer, float ms);
// Mean square when nonzero, else peak; forwarded to the detector group.
void DynGainComputerSetDetectorMode(DynGainComputer* computer, int meanSquare);

// The gain becomes gain at once and is held for frames: the hops that start meanwhile take no
// step, so a detector that is only filling does not move it. Reset ends a hold.
void DynGainComputerHold(DynGainComputer* computer, float gain, int frames);
// The gain applied now, make-up included.
float DynGainComputerGain(const DynGainComputer* computer);

// The coefficient of a time constant: (1 - 0.85)^(hop x 1000 / (ms x sampleRate)); 0 for a
// time of 0 or below.
float DynGainTimeCoefficient(float ms, int hop, float sampleRate);

int DynGainComputerFramesLeftInHop(const DynGainComputer* computer);
// Where a hop starts (no frames left in the current one), takes the gain step from the level
// the detector group holds now and starts the hop's ramp; elsewhere does nothing. A caller that
// calls it before feeding the detector with a hop's frames ties every step to the side chain
// up to the hop's first frame, so the hop grid alone, not the caller's chunks, decides where a
// ramp starts and what it heads for.
void DynGainComputerBeginHop(DynGainComputer* computer);
// Multiplies frames of every channel in place by the ramped gain, taking the step of every
// hop that starts on the way (DynGainComputerBeginHop), also when frames is 0.
void DynGainComputerApply(DynGainComputer* computer, float* const* channels, int frames);

// The lowest and highest gain (relative to the make-up) since the last read, in dB
// (-1e10 for values not above 0); then resets them.
void DynGainComputerReadMeter(DynGainComputer* computer, float* lowestDb, float* highestDb);
// 1 when frames were processed since the last call, then 0.
int DynGainComputerTakeMeterFlag(DynGainComputer* computer);
