// The Pro Tools module Kelvarine5 as the simulated Pro Tools sees it: loaded by path with dlopen,
// opened, asked for its group, its effect types instantiated and rendered, and its
// control-surface page table read from the module file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "platform/protools/CPluginControl.h"
#include "platform/protools/CPluginControl_Linear.h"
#include "platform/protools/protools_host.h"
#include "platform/win32/win32.h"
#include "resources/KvDialogResources.h"
#include "tests/shells/protools/RtasTestHost.h"
#include "tests/shells/protools/XmlTree.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestDesktop.h"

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

OSType Code(const std::string& text) {
  OSType code = 0;
  for (char c : text) code = static_cast<OSType>(static_cast<uint32_t>(code) << 8 | static_cast<unsigned char>(c));
  return code;
}

std::string CodeText(OSType id) {
  return {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8), static_cast<char>(id)};
}

// The effect's lower limit of parameter index, read from the product's own effect.
float ParamMin(int index) {
  VnFxHostC host(gPlugin);
  float min = 0.0f;
  if (host.Open()) host.GetEffect()->GetMin(host.MapParamIndex(index), &min);
  return min;
}

// Sets every parameter to factory row `row` through the host controls, as host automation; the
// process is the module's, so only the library's side of its controls is used.
void AutomateRow(ptsim::Instance& instance, int row) {
  const float* values = gPlugin->desc->factoryPresets[row].values;
  for (int i = 0; i < kKvParamCount; ++i) {
    const CPluginControl* control = instance.Process().GetControl(i + 2);
    ASSERT_NE(control, nullptr) << i;
    int value = 0;
    if (auto* stepped = dynamic_cast<const CPluginControl_Discrete*>(control))
      value = stepped->IndexToValue(static_cast<int>(std::lround(values[i] - ParamMin(i))));
    else
      value = dynamic_cast<const CPluginControl_Continuous&>(*control).UnitsToControlValue(values[i]);
    ASSERT_EQ(instance.Automate(i + 2, value), kPtNoErr) << i;
  }
}

// The parameter values the controls stand for: a stepped control's step above the parameter's
// minimum, a continuous control's value in units.
std::vector<float> ControlledValues(ptsim::Instance& instance) {
  std::vector<float> values;
  for (int i = 0; i < kKvParamCount; ++i) {
    const CPluginControl* control = instance.Process().GetControl(i + 2);
    if (auto* stepped = dynamic_cast<const CPluginControl_Discrete*>(control))
      values.push_back(ParamMin(i) + static_cast<float>(stepped->GetDiscreteValue()));
    else
      values.push_back(
          static_cast<float>(dynamic_cast<const CPluginControl_Continuous&>(*control).GetContinuousValue()));
  }
  return values;
}

class RtasModuleTest : public DesktopTest {};

TEST_F(RtasModuleTest, ExportsOnlyItsEntriesAndNeedsNothingMissing) {
  const std::string path = RtasModulePath();
  std::set<std::string> exported;
  const std::string listing = RunCommand("nm -D --defined-only '" + path + "'");
  char name[256];
  for (const char* p = listing.c_str(); *p;) {
    const char* end = std::strchr(p, '\n');
    const std::string line(p, end ? end : p + std::strlen(p));
    if (std::sscanf(line.c_str(), "%*s %*s %255s", name) == 1) exported.insert(name);
    p = end ? end + 1 : p + line.size();
  }
  EXPECT_EQ(exported,
            (std::set<std::string>{"NewPlugIn", "_PI_GetRoutineDescriptor", "WinPlugInOpen", "WinPlugInClose"}))
      << listing;
  const std::string links = RunCommand("ldd -r '" + path + "' 2>&1");
  EXPECT_NE(links.find("libkv_protools.so"), std::string::npos) << links;
  EXPECT_EQ(links.find("undefined symbol"), std::string::npos) << links;
  EXPECT_EQ(links.find("not found"), std::string::npos) << links;
}

TEST_F(RtasModuleTest, TheHostOpensTheModuleByPathAndListsItsTypes) {
  auto module = LoadRtasModule();
  ASSERT_TRUE(module->IsOpen()) << module->Error();
  // The handle the module was opened with names the module file.
  char file[MAX_PATH] = "";
  ASSERT_GT(GetModuleFileNameA(module->Handle(), file, MAX_PATH), 0u);
  char* resolved = realpath(RtasModulePath().c_str(), nullptr);
  ASSERT_NE(resolved, nullptr);
  EXPECT_STREQ(file, resolved);
  std::free(resolved);

  CEffectGroup* group = module->Group();
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetManufacturerNames(), "Vornhelm, Inc.\nvorn\n");
  EXPECT_STREQ(group->GetPlugInNames(), "Kelvarine 5 Plug-In\nKelvarine 5\nKelv");
  const struct {
    const char* code;
    int kind;
    const char* name;
  } expected[] = {
      {"vnAM", kPtAudioSuite, "Kelvarine 5 Mono"},           {"vnMR", kPtRealTime, "Kelvarine 5"},
      {"vnAS", kPtAudioSuite, "Kelvarine 5 Stereo"},         {"vnSR", kPtRealTime, "Kelvarine 5"},
      {"vnAD", kPtAudioSuite, "Kelvarine 5 Mono to Stereo"}, {"vnRT", kPtRealTime, "Kelvarine 5"},
  };
  ASSERT_EQ(group->GetNumEffectTypes(), 6);
  for (int i = 0; i < 6; ++i) {
    const CEffectType& type = *group->GetEffectType(i);
    EXPECT_EQ(CodeText(type.GetTypeId()), expected[i].code);
    EXPECT_EQ(type.GetKind(), expected[i].kind) << expected[i].code;
    EXPECT_STREQ(type.GetName(), expected[i].name);
  }
  // The module's dialogs are the window system's resources of the module while it is loaded.
  const DLGPROC endOnCommand = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return FALSE;
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  };
  for (int dialog : {IDD_SAVE_PRESET_AS, IDD_ABOUTBOX})
    EXPECT_EQ(DialogBoxParamA(module->Handle(), MAKEINTRESOURCEA(dialog), nullptr, endOnCommand, 0), IDCANCEL)
        << dialog;

  // A second open shares the group; it stays until the last close.
  auto again = LoadRtasModule();
  EXPECT_EQ(again->Group(), group);
}

// The module learns its handle from the host's open: the editor's window class is registered
// under the handle the host opened the module with.
TEST_F(RtasModuleTest, TheEditorsWindowClassBelongsToTheModuleTheHostOpened) {
  SetGuiFolder(KV_IMAGE_DIR);
  auto module = LoadRtasModule();
  CEffectType* type = module->FindEffectType(Code("vnSR"));
  ASSERT_NE(type, nullptr);
  auto instance = ptsim::Instance::Create(*type);
  ASSERT_TRUE(instance);
  ASSERT_TRUE(instance->OpenEditor());
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  EXPECT_TRUE(GetClassInfoExA(module->Handle(), "VornhelmKelvarineWC", &wc));
  instance->CloseEditor();
}

// One block (a pass over one block's selection for AudioSuite) through every type of the loaded
// module, with the busy settings of a factory preset, gives what the effect gives when the
// adapter drives it directly.
TEST_F(RtasModuleTest, EveryTypeRendersItsChannelsAsTheEffectDoes) {
  const struct {
    const char* code;
    int inputs, outputs, mode;
  } cases[] = {
      {"vnAM", 1, 1, kIoModeMono},   {"vnMR", 1, 1, kIoModeMono},         {"vnAS", 2, 2, kIoModeStereo},
      {"vnSR", 2, 2, kIoModeStereo}, {"vnAD", 1, 2, kIoModeMonoToStereo}, {"vnRT", 1, 2, kIoModeMonoToStereo},
  };
  constexpr int kBusyRow = 1;
  constexpr int kFrames = 4096;
  auto module = LoadRtasModule();
  ASSERT_NE(module->Group(), nullptr) << module->Error();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CEffectType* type = module->FindEffectType(Code(c.code));
    ASSERT_NE(type, nullptr);
    ComponentResult result = 0;
    auto instance = ptsim::Instance::Create(*type, {}, &result);
    ASSERT_TRUE(instance) << "set-up answered " << result;
    EXPECT_EQ(instance->Process().GetNumInputs(), c.inputs);
    EXPECT_EQ(instance->Process().GetNumOutputs(), c.outputs);
    AutomateRow(*instance, kBusyRow);
    const std::vector<float> values = ControlledValues(*instance);

    Channels in;
    for (int ch = 0; ch < c.inputs; ++ch) in.push_back(TestSignal(kFrames, 21 + ch));
    if (type->GetKind() == kPtRealTime) {
      const Channels out = RenderRealTime(*instance, in, {}, kFrames);
      const Channels expected = ReferenceRender(44100, c.mode, values, 0, in, kFrames);
      ASSERT_EQ(out.size(), static_cast<size_t>(c.outputs));
      for (int ch = 0; ch < c.outputs; ++ch) EXPECT_EQ(MaxDifference(out[ch], expected[ch]), 0.0) << ch;
    } else {
      short latency = 0;
      ASSERT_EQ(instance->Process().GetLatency(&latency), kPtNoErr);
      ASSERT_GT(latency, 0);
      const ptsim::PassResult pass = instance->RenderAudioSuite(in, nullptr, kFrames);
      Channels padded = in;
      for (Signal& channel : padded) channel.resize(2 * kFrames, 0.0f);
      const Channels effect = ReferenceRender(44100, c.mode, values, 0, padded, kFrames);
      ASSERT_EQ(pass.outputs.size(), static_cast<size_t>(c.outputs));
      for (int ch = 0; ch < c.outputs; ++ch) {
        const Signal aligned(effect[ch].begin() + latency, effect[ch].begin() + latency + kFrames);
        EXPECT_EQ(MaxDifference(pass.outputs[ch], aligned), 0.0) << ch;
      }
    }
  }
}

// A host that unloads the module and loads it again, several times, finds it as new each time
// and gets back what it took (under LeakSanitizer, nothing is left behind: the analyser's FFT
// tables go at the unload).
TEST_F(RtasModuleTest, UnloadsAndLoadsAgain) {
  const std::string path = RtasModulePath();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      auto module = LoadRtasModule();
      ASSERT_NE(module->Group(), nullptr) << module->Error();
      CEffectType* type = module->FindEffectType(Code("vnSR"));
      ASSERT_NE(type, nullptr);
      auto instance = ptsim::Instance::Create(*type);
      ASSERT_TRUE(instance);
      const Channels in = {TestSignal(8192, 3), TestSignal(8192, 4)};
      RenderRealTime(*instance, in, {}, 512);
      EXPECT_TRUE(ptsim::Module::IsInProcess(path));
    }
    EXPECT_FALSE(ptsim::Module::IsInProcess(path));
  }
}

// Many hosts never unload a plug-in: the module's unload hook then runs at the process's exit,
// after the libraries' own state is gone, with an instance still open.
TEST_F(RtasModuleTest, AModuleStillLoadedAtExitLetsTheProcessEnd) {
  EXPECT_EXIT(
      {
        auto* module = new ptsim::Module(RtasModulePath(), true);
        CEffectType* type = module->FindEffectType(Code("vnSR"));
        if (!type) std::_Exit(3);
        auto* instance = ptsim::Instance::Create(*type).release();
        if (!instance) std::_Exit(4);
        RenderRealTime(*instance, {TestSignal(1024, 1), TestSignal(1024, 2)}, {}, 256);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
