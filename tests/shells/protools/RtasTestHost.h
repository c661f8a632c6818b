// Helpers for driving the Pro Tools shell through the simulated Pro Tools: effect types whose
// processes are the shell's, the product's settings as control values, test signals, and the
// reference the shell must match: the effect driven through the adapter directly, as the
// command-line host drives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/protools/CEffectType.h"
#include "platform/protools/protools_host.h"
#include "shells/protools/CTemplateProcessAS.h"

using Signal = std::vector<float>;
using Channels = std::vector<Signal>;

// The built Pro Tools module, loaded by path and opened as the simulated Pro Tools does; the
// object's end closes and unloads it.
std::string RtasModulePath();
std::unique_ptr<ptsim::Module> LoadRtasModule();

// An effect type of kind (kPtRealTime or kPtAudioSuite) with stem formats in, out (0 mono,
// 1 stereo) whose processes come from creator.
std::unique_ptr<CEffectType> MakeType(int kind, int inStem, int outStem, PtProcessCreator creator = NewTemplateProcess);

// An instance of such a type; fails the test when none is made.
std::unique_ptr<ptsim::Instance> MakeInstance(CEffectType& type, const ptsim::InstanceOptions& options = {});

CTemplateProcessAS& Shell(ptsim::Instance& instance);

// The control value that sets parameter index to units: the step for stepped controls, the
// linear value for the others.
int ControlValueFor(ptsim::Instance& instance, int index, float units);
// Sets parameter index to units through its control, as host automation.
void AutomateParam(ptsim::Instance& instance, int index, float units);
// Every parameter to factory row `row`, through the controls.
void AutomateFactoryRow(ptsim::Instance& instance, int row);
// The effect's current parameter values.
std::vector<float> EffectValues(ptsim::Instance& instance);

// A reproducible test signal: a few sines and noise, peaks near amplitude.
Signal TestSignal(int frames, unsigned seed, float amplitude = 0.5f);

// The effect opened through its adapter at rate in I/O mode `mode`, set to values (no ramps),
// with sideChain key channels, then run over the inputs (main channels, then the key) in
// blocks of `block` frames. One vector per output.
Channels ReferenceRender(float rate, int mode, const std::vector<float>& values, int sideChain, const Channels& inputs,
                         int block);

// Real-time blocks of `block` frames through the instance; key may be empty.
Channels RenderRealTime(ptsim::Instance& instance, const Channels& main, const Signal& key, int block);

// Largest |a[i] - b[i]| over the common length; infinity when the lengths differ.
double MaxDifference(const Signal& a, const Signal& b);
