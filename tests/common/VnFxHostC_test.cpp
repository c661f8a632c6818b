/*
 * Tests the adapter between a plugin shell and its effect: Open and the stored configuration,
 * re-initialisation on configuration changes, refused configurations, unit and normalised
 * conversions, host-to-effect index mapping, undo grouping, non-finite values and an
 * allocation-free audio path. Each fixture test builds a descriptor with two factory rows, an
 * AdapterPlugin that makes a CountingEffect and remembers it, and a VnFxHostC over that plugin,
 * which asks for the effect only in Open. Values reads parameters through the adapter and Recorded
 * reads the preset manager, so both views can be compared.
 */
#include "common/VnFxHostC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "effect/dsp/FxAlloc.h"
#include "tests/common/TestEffect.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDesktop.h"

namespace {

constexpr int kParams = TestEffect::kParams;
// Gain dB, Freq Hz, Mode, Enable, Unbound: in range and away from the DSP defaults.
constexpr float kRow0[kParams] = {6.0f, 2000.0f, 3.0f, 1.0f, 0.0f};
constexpr float kRow1[kParams] = {-3.0f, 100.0f, 1.0f, 0.0f, 0.0f};
constexpr VnFactoryPreset kRows[] = {{"Start", kRow0}, {"Other", kRow1}};
constexpr VnProductInfo kInfo = {"Adapter Test", "Software\\Vornhelm\\AdapterTest"};
// A host order that swaps Gain with Mode and Freq with Enable, and its row 0 in that order.
constexpr int kSwapped[kParams] = {2, 3, 0, 1, 4};
// kRow0 rearranged by kSwapped: host index i shows effect parameter kSwapped[i], so host 0 holds
// Mode's 3 and host 2 holds Gain's 6.
constexpr float kSwappedRow0[kParams] = {3.0f, 1.0f, 6.0f, 2000.0f, 0.0f};
constexpr VnFactoryPreset kSwappedRows[] = {{"Start", kSwappedRow0}};

// The descriptor's 44100 Hz rate and stereo mode are what a fresh adapter reports before Open.
VnProductDesc MakeDesc(const int* paramMap = nullptr, const VnFactoryPreset* rows = kRows) {
  VnProductDesc desc{};
  desc.name = "Adapter Test";
  desc.presetFileName = "Adapter Test";
  desc.effectModule = "AdapterTest.dll";
  desc.ioModes = kIoModeMono | kIoModeMonoToStereo | kIoModeStereo;
  desc.ioModesMono = kIoModeMono;
  desc.fxFlags = VnFxConfigPushPerBlock;
  desc.factoryPresets = rows;
  desc.factoryPresetCount = 2;
  desc.paramMap = paramMap;
  desc.paramCount = kParams;
  desc.defaultIoMode = kIoModeStereo;
  desc.defaultSampleRate = 44100.0f;
  desc.productInfo = &kInfo;
  return desc;
}

// The test effect, counting its initialisations; the last one built stays reachable.
class CountingEffect : public TestEffect {
 public:
  // Counts every initialisation, re-initialisations included, so a test can tell whether a
  // configuration change rebuilt the DSP object.
  int Init(const VnFxConfig* config) override {
    ++inits;
    return TestEffect::Init(config);
  }
  int inits = 0;
};

class AdapterPlugin : public VnPluginC {
 public:
  using VnPluginC::VnPluginC;
  CwFrame* CreateEditor() override { return nullptr; }
  VnfxC* CreateEffect() override {
    // With makeEffect off, the adapter's Open gets no effect.
    if (!makeEffect) return nullptr;
    last = new CountingEffect;
    return last;
  }
  bool makeEffect = true;
  CountingEffect* last = nullptr;
};

std::vector<float> Values(VnFxHostC& host) {
  // The -999 fill leaves a visible value for any parameter whose read fails.
  std::vector<float> values(kParams, -999.0f);
  for (int i = 0; i < kParams; ++i) EXPECT_EQ(host.GetParamValue(i, &values[i]), VnFxOk) << i;
  return values;
}

std::vector<float> Recorded(VnPresetMgr* mgr) {
  std::vector<float> values(kParams);
  for (int i = 0; i < kParams; ++i) values[i] = mgr->GetValue(i);
  return values;
}

class AdapterTest : public DesktopTest {
 protected:
  VnProductDesc desc = MakeDesc();
  AdapterPlugin plugin{&desc};
};

TEST(IoMode, CodesGiveChannelCounts) {
  const struct {
    int mode, inputs, outputs;
  } cases[] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 1}, {8, 2, 2}, {0, 0, 0}, {3, 0, 0}, {16, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    int inputs = -5;
    int outputs = -5;
    VnFxHostC::IoModeToChannels(c.mode, &inputs, &outputs);
    EXPECT_EQ(inputs, c.inputs) << c.mode;
    EXPECT_EQ(outputs, c.outputs) << c.mode;
  }
}

TEST(IoMode, ChoiceRuleByWantedModeAndMask) {
  const struct {
    int wanted, mask, chosen;
  } cases[] = {
      // Stereo product: mono, mono to stereo, stereo.
      {1, 0x0B, 1},
      {2, 0x0B, 2},
      {4, 0x0B, 8},
      {8, 0x0B, 8},
      // Mono variant: mono only.
      {1, 0x01, 1},
      {2, 0x01, 1},
      {4, 0x01, 1},
      {8, 0x01, 1},
      // The fallbacks in their order.
      {1, 0x02, 2},
      {1, 0x08, 8},
      {1, 0x00, 8},
      {2, 0x08, 8},
      {2, 0x00, 1},
      {4, 0x02, 2},
      {4, 0x04, 1},
      {4, 0x00, 1},
      {8, 0x03, 2},
      {8, 0x00, 1},
  };
  // A wanted mode in the mask is kept, except 4: it becomes 8 when the mask has 8, 2 when only 2
  // is offered, and 1 otherwise, even with 0x04 set. An empty mask yields 8 for a wanted 1 and 1
  // for the rest.
  for (const auto& c : cases)
    EXPECT_EQ(VnFxHostC::ChooseIoMode(c.wanted, c.mask), c.chosen) << c.wanted << " in mask " << c.mask;
}

TEST_F(AdapterTest, ConstructionTakesTheDescriptorsConfigurationAndOpensNoEffect) {
  VnFxHostC host(&plugin);
  EXPECT_EQ(host.GetEffect(), nullptr);
  EXPECT_EQ(host.GetPlugin(), &plugin);
  EXPECT_EQ(host.GetSampleRate(), 44100.0f);
  EXPECT_EQ(host.GetNumInputs(), 2);
  EXPECT_EQ(host.GetNumOutputs(), 2);
  EXPECT_EQ(host.GetParamCount(), kParams);
  EXPECT_EQ(plugin.last, nullptr);

  // Configuration before Open is only stored.
  EXPECT_TRUE(host.SetSampleRate(44100.0f));
  EXPECT_TRUE(host.SetSampleRate(48000.0f));
  // Mono to stereo is stored as 1 input and 2 outputs, which the effect's configuration receives
  // at Open.
  EXPECT_TRUE(host.SetIoMode(kIoModeMonoToStereo));
  EXPECT_EQ(host.GetSampleRate(), 48000.0f);
  EXPECT_EQ(host.GetNumInputs(), 1);
  EXPECT_EQ(host.GetNumOutputs(), 2);

  // Every operation answers without an effect.
  float f = 0.0f;
  char text[16];
  // Without an effect every call returns VnFxErrNoDsp, and Reinit returns false.
  EXPECT_EQ(host.GetParamValue(0, &f), VnFxErrNoDsp);
  EXPECT_EQ(host.SetParamValue(0, 1.0f, 0), VnFxErrNoDsp);
  EXPECT_EQ(host.GetParamName(0, text, sizeof text), VnFxErrNoDsp);
  EXPECT_EQ(host.Process(nullptr, nullptr, 16), VnFxErrNoDsp);
  EXPECT_EQ(host.Message(VnFxMsgClearSmoothFlags, 0, 0, nullptr, nullptr, 0.0f), VnFxErrNoDsp);
  EXPECT_FALSE(host.Reinit());

  ASSERT_TRUE(host.Open());
  EXPECT_EQ(host.GetEffect()->Config().sampleRate, 48000.0f);
  EXPECT_EQ(host.GetEffect()->Config().numInputs, 1);
  EXPECT_EQ(host.GetEffect()->Config().numOutputs, 2);
  // The adapter adds VnFxConfigDeferred to the descriptor's VnFxConfigPushPerBlock, so TestEffect
  // binds its parameters as deferred.
  EXPECT_EQ(host.GetEffect()->Config().flags, VnFxConfigPushPerBlock | VnFxConfigDeferred);
}

TEST_F(AdapterTest, OpenSetsRowZeroAndBothCaches) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  // Open initialises the effect once and leaves factory row 0 in both the effect and the preset
  // manager.
  EXPECT_EQ(plugin.last->inits, 1);
  const std::vector<float> row0(kRow0, kRow0 + kParams);
  EXPECT_EQ(Values(host), row0);

  VnPresetMgr* mgr = host.GetPresetMgr();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->GetActiveCache(), 0);
  // The active cache 0 holds row 0 unnamed and unmodified; the other cache, named Default, holds
  // the same values.
  EXPECT_STREQ(mgr->GetCurrentName(), "");
  EXPECT_EQ(Recorded(mgr), row0);
  EXPECT_EQ(mgr->GetCurrent()->modified, 0);
  mgr->ToggleCache();
  EXPECT_STREQ(mgr->GetCurrentName(), "Default");
  EXPECT_EQ(Recorded(mgr), row0);
  EXPECT_EQ(mgr->GetCurrent()->modified, 0);
}

TEST_F(AdapterTest, OpenFailures) {
  {
    plugin.makeEffect = false;
    VnFxHostC host(&plugin);
    EXPECT_FALSE(host.Open());
    EXPECT_EQ(host.GetEffect(), nullptr);
  }
  {
    plugin.makeEffect = true;
    VnFxHostC host(&plugin);
    EXPECT_TRUE(host.SetChannels(3, 2));  // only stored
    // Three inputs are refused at Open, but the created effect stays with a null DSP object, and
    // parameter reads report VnFxErrNoDsp.
    EXPECT_FALSE(host.Open());
    ASSERT_NE(host.GetEffect(), nullptr);  // kept, without a DSP object
    EXPECT_EQ(host.GetEffect()->Dsp(), nullptr);
    float f = 0.0f;
    EXPECT_EQ(host.GetParamValue(0, &f), VnFxErrNoDsp);
  }
}

TEST_F(AdapterTest, AThrownAllocationFailureNeverEscapes) {
  VnFxHostC host(&plugin);
  // With the allocation hook answering null, Open is expected to return false instead of throwing;
  // the hook is cleared before the checks so they allocate normally.
  gFxAllocHook = [](int) -> void* { return nullptr; };
  bool opened = true;
  EXPECT_NO_THROW(opened = host.Open());
  gFxAllocHook = nullptr;
  EXPECT_FALSE(opened);
  ASSERT_NE(host.GetEffect(), nullptr);
  EXPECT_EQ(host.GetEffect()->Dsp(), nullptr);

  // The same during a re-initialisation; the next good one restores the values.
  VnFxHostC other(&plugin);
  ASSERT_TRUE(other.Open());
  // -7.5 is set before the failing re-initialisation so the later good rate of 48000 can show it
  // restored.
  other.SetParamValue(0, -7.5f, 0);
  gFxAllocHook = [](int) -> void* { return nullptr; };
  bool good = true;
  EXPECT_NO_THROW(good = other.SetSampleRate(96000.0f));
  gFxAllocHook = nullptr;
  EXPECT_FALSE(good);
  EXPECT_EQ(other.GetEffect()->Dsp(), nullptr);
  EXPECT_TRUE(other.SetSampleRate(48000.0f));
  float f = 0.0f;
  EXPECT_EQ(other.GetParamValue(0, &f), VnFxOk);
  EXPECT_EQ(f, -7.5f);
}

TEST_F(AdapterTest, AConfigurationChangeReinitialisesOnceAndKeepsValuesAndSideChain) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  const std::vector<float> set = {-12.25f, 440.0f, 4.0f, 0.0f, 0.5f};
  for (int i = 0; i < kParams; ++i) host.SetParamValue(i, set[i], 0);
  const std::vector<float> before = Values(host);
  ASSERT_EQ(host.GetEffect()->SetSideChainChannels(2), VnFxOk);

  // 44100 is the current rate, so the call succeeds without a second Init.
  EXPECT_TRUE(host.SetSampleRate(44100.0f));  // unchanged: nothing happens
  EXPECT_EQ(plugin.last->inits, 1);
  EXPECT_TRUE(host.SetSampleRate(48000.0f));
  EXPECT_EQ(plugin.last->inits, 2);
  EXPECT_EQ(host.GetEffect()->Config().sampleRate, 48000.0f);
  EXPECT_EQ(Values(host), before);
  EXPECT_EQ(Recorded(host.GetPresetMgr()), before);
  // The side-chain count of 2 outlives the rebuild, and the new TestFx learned it through
  // SideChainChanged.
  EXPECT_EQ(host.GetEffect()->Dsp()->NumSideChain(), 2);
  EXPECT_EQ(plugin.last->Test()->lastSideChain, 2);

  EXPECT_TRUE(host.SetChannels(2, 2));  // unchanged
  EXPECT_EQ(plugin.last->inits, 2);
  EXPECT_TRUE(host.SetIoMode(kIoModeMono));
  EXPECT_EQ(plugin.last->inits, 3);
  EXPECT_EQ(host.GetEffect()->Config().numInputs, 1);
  EXPECT_EQ(host.GetEffect()->Config().numOutputs, 1);
  EXPECT_EQ(Values(host), before);
  EXPECT_EQ(host.GetEffect()->Dsp()->NumSideChain(), 2);

  // The restored values reach the new DSP object with the first block.
  Buffers b(1 + 2, 1, 64, 0.5f);
  ASSERT_EQ(host.Process(b.in.data(), b.out.data(), 64), VnFxOk);
  EXPECT_NEAR(b.out[0][63], 0.5 * std::pow(10.0, -12.25 / 20.0), 1e-6);
}

// A configuration the effect refuses keeps the instance's settings: they stay readable and
// settable, no block is processed, the latency is 0, and the next good configuration runs
// with the values set meanwhile and the side-chain count.
TEST_F(AdapterTest, ARefusedConfigurationKeepsTheSettingsForTheNextGoodOne) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  const std::vector<float> set = {9.5f, 63.0f, 2.0f, 0.0f, 0.25f};
  for (int i = 0; i < kParams; ++i) host.SetParamValue(i, set[i], 0);
  host.GetEffect()->SetSideChainChannels(2);

  const struct {
    const char* what;
    float rate;
    int inputs, outputs;
    float gainMeanwhile;
  } failures[] = {{"rate above the limit", 192001.0f, 2, 2, -20.0f},
                  {"rate far above", 384000.0f, 2, 2, 3.5f},
                  {"no rate", 0.0f, 2, 2, -7.0f},
                  {"rate not a number", std::nanf(""), 2, 2, 12.0f},
                  {"three inputs", 48000.0f, 3, 2, -1.5f}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    std::vector<float> expected = Values(host);
    // && short-circuits: a refused rate leaves SetChannels uncalled, while in the three-input case
    // the 48000 left by the previous case is unchanged and succeeds, so SetChannels(3, 2) is the
    // refused step.
    EXPECT_FALSE(host.SetSampleRate(f.rate) && host.SetChannels(f.inputs, f.outputs));
    EXPECT_FALSE(host.CanProcess());
    EXPECT_EQ(host.GetLatency(), 0);
    EXPECT_EQ(Values(host), expected);
    char name[16] = "";
    EXPECT_EQ(host.GetParamName(0, name, sizeof name), VnFxOk);
    EXPECT_STREQ(name, "Gain");
    Buffers b(2, 2, 16, 0.5f);
    // A 7 planted in the output shows that neither processing call writes while the format is
    // refused.
    b.out[0][0] = 7.0f;
    EXPECT_EQ(host.Process(b.in.data(), b.out.data(), 16), VnFxErrFormat);
    EXPECT_EQ(host.ProcessAccumulate(b.in.data(), b.out.data(), 16), VnFxErrFormat);
    EXPECT_EQ(b.out[0][0], 7.0f);

    // A host change made meanwhile is the instance's, and survives a second refusal.
    ASSERT_EQ(host.SetParamValue(0, f.gainMeanwhile, 0), VnFxOk);
    expected[0] = f.gainMeanwhile;
    // Reinit fails again under the same settings, and the gain set meanwhile is still read back.
    EXPECT_FALSE(host.Reinit());
    EXPECT_EQ(Values(host), expected);

    // Two by two restores the layout in the three-input case and is unchanged otherwise; 96000
    // then gives a configuration the effect accepts.
    EXPECT_TRUE(host.SetChannels(2, 2));
    EXPECT_TRUE(host.SetSampleRate(96000.0f));
    EXPECT_TRUE(host.CanProcess());
    EXPECT_EQ(host.GetEffect()->Config().sampleRate, 96000.0f);
    EXPECT_EQ(Values(host), expected);
    EXPECT_EQ(Recorded(host.GetPresetMgr()), expected);
    EXPECT_EQ(host.GetEffect()->Dsp()->NumSideChain(), 2);

    // Two main plus two side-chain inputs; e.g. a meanwhile gain of -20 dB gives 0.5 times 0.1,
    // that is 0.05, on the second output.
    Buffers b2(2 + 2, 2, 32, 0.5f);
    ASSERT_EQ(host.Process(b2.in.data(), b2.out.data(), 32), VnFxOk);
    EXPECT_NEAR(b2.out[1][31], 0.5 * std::pow(10.0, f.gainMeanwhile / 20.0), 1e-6);
    // Back to 48000, so the next case starts from an accepted rate.
    host.SetSampleRate(48000.0f);
  }
}

TEST_F(AdapterTest, UnitsAndNormalisedValues) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  constexpr int kFreq = 1;
  constexpr int kGain = 0;
  float n = -1.0f;
  // 20 Hz to 20 kHz on a logarithmic scale: log(1000 / 20) / log(20000 / 20).
  ASSERT_EQ(host.TextToNormalized(kFreq, "1k", &n), VnFxOk);
  // log(50) / log(1000) = 1.69897 / 3, about 0.566323.
  EXPECT_NEAR(n, std::log(50.0) / std::log(1000.0), 1e-6);
  EXPECT_NEAR(n, 0.566323f, 1e-6);

  float v = 0.0f;
  ASSERT_EQ(host.NormalizedToValue(kFreq, n, &v), VnFxOk);
  EXPECT_NEAR(v, 1000.0f, 0.01f);
  ASSERT_EQ(host.ValueToNormalized(kGain, 12.0f, &n), VnFxOk);
  // Gain is linear: (12 + 24) / 48 = 0.75; 0.25 maps back to -24 + 0.25 * 48 = -12 dB.
  EXPECT_FLOAT_EQ(n, 0.75f);

  ASSERT_EQ(host.SetNormalized(kGain, 0.25f, 0), VnFxOk);
  ASSERT_EQ(host.GetParamValue(kGain, &v), VnFxOk);
  EXPECT_FLOAT_EQ(v, -12.0f);
  EXPECT_FLOAT_EQ(host.GetPresetMgr()->GetValue(kGain), -12.0f);
  ASSERT_EQ(host.GetNormalized(kGain, &n), VnFxOk);
  EXPECT_FLOAT_EQ(n, 0.25f);
  char text[32] = "";
  ASSERT_EQ(host.GetParamText(kGain, text, sizeof text), VnFxOk);
  EXPECT_NE(std::string(text).find("-12"), std::string::npos) << text;

  // A failed conversion sets nothing.
  EXPECT_EQ(host.SetNormalized(kParams, 0.5f, 0), VnFxErrBadIndex);
  n = -3.0f;
  EXPECT_EQ(host.GetNormalized(-1, &n), VnFxErrBadIndex);
  EXPECT_EQ(n, -3.0f);
}

TEST_F(AdapterTest, HostIndicesAreMappedExceptInMessages) {
  VnProductDesc mapped = MakeDesc(kSwapped, kSwappedRows);
  AdapterPlugin mappedPlugin{&mapped};
  VnFxHostC host(&mappedPlugin);
  ASSERT_TRUE(host.Open());
  VnfxC* effect = host.GetEffect();

  char name[32] = "";
  // Host 0 is effect 2 through kSwapped, and host 2 is effect 0.
  ASSERT_EQ(host.GetParamName(0, name, sizeof name), VnFxOk);
  EXPECT_STREQ(name, "Mode");
  ASSERT_EQ(host.GetParamName(2, name, sizeof name), VnFxOk);
  EXPECT_STREQ(name, "Gain");
  // Row 0 is in host order.
  float v = 0.0f;
  // The effect's own reads take its own indices, so effect 0 is Gain with row 0's 6 dB.
  effect->GetValue(0, &v);
  EXPECT_EQ(v, 6.0f);
  effect->GetValue(2, &v);
  EXPECT_EQ(v, 3.0f);

  // Setting host 2 reaches effect 0, Gain, while the preset manager records under host index 2.
  ASSERT_EQ(host.SetParamValue(2, -6.0f, 0), VnFxOk);
  effect->GetValue(0, &v);
  EXPECT_EQ(v, -6.0f);
  EXPECT_EQ(host.GetPresetMgr()->GetValue(2), -6.0f);  // recorded by host index
  ASSERT_EQ(host.GetParamValue(2, &v), VnFxOk);
  EXPECT_EQ(v, -6.0f);
  float n = -1.0f;
  ASSERT_EQ(host.GetNormalized(2, &n), VnFxOk);
  EXPECT_FLOAT_EQ(n, 0.375f);  // -6 dB on -24..24

  for (int bad : {-1, kParams, 1000}) {
    // Out-of-range indices pass through the map unchanged and are then refused as VnFxErrBadIndex.
    EXPECT_EQ(host.MapParamIndex(bad), bad);
    EXPECT_EQ(host.SetParamValue(bad, 1.0f, 0), VnFxErrBadIndex) << bad;
    EXPECT_EQ(host.GetParamValue(bad, &v), VnFxErrBadIndex) << bad;
  }

  // Messages take the effect's own index.
  float def = -1.0f;
  ASSERT_EQ(host.Message(VnFxMsgGetDefault, 1, 0, &def, nullptr, 0.0f), VnFxOk);
  EXPECT_EQ(def, 1000.0f);  // the Freq record's default, not the Enable's
  ASSERT_EQ(host.Message(VnFxMsgGetDefault, 3, 0, &def, nullptr, 0.0f), VnFxOk);
  EXPECT_EQ(def, 1.0f);
  // Text conversion maps like every parameter operation.
  ASSERT_EQ(host.TextToNormalized(2, "12", &n), VnFxOk);
  EXPECT_FLOAT_EQ(n, 0.75f);
}

// A value set without the record reaches the effect (by host index) while the preset keeps
// what it had; a broken value moves nothing.
TEST_F(AdapterTest, AnUnrecordedValueReachesOnlyTheEffect) {
  VnProductDesc mapped = MakeDesc(kSwapped, kSwappedRows);
  AdapterPlugin mappedPlugin{&mapped};
  VnFxHostC host(&mappedPlugin);
  ASSERT_TRUE(host.Open());
  VnPresetMgr* mgr = host.GetPresetMgr();
  const float recorded = mgr->GetValue(2);

  // 0.375 at host 2 lands at effect 0 as -6 dB, while the preset's value and modified count stay
  // as they were.
  ASSERT_EQ(host.SetNormalizedUnrecorded(2, 0.375f, 0), VnFxOk);
  float v = 0.0f;
  host.GetEffect()->GetValue(0, &v);
  EXPECT_EQ(v, -6.0f);  // -6 dB on -24..24, at the effect's own index
  EXPECT_EQ(mgr->GetValue(2), recorded);
  EXPECT_EQ(mgr->GetCurrent()->modified, 0);

  // Non-finite values still return VnFxOk, yet the effect keeps -6.
  for (float bad : {std::nanf(""), INFINITY, -INFINITY}) EXPECT_EQ(host.SetNormalizedUnrecorded(2, bad, 0), VnFxOk);
  host.GetEffect()->GetValue(0, &v);
  EXPECT_EQ(v, -6.0f);
  EXPECT_EQ(host.SetNormalizedUnrecorded(kParams, 0.5f, 0), VnFxErrBadIndex);
}

TEST_F(AdapterTest, AudioAndResetReachTheEffect) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  host.SetParamValue(0, 0.0f, 0);
  Buffers b(2, 2, 100, 0.25f);
  ASSERT_EQ(host.Process(b.in.data(), b.out.data(), 100), VnFxOk);
  EXPECT_FLOAT_EQ(b.out[0][99], 0.25f);
  // Accumulating adds a second 0.25 onto what Process wrote, giving 0.5.
  ASSERT_EQ(host.ProcessAccumulate(b.in.data(), b.out.data(), 100), VnFxOk);
  EXPECT_FLOAT_EQ(b.out[1][50], 0.5f);
  const int blocks = plugin.last->Test()->blocks;
  EXPECT_GT(blocks, 0);
  EXPECT_EQ(host.Reset(), VnFxOk);
  EXPECT_EQ(host.ClearSmoothFlags(), VnFxOk);
}

TEST_F(AdapterTest, ChangeGroupsMakeOneUndoStep) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  VnPresetMgr* mgr = host.GetPresetMgr();
  // Three sets inside one change group count as one modification, and Gain keeps its second value,
  // 4.
  host.BeginPresetChange();
  host.SetParamValue(0, 3.0f, 0);
  host.SetParamValue(0, 4.0f, 0);
  host.SetParamValue(2, 1.0f, 0);
  host.EndPresetChange();
  EXPECT_EQ(mgr->GetCurrent()->modified, 1);
  // One Undo returns both changed parameters to row 0; the test expects a second Undo to bring
  // back 4 and 1.
  mgr->Undo();
  EXPECT_EQ(mgr->GetValue(0), kRow0[0]);
  EXPECT_EQ(mgr->GetValue(2), kRow0[2]);
  mgr->Undo();
  EXPECT_EQ(mgr->GetValue(0), 4.0f);
  EXPECT_EQ(mgr->GetValue(2), 1.0f);
}

TEST_F(AdapterTest, NonFiniteValuesReachNeitherThePresetNorTheEffect) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  // Non-finite input through both the unit and the normalised setter leaves row 0 in the effect
  // and the preset, with no modification counted.
  for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
    host.SetParamValue(0, bad, 0);
    host.SetNormalized(1, bad, 0);
  }
  float v = 0.0f;
  host.GetParamValue(0, &v);
  EXPECT_EQ(v, kRow0[0]);
  host.GetParamValue(1, &v);
  EXPECT_EQ(v, kRow0[1]);
  EXPECT_EQ(host.GetPresetMgr()->GetValue(0), kRow0[0]);
  EXPECT_EQ(host.GetPresetMgr()->GetValue(1), kRow0[1]);
  EXPECT_EQ(host.GetPresetMgr()->GetCurrent()->modified, 0);
}

TEST_F(AdapterTest, TheAudioPathAllocatesNothingOverAWholeRun) {
  VnFxHostC host(&plugin);
  ASSERT_TRUE(host.Open());
  // Setup, including the side-chain count, comes before the counter is created, so only the run
  // below is counted.
  host.GetEffect()->SetSideChainChannels(2);
  Buffers b(4, 2, 1024, 0.5f);

  AllocationCounter counter;
  int step = 0;
  // Block sizes include 0, 1 and odd lengths; each step sets Gain to a whole decibel value from 0
  // to 8 and Freq to an eighth, with 1 as the last argument instead of the 0 used elsewhere.
  for (int frames : {512, 1, 13, 64, 1000, 0, 1024, 256, 77}) {
    host.SetParamValue(0, static_cast<float>(step++ % 24), 1);
    host.SetNormalized(1, 0.125f * static_cast<float>(step % 8), 1);
    host.ClearSmoothFlags();
    ASSERT_EQ(host.Process(b.in.data(), b.out.data(), frames), VnFxOk);
    ASSERT_EQ(host.ProcessAccumulate(b.in.data(), b.out.data(), frames), VnFxOk);
  }
  host.Reset();
  host.Process(b.in.data(), b.out.data(), 256);
  EXPECT_EQ(counter.Allocations(), 0);
}

}  // namespace
