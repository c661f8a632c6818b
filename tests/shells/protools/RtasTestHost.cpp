/*
 * Builds effect types and instances whose processes are the shell's, and converts the product's
 * parameter values into host control values. Control numbers are always parameter index + 2. It
 * renders audio two ways: through a simulated instance in real-time blocks, and through the
 * effect's adapter directly as a reference. MaxDifference compares the two outputs per channel.
 */
#include "tests/shells/protools/RtasTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "platform/protools/CPluginControl.h"
#include "shells/protools/RtasControlValue.h"

std::string RtasModulePath() { return std::string(KV_PROTOOLS_MODULE_DIR) + "/Kelvarine5.so"; }

std::unique_ptr<ptsim::Module> LoadRtasModule() { return std::make_unique<ptsim::Module>(RtasModulePath()); }

std::unique_ptr<CEffectType> MakeType(int kind, int inStem, int outStem, PtProcessCreator creator) {
  std::unique_ptr<CEffectType> type;
  // Any kind other than kPtAudioSuite yields a real-time type.
  if (kind == kPtAudioSuite)
    type = std::make_unique<CEffectTypeAS>(PtFourCharCode("test"), PtFourCharCode("kvl5"), 3);
  else
    type = std::make_unique<CEffectTypeRTAS>(PtFourCharCode("test"), PtFourCharCode("kvl5"), 3);
  type->DefineStemFormats(inStem, outStem, 0);
  type->SetProcessCreator(creator, nullptr);
  return type;
}

std::unique_ptr<ptsim::Instance> MakeInstance(CEffectType& type, const ptsim::InstanceOptions& options) {
  ComponentResult result = 0;
  auto instance = ptsim::Instance::Create(type, options, &result);
  // Streams the set-up's result code into the failure message; a null instance is still returned,
  // so callers must check before use.
  EXPECT_TRUE(instance) << "set-up answered " << result;
  return instance;
}

// A reference dynamic_cast throws std::bad_cast if the instance's process is not the shell's.
CTemplateProcessAS& Shell(ptsim::Instance& instance) { return dynamic_cast<CTemplateProcessAS&>(instance.Process()); }

int ControlValueFor(ptsim::Instance& instance, int index, float units) {
  CTemplateProcessAS& shell = Shell(instance);
  VnFxHostC* host = shell.GetHost();
  float min = 0.0f;
  float max = 0.0f;
  // The range is read at the effect's own index, which MapParamIndex derives from the product
  // index.
  host->GetEffect()->GetMin(host->MapParamIndex(index), &min);
  host->GetEffect()->GetMax(host->MapParamIndex(index), &max);
  CPluginControl* control = shell.GetControl(index + 2);
  if (auto* stepped = dynamic_cast<CPluginControl_Discrete*>(control))
    return stepped->IndexToValue(static_cast<int>(std::lround(units - min)));
  return UnitsToControlValue(units, min, max);
}

void AutomateParam(ptsim::Instance& instance, int index, float units) {
  // A failed ASSERT here returns only from this helper; the calling test keeps running.
  ASSERT_EQ(instance.Automate(index + 2, ControlValueFor(instance, index, units)), kPtNoErr) << index;
}

void AutomateFactoryRow(ptsim::Instance& instance, int row) {
  const VnProductDesc* desc = gPlugin->desc;
  // Parameters are automated one by one in index order, so the controls pass through mixed states
  // before the row is complete.
  for (int i = 0; i < desc->paramCount; ++i) AutomateParam(instance, i, desc->factoryPresets[row].values[i]);
}

std::vector<float> EffectValues(ptsim::Instance& instance) {
  VnFxHostC* host = Shell(instance).GetHost();
  std::vector<float> values(static_cast<size_t>(host->GetParamCount()));
  for (int i = 0; i < host->GetParamCount(); ++i) EXPECT_EQ(host->GetParamValue(i, &values[i]), VnFxOk);
  return values;
}

Signal TestSignal(int frames, unsigned seed, float amplitude) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  // The seed picks the tones. Seed 20 gives 97 + 7 = 104 Hz and 1311 + 7 * 0 = 1311 Hz.
  const double f1 = 97.0 + seed % 13;
  const double f2 = 1311.0 + 7 * (seed % 5);
  Signal s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    // Bursts, so the dynamics sections open, close and recover.
    const double envelope = (i / 4410) % 3 == 0 ? 1.0 : 0.15;
    // The tones peak at 0.8 and the noise adds up to 0.2, so a sample never exceeds amplitude. The
    // envelope holds full level for 4410 frames (0.1 s at 44.1 kHz), then 0.15 for the next 8820,
    // repeating.
    const double tone = 0.55 * std::sin(2 * M_PI * f1 * i / 44100.0) + 0.25 * std::sin(2 * M_PI * f2 * i / 44100.0);
    s[static_cast<size_t>(i)] = static_cast<float>(amplitude * envelope * (tone + 0.2 * noise(random)));
  }
  return s;
}

Channels ReferenceRender(float rate, int mode, const std::vector<float>& values, int sideChain, const Channels& inputs,
                         int block) {
  VnFxHostC host(gPlugin);
  host.SetSampleRate(rate);
  host.SetIoMode(mode);
  EXPECT_TRUE(host.Open());
  for (int i = 0; i < static_cast<int>(values.size()); ++i) host.SetParamValue(i, values[i], 0);
  host.GetEffect()->SetSideChainChannels(sideChain);
  const int outputs = host.GetNumOutputs();
  // Empty inputs give zero frames, so every output vector stays empty and nothing is processed.
  const size_t frames = inputs.empty() ? 0 : inputs[0].size();
  Channels out(static_cast<size_t>(outputs), Signal(frames, 0.0f));
  for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
    const int count = static_cast<int>(std::min(frames - start, static_cast<size_t>(block)));
    float* in[4] = {};
    // The adapter always gets four input pointers. Missing channels repeat the last one, so main
    // L, main R and a key fill slots 2 and 3 with the key.
    for (size_t c = 0; c < 4; ++c) in[c] = const_cast<float*>(inputs[std::min(c, inputs.size() - 1)].data()) + start;
    // A mono effect gets both output pointers on out[0].
    float* o[2] = {out[0].data() + start, out[static_cast<size_t>(outputs - 1)].data() + start};
    EXPECT_EQ(host.Process(in, o, count), VnFxOk);
  }
  return out;
}

Channels RenderRealTime(ptsim::Instance& instance, const Channels& main, const Signal& key, int block) {
  const int outputs = instance.Process().GetNumOutputs();
  const size_t frames = main[0].size();
  Channels out(static_cast<size_t>(outputs));
  for (Signal& channel : out) channel.resize(frames);
  for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
    const int count = static_cast<int>(std::min(frames - start, static_cast<size_t>(block)));
    // Mono input feeds channel 0 to both inputs.
    const float* in[2] = {main[0].data() + start, main[std::min<size_t>(1, main.size() - 1)].data() + start};
    float* o[2] = {out[0].data() + start, out[static_cast<size_t>(outputs - 1)].data() + start};
    EXPECT_EQ(instance.RenderRealTime(in, key.empty() ? nullptr : key.data() + start, o, count), count);
  }
  return out;
}

double MaxDifference(const Signal& a, const Signal& b) {
  // Infinity makes any tolerance check fail on a length mismatch.
  if (a.size() != b.size()) return std::numeric_limits<double>::infinity();
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
  return worst;
}
