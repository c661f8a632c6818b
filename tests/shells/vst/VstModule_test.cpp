// The VST module as a host sees it: loaded by file name with dlopen, entered through
// VSTPluginMain with a host callback, driven through the opcodes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "platform/win32/desktop.h"
#include "tests/shells/vst/VstTestHost.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char line[512];
  while (fgets(line, sizeof line, pipe)) output += line;
  pclose(pipe);
  return output;
}

TEST_F(VstModuleTest, ExportsOnlyTheEntriesAndNeedsNothingMissing) {
  for (const char* file : {"Kelvarine_5.so", "Kelvarine_5_Mono.so", "Kelvarine_5_ExtSC.so"}) {
    const std::string path = VstModulePath(file);
    std::set<std::string> exported;
    const std::string listing = RunCommand("nm -D --defined-only '" + path + "'");
    char name[256];
    for (const char* p = listing.c_str(); *p;) {
      const char* end = std::strchr(p, '\n');
      std::string line(p, end ? end : p + std::strlen(p));
      if (std::sscanf(line.c_str(), "%*s %*s %255s", name) == 1) exported.insert(name);
      p = end ? end + 1 : p + line.size();
    }
    EXPECT_EQ(exported, (std::set<std::string>{"VSTPluginMain", "main"})) << file << "\n" << listing;
    const std::string links = RunCommand("ldd -r '" + path + "' 2>&1");
    EXPECT_EQ(links.find("undefined symbol"), std::string::npos) << links;
    EXPECT_EQ(links.find("not found"), std::string::npos) << links;
  }
}

struct VariantCase {
  const char* file;
  const char* id;
  int inputs;
  int outputs;
  std::array<int, 4> layouts;  // 1in1out, 1in2out, 2in1out, 2in2out
  int userDefinedArrangement;
};

TEST_F(VstModuleTest, VariantsFollowTheFileName) {
  const VariantCase cases[] = {
      {"Kelvarine_5.so", "VKv5", 2, 2, {1, 1, -1, 1}, 0},
      // One pin each way: a host runs one instance per channel, as for any mono plug-in.
      {"Kelvarine_5_Mono.so", "VKvM", 1, 1, {1, -1, -1, -1}, 0},
      {"Kelvarine_5_ExtSC.so", "KvSC", 4, 2, {1, 1, -1, 1}, 1},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.file);
    VstInstance vst(c.file);
    ASSERT_NE(vst.effect, nullptr) << vst.module->Error();
    vsthost::Host& host = *vst.host;
    EXPECT_EQ(vst.effect->uniqueID, FourCharCode(*reinterpret_cast<const char(*)[5]>(c.id)));
    EXPECT_EQ(vst.effect->numInputs, c.inputs);
    EXPECT_EQ(vst.effect->numOutputs, c.outputs);
    EXPECT_EQ(vst.effect->numPrograms, 1);
    EXPECT_EQ(vst.effect->numParams, kKvParamCount);
    EXPECT_EQ(vst.effect->flags, effFlagsHasEditor | effFlagsCanMono | effFlagsHasVu | effFlagsCanReplacing);
    const char* layouts[] = {"1in1out", "1in2out", "2in1out", "2in2out"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(host.CanDo(layouts[i]), c.layouts[static_cast<size_t>(i)]) << layouts[i];
    EXPECT_EQ(host.CanDo("plugAsChannelInsert"), 1);
    EXPECT_EQ(host.CanDo("plugAsSend"), 1);
    EXPECT_EQ(host.CanDo("bypass"), 0);
    EXPECT_EQ(host.CanDo("2in2OUT"), 0);

    VstSpeakerArrangement in{}, out{};
    in.type = kSpeakerArrUserDefined;
    EXPECT_EQ(host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
              c.userDefinedArrangement);
    in.type = kSpeakerArrStereo;
    EXPECT_EQ(host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
    EXPECT_EQ(host.Dispatch(effSetSpeakerArrangement, 0, 0, &out), 0);

    bool ok = true;
    EXPECT_EQ(host.EffectName(&ok), "Kelvarine 5");
    EXPECT_FALSE(ok);
    EXPECT_EQ(host.VendorString(&ok), "Vornhelm, Inc.");
    EXPECT_TRUE(ok);
    EXPECT_EQ(host.Dispatch(effGetVendorVersion), 5);
    EXPECT_EQ(host.Dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(host.Dispatch(effGetTailSize), 1);
    EXPECT_EQ(host.Dispatch(effGetVstVersion), kVstVersion);
    EXPECT_EQ(host.Dispatch(effGetChunk, 0, 0, &ok), 0);
  }
}

TEST_F(VstModuleTest, OlderHostsEnterThroughMain) {
  vsthost::Module module(VstModulePath("Kelvarine_5.so"));
  vsthost::Host host;
  ASSERT_NE(module.Entry("main"), nullptr);
  AEffect* effect = host.Instantiate(module.Entry("main"));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->uniqueID, FourCharCode("VKv5"));
}

// Many hosts never unload a plug-in: the module's unload hook then runs at the process's exit,
// after the libraries' own state is gone, with an instance still open.
TEST_F(VstModuleTest, AModuleStillLoadedAtExitLetsTheProcessEnd) {
  EXPECT_EXIT(
      {
        vsthost::Module module(VstModulePath("Kelvarine_5.so"), true);
        auto* host = new vsthost::Host;
        if (!host->Instantiate(module.Entry())) std::_Exit(3);
        host->Start(44100.0f, 256);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(VstModuleTest, AHostWithoutVersionGetsNoInstance) {
  VstInstance vst("Kelvarine_5.so", 0);
  EXPECT_TRUE(vst.module->IsLoaded());
  EXPECT_EQ(vst.effect, nullptr);
  EXPECT_EQ(vst.host->CallCount(audioMasterVersion), 1);
  EXPECT_TRUE(desktop::MessageBoxes().empty());
}

// Processes a block with a sine on input 0 and a quieter one on input 1; which mode the effect
// runs in shows in the outputs: mode 1 clears output 1, mode 2 copies output 0 to it, mode 8
// processes input 1 into it.
int ModeSeenInOutputs(vsthost::Host& host) {
  VstBuffers b(4096);
  b.Sine(0, 440.0, 0.5);
  b.Sine(1, 440.0, 0.125);
  b.FillOutputs(std::nanf(""));
  host.ProcessReplacing(b.inPtr.data(), b.outPtr.data(), b.frames);
  bool allZero = true, same = true;
  for (int i = 0; i < b.frames; ++i) {
    allZero = allZero && b.out[1][static_cast<size_t>(i)] == 0.0f;
    same = same && b.out[1][static_cast<size_t>(i)] == b.out[0][static_cast<size_t>(i)];
  }
  if (allZero) return 1;
  if (same) return 2;
  const double difference = RmsDb(b.out[0], 2048) - RmsDb(b.out[1], 2048);
  return std::fabs(difference - 12.04) < 0.5 ? 8 : -1;
}

// The variants with two outputs; the mono variant has no second pins to choose by.
TEST_F(VstModuleTest, TheSecondPinsChooseTheLayout) {
  struct Case {
    bool input1, output1;
    int normal;
  } cases[] = {
      {true, true, 8},
      {true, false, 8},  // two in, one out is not offered: the nearest is stereo
      {false, true, 2},
      {false, false, 1},
  };
  for (const char* file : {"Kelvarine_5.so", "Kelvarine_5_ExtSC.so"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + (c.input1 ? " in1" : " -") + (c.output1 ? " out1" : " -"));
      VstInstance vst(file);
      ASSERT_NE(vst.effect, nullptr);
      vst.host->SetPinConnected(true, 1, c.input1);
      vst.host->SetPinConnected(false, 1, c.output1);
      vst.host->Start(44100.0f, 4096);
      EXPECT_EQ(ModeSeenInOutputs(*vst.host), c.normal);
      // A connection change while suspended is taken at once.
      vst.host->Suspend();
      vst.host->SetPinConnected(true, 1, true);
      vst.host->SetPinConnected(false, 1, true);
      vst.host->Dispatch(effConnectInput, 1, 1);
      EXPECT_EQ(ModeSeenInOutputs(*vst.host), 8);
    }
  }
}

TEST_F(VstModuleTest, LatencyIsReadAgainAtResume) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  vsthost::Host& host = *vst.host;
  // The limiter alone at 44.1 kHz: two segments of trunc(44100 * 1.5 ms) frames.
  EXPECT_EQ(vst.effect->initialDelay, 132);
  host.Start(44100.0f, 512);
  EXPECT_EQ(vst.effect->initialDelay, 132);

  // Compressor 1 on with 5 ms of look-ahead: trunc(44100 * 5 ms) more.
  host.SetParameter(KvDynIndex(kKvComp1, kDynEnable), 1.0f);
  host.SetParameter(KvDynIndex(kKvComp1, kDynLook), 1.0f);
  EXPECT_EQ(host.ParamDisplay(KvDynIndex(kKvComp1, kDynLook)).substr(0, 1), "5");
  host.Suspend();
  host.Resume();
  EXPECT_EQ(vst.effect->initialDelay, 132 + 220);

  // A new rate takes effect in the delay the host reads at the next resume.
  host.Suspend();
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host.Resume();
  EXPECT_EQ(vst.effect->initialDelay, 144 + 240);
  host.Suspend();
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
  host.SetParameter(KvDynIndex(kKvComp1, kDynEnable), 0.0f);
  host.Resume();
  EXPECT_EQ(vst.effect->initialDelay, 288);
}

TEST_F(VstModuleTest, DisplaysFitEightCharacters) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  const int freq = KvBandIndex(3, kBandFreq);
  struct Case {
    float hz;
    const char* text;
  } cases[] = {{1500.0f, "1.50 kHz"}, {12500.0f, "12.5 kHz"}};
  for (const Case& c : cases) {
    vst.host->SetParameter(freq, NormalizedFor(freq, c.hz));
    EXPECT_EQ(vst.host->ParamDisplay(freq), c.text);
  }
  // Names are cut to eight characters as well.
  EXPECT_EQ(vst.host->ParamName(KvDynIndex(kKvComp1, kDynScEqWidth)).size(), 8u);
  EXPECT_EQ(vst.host->ParamLabel(freq), "");
}

// Hosts that ask for parameter properties get each parameter's full name, which tells apart
// the parameters whose eight-character names are the same; the names stay eight characters.
TEST_F(VstModuleTest, ParameterPropertiesCarryTheFullName) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  VnFxHostC adapter(gPlugin);
  ASSERT_TRUE(adapter.Open());
  std::set<std::string> shortNames, labels;
  for (int i = 0; i < kKvParamCount; ++i) {
    SCOPED_TRACE(i);
    VstParameterProperties properties;
    std::memset(&properties, 0x7f, sizeof properties);
    ASSERT_EQ(vst.host->Dispatch(effGetParameterProperties, i, 0, &properties), 1);
    char full[64] = "";
    ASSERT_EQ(adapter.GetParamName(i, full, sizeof full), VnFxOk);
    EXPECT_STREQ(properties.label, full);
    // Nothing else was filled in, and no flag says otherwise.
    EXPECT_EQ(properties.flags, 0);
    EXPECT_EQ(properties.shortLabel[0], 0);
    labels.insert(properties.label);
    const std::string name = vst.host->ParamName(i);
    EXPECT_LE(name.size(), 8u);
    EXPECT_EQ(name, std::string(full).substr(0, 8));
    shortNames.insert(name);
  }
  EXPECT_EQ(labels.size(), static_cast<size_t>(kKvParamCount));
  EXPECT_LT(shortNames.size(), static_cast<size_t>(kKvParamCount));
  // A refused index leaves the host's record as it was.
  for (int index : {-1, kKvParamCount}) {
    VstParameterProperties properties;
    std::memset(&properties, 0x7f, sizeof properties);
    EXPECT_EQ(vst.host->Dispatch(effGetParameterProperties, index, 0, &properties), 0) << index;
    EXPECT_EQ(properties.label[0], 0x7f) << index;
    EXPECT_EQ(properties.future[15], 0x7f) << index;
  }
}

TEST_F(VstModuleTest, BadIndicesSetAndReadNothing) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  vsthost::Host& host = *vst.host;
  std::vector<float> before;
  for (int i = 0; i < kKvParamCount; ++i) before.push_back(host.GetParameter(i));
  for (int index : {-1, kKvParamCount, 1 << 30, -(1 << 30)}) {
    SCOPED_TRACE(index);
    host.SetParameter(index, 0.7f);
    EXPECT_EQ(host.GetParameter(index), 0.0f);
    EXPECT_EQ(host.ParamName(index), "");
    EXPECT_EQ(host.ParamDisplay(index), "");
    EXPECT_FALSE(host.Dispatch(effCopyProgram, index) && index != 0);
  }
  host.SetParameter(5, std::nanf(""));
  host.SetParameter(5, INFINITY);
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(host.GetParameter(i), before[static_cast<size_t>(i)]) << i;
  host.Dispatch(effSetProgram, 0, 1);
  host.Dispatch(effSetProgram, 0, -3);
  EXPECT_EQ(host.Dispatch(effGetProgram), 0);
}

TEST_F(VstModuleTest, ProgramNamesFitTheHostsBuffer) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  vsthost::Host& host = *vst.host;
  EXPECT_EQ(host.ProgramName(), "Default");
  bool ok = false;
  EXPECT_EQ(host.ProgramNameIndexed(0, &ok), "Default");
  EXPECT_TRUE(ok);
  EXPECT_EQ(host.ProgramNameIndexed(1, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(host.ProgramNameIndexed(-1, &ok), "");
  EXPECT_FALSE(ok);

  char longName[] = "A program name far longer than the host's buffer";
  host.Dispatch(effSetProgramName, 0, 0, longName);
  // The marks after the 24-byte buffer are untouched, and the name is cut to 23 characters.
  EXPECT_EQ(host.ProgramName(), std::string(longName, 23));
  EXPECT_EQ(host.ProgramNameIndexed(0), std::string(longName, 23));
  EXPECT_EQ(host.Dispatch(effCopyProgram, 0), 1);
  EXPECT_EQ(host.Dispatch(effCopyProgram, 1), 0);
  EXPECT_EQ(host.ProgramName(), std::string(longName, 23));
}

// A host without chunks saves the program number and every parameter, and restores an instance
// by selecting the program and setting the parameters again.
TEST_F(VstModuleTest, StateTravelsWithoutChunks) {
  VstInstance first("Kelvarine_5.so");
  ASSERT_NE(first.effect, nullptr);
  EXPECT_EQ(first.effect->flags & effFlagsProgramChunks, 0);
  first.host->Start(44100.0f, 512);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < kKvParamCount; i += 3) first.host->SetParameter(i, unit(random));
  std::vector<float> saved;
  for (int i = 0; i < kKvParamCount; ++i) saved.push_back(first.host->GetParameter(i));
  // Selecting the program again keeps what was set: the program follows the parameters.
  first.host->Dispatch(effSetProgram, 0, 0);
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_FLOAT_EQ(first.host->GetParameter(i), saved[static_cast<size_t>(i)]);

  VstInstance second("Kelvarine_5.so");
  ASSERT_NE(second.effect, nullptr);
  second.host->Start(44100.0f, 512);
  second.host->Dispatch(effSetProgram, 0, 0);
  for (int i = 0; i < kKvParamCount; ++i) second.host->SetParameter(i, saved[static_cast<size_t>(i)]);
  for (int i = 0; i < kKvParamCount; ++i) {
    EXPECT_FLOAT_EQ(second.host->GetParameter(i), saved[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(second.host->ParamDisplay(i), first.host->ParamDisplay(i)) << i;
  }
  VstBuffers a(1024), b(1024);
  a.Sine(0, 300.0, 0.5);
  a.Sine(1, 700.0, 0.4);
  b.in = a.in;
  first.host->ProcessReplacing(a.inPtr.data(), a.outPtr.data(), 1024);
  second.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 1024);
  EXPECT_EQ(a.out, b.out);
}

// The module's processReplacing gives the samples the adapter gives when driven directly, as
// the command-line host drives it.
TEST_F(VstModuleTest, ProcessingMatchesTheAdapterDrivenDirectly) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  vst.host->Start(44100.0f, 512);
  VnFxHostC adapter(gPlugin);
  ASSERT_TRUE(adapter.Open());
  adapter.SetSampleRate(44100.0f);
  adapter.SetIoMode(kIoModeStereo);

  const int level = kKvOutputLevel;
  const float quieter = NormalizedFor(level, -6.0f);
  for (int block = 0; block < 40; ++block) {
    if (block == 10) {
      vst.host->SetParameter(level, quieter);
      adapter.SetNormalized(level, quieter, 1);
    }
    VstBuffers b(512);
    b.Sine(0, 220.0, 0.8, block * 512LL);
    b.Sine(1, 1330.0, 0.6, block * 512LL);
    std::vector<std::vector<float>> direct(2, std::vector<float>(512));
    float* directOut[] = {direct[0].data(), direct[1].data()};
    adapter.Process(b.inPtr.data(), directOut, 512);
    b.FillOutputs(0.0f);
    vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 512);
    ASSERT_EQ(b.out, direct) << "block " << block;
  }
}

// Host automation from a thread of the host's own, with no idle call and no other opcode in
// between, is heard in the next block; the host reads it back at once.
TEST_F(VstModuleTest, AutomationFromAnotherThreadIsHeardInTheNextBlock) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  vst.host->Start(44100.0f, 4096);
  VstBuffers b(4096);
  b.Sine(0, 440.0, 0.25);
  b.Sine(1, 440.0, 0.25);
  vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 4096);
  vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 4096);
  const double before = RmsDb(b.out[0], 2048);

  const float quieter = NormalizedFor(kKvOutputLevel, -12.0f);
  std::thread automation([&] { vst.host->SetParameter(kKvOutputLevel, quieter); });
  automation.join();
  EXPECT_FLOAT_EQ(vst.host->GetParameter(kKvOutputLevel), quieter);
  vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 4096);
  EXPECT_NEAR(RmsDb(b.out[0], 2048) - before, -12.0, 0.1);
}

TEST_F(VstModuleTest, OutputsTheLayoutDoesNotWriteAreCleared) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  vst.host->SetPinConnected(true, 1, false);
  vst.host->SetPinConnected(false, 1, false);
  vst.host->Start(44100.0f, 256);
  VstBuffers b(256);
  b.Sine(0, 440.0, 0.5);
  b.Sine(1, 440.0, 0.5);
  b.FillOutputs(std::nanf(""));
  vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 256);
  EXPECT_EQ(b.out[1], std::vector<float>(256, 0.0f));
  EXPECT_GT(RmsDb(b.out[0]), -20.0);

  // A rate the effect refuses: the input passes as the layout routes it, and the output it
  // leaves out is still silence, not garbage.
  vst.host->Suspend();
  vst.host->Dispatch(effSetSampleRate, 0, 0, nullptr, 1000.0f);
  vst.host->Resume();
  b.FillOutputs(std::nanf(""));
  vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 256);
  EXPECT_EQ(b.out[0], b.in[0]);
  EXPECT_EQ(b.out[1], std::vector<float>(256, 0.0f));
  // The next good rate brings the effect back.
  vst.host->Suspend();
  vst.host->Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  vst.host->Resume();
  b.FillOutputs(std::nanf(""));
  vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 256);
  EXPECT_GT(RmsDb(b.out[0]), -20.0);
  EXPECT_NE(b.out[0], b.in[0]);
  EXPECT_EQ(b.out[1], std::vector<float>(256, 0.0f));
}

// The mono variant as Ardour drives it: the insert is sized from the record's pin counts, a
// module with fewer pins than the track gets one instance per group of channels, every pin is
// "connected" and every input carries the track's signal. Each channel of the track comes out
// processed on its own, as the effect processes one channel.
TEST_F(VstModuleTest, TheMonoVariantKeepsEveryChannelOfATrack) {
  constexpr int kFrames = 4096;
  for (int trackChannels : {1, 2}) {
    SCOPED_TRACE(std::to_string(trackChannels) + " channel track");
    std::vector<std::unique_ptr<VstInstance>> instances;
    instances.push_back(std::make_unique<VstInstance>("Kelvarine_5_Mono.so"));
    ASSERT_NE(instances[0]->effect, nullptr);
    const int pinsIn = instances[0]->effect->numInputs;
    const int pinsOut = instances[0]->effect->numOutputs;
    const int count = (pinsIn == pinsOut && pinsIn < trackChannels) ? trackChannels / pinsIn : 1;
    while (static_cast<int>(instances.size()) < count)
      instances.push_back(std::make_unique<VstInstance>("Kelvarine_5_Mono.so"));
    ASSERT_EQ(count * pinsOut, trackChannels) << "the insert loses or invents channels";

    // The same channel through the adapter alone, as the effect runs a mono channel.
    std::vector<std::unique_ptr<VnFxHostC>> direct;
    for (auto& instance : instances) {
      ASSERT_NE(instance->effect, nullptr);
      instance->host->Start(44100.0f, kFrames);
      direct.push_back(std::make_unique<VnFxHostC>(gPlugin));
      ASSERT_TRUE(direct.back()->Open());
      direct.back()->SetSampleRate(44100.0f);
      direct.back()->SetIoMode(kIoModeMono);
    }
    for (int block = 0; block < 4; ++block) {
      std::vector<std::vector<float>> track(static_cast<size_t>(trackChannels), std::vector<float>(kFrames));
      for (int c = 0; c < trackChannels; ++c)
        for (int i = 0; i < kFrames; ++i)
          track[static_cast<size_t>(c)][static_cast<size_t>(i)] =
              static_cast<float>((c == 0 ? 0.5 : 0.125) *
                                 std::sin(2.0 * M_PI * (c == 0 ? 440.0 : 1000.0) * (block * kFrames + i) / 44100.0));
      std::vector<std::vector<float>> out(static_cast<size_t>(trackChannels), std::vector<float>(kFrames, NAN));
      for (int k = 0; k < count; ++k) {
        std::vector<float*> in, o;
        for (int p = 0; p < pinsIn; ++p) in.push_back(track[static_cast<size_t>(k * pinsIn + p)].data());
        for (int p = 0; p < pinsOut; ++p) o.push_back(out[static_cast<size_t>(k * pinsOut + p)].data());
        instances[static_cast<size_t>(k)]->host->ProcessReplacing(in.data(), o.data(), kFrames);
      }
      for (int c = 0; c < trackChannels; ++c) {
        std::vector<float> want(kFrames);
        float* in[] = {track[static_cast<size_t>(c)].data()};
        float* o[] = {want.data()};
        direct[static_cast<size_t>(c)]->Process(in, o, kFrames);
        ASSERT_EQ(out[static_cast<size_t>(c)], want) << "channel " << c << ", block " << block;
      }
    }
  }
}

// With one main input, the side-chain variant keys its dynamics from pins 2 and 3, whatever a
// host leaves on the unconnected pin 1.
TEST_F(VstModuleTest, TheSideChainComesFromPinsTwoAndThree) {
  auto gateOutputDb = [](bool keyed) {
    VstInstance vst("Kelvarine_5_ExtSC.so");
    EXPECT_NE(vst.effect, nullptr);
    if (!vst.effect) return 0.0;
    vst.host->SetPinConnected(true, 1, false);
    vst.host->Start(44100.0f, 4096);
    const int scMode = KvDynIndex(kKvGate, kDynScMode);
    vst.host->SetParameter(KvDynIndex(kKvGate, kDynEnable), 1.0f);
    vst.host->SetParameter(scMode, NormalizedFor(scMode, kScExCmp));
    EXPECT_EQ(vst.host->ParamDisplay(scMode), "Ex Cmp");
    VstBuffers b(4096);
    double level = 0.0;
    for (int block = 0; block < 8; ++block) {
      b.Sine(0, 440.0, 0.05, block * 4096LL);  // the main signal, at the default threshold
      b.Sine(1, 1000.0, 0.9, block * 4096LL);  // an unconnected pin, loud
      b.Sine(2, 1000.0, keyed ? 0.9 : 0.0, block * 4096LL);
      b.Sine(3, 1000.0, keyed ? 0.9 : 0.0, block * 4096LL);
      vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 4096);
      level = RmsDb(b.out[0], 2048);
    }
    return level;
  };
  const double keyed = gateOutputDb(true);
  const double unkeyed = gateOutputDb(false);
  EXPECT_GT(keyed - unkeyed, 20.0) << "keyed " << keyed << " dB, unkeyed " << unkeyed << " dB";
}

TEST_F(VstModuleTest, TheEditorNeedsAWindowTheSystemKnows) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  ERect* rect = nullptr;
  ASSERT_EQ(vst.host->Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 465);
  EXPECT_EQ(rect->right, 783);
  // A real host passes its own native window, which the window system here does not know.
  unsigned long nativeWindow = 0x3a00007;
  const int before = desktop::LiveWindowCount();
  EXPECT_EQ(vst.host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(nativeWindow)), 0);
  EXPECT_EQ(desktop::LiveWindowCount(), before);
  vst.host->Dispatch(effEditIdle);
  vst.host->Dispatch(effEditClose);
}

// Random opcodes with random numbers, pointers always to room enough for any answer.
TEST_F(VstModuleTest, RandomOpcodesDoNotCrash) {
  for (const char* file : {"Kelvarine_5.so", "Kelvarine_5_ExtSC.so"}) {
    VstInstance vst(file);
    ASSERT_NE(vst.effect, nullptr);
    std::mt19937 random(2024);
    alignas(16) static unsigned char buffer[8192];
    alignas(16) static unsigned char second[8192];
    for (int call = 0; call < 1000; ++call) {
      VstInt32 opcode = static_cast<VstInt32>(random() % 80);
      if (opcode == effClose) continue;
      for (size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<unsigned char>(random());
      buffer[sizeof buffer - 1] = 0;
      std::memset(second, 0, sizeof second);
      const VstInt32 index = static_cast<VstInt32>(random() % 300) - 100;
      VstIntPtr value = static_cast<VstIntPtr>(random() % 200000) - 1000;
      // These take a pointer in value too.
      if (opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement)
        value = reinterpret_cast<VstIntPtr>(second);
      if (opcode == effSetChunk) value = static_cast<VstIntPtr>(random() % sizeof buffer);
      const float opts[] = {0.0f, 1.0f, -1.0f, 44100.0f, 1e30f, std::nanf(""), 22050.0f, 0.5f};
      const float opt = opts[random() % 8];
      void* ptr = (random() % 8 == 0) ? nullptr : static_cast<void*>(buffer);
      vst.host->Dispatch(opcode, index, value, ptr, opt);
      if (call % 50 == 0) {
        vst.host->SetParameter(index, opt);
        vst.host->GetParameter(index);
        VstBuffers b(64);
        vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 64);
        for (const auto& channel : b.out)
          for (float x : channel) ASSERT_TRUE(std::isfinite(x)) << "call " << call << " opcode " << opcode;
      }
    }
  }
}

}  // namespace
