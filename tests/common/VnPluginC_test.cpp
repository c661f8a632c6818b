/*
 * Tests VnPluginC against a fixed product descriptor and a test desktop whose module file name
 * each test sets. The module's file name picks the mono or stereo variant, and the effect module
 * path is built beside the module file and kept under MAX_PATH. The remaining queries answer
 * straight from the descriptor. TestPlugin returns null from editor and effect creation, so no GUI
 * or DSP object is built.
 */
#include "common/VnPluginC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/util/VnGlobals.h"
#include "platform/win32/desktop.h"
#include "tests/support/TestDesktop.h"

namespace {

// The stereo and mono variants get distinct unique IDs and I/O masks, so each test can tell which
// variant a query answered for.
VnProductDesc MakeDesc(const char* effectModule) {
  VnProductDesc desc{};
  desc.effectModule = effectModule;
  desc.effectModuleNumber = 7;
  desc.ioModes = kIoModeMono | kIoModeMonoToStereo | kIoModeStereo;
  desc.ioModesMono = kIoModeMono;
  desc.uniqueId = FourCharCode("TsSt");
  desc.uniqueIdMono = FourCharCode("TsMo");
  desc.windowClass = "TestWindowClass";
  desc.reservedFloat = 0.25f;
  return desc;
}

class TestPlugin : public VnPluginC {
 public:
  using VnPluginC::VnPluginC;
  CwFrame* CreateEditor() override { return nullptr; }
  VnfxC* CreateEffect() override { return nullptr; }
};

// desc is declared before plugin, so it is built before plugin is constructed with its address.
class PluginTest : public DesktopTest {
 protected:
  void UseModuleFile(const std::string& path) { desktop::SetModuleFileName(gModuleInstance, path); }
  VnProductDesc desc = MakeDesc("VnKV2.dll");
  TestPlugin plugin{&desc};
};

// The first character lands in the top byte; the second check shows that a byte of 0xff keeps its
// own place and does not spread into the others.
TEST(FourCharCode, MostSignificantByteFirst) {
  EXPECT_EQ(FourCharCode("VKv5"), ('V' << 24) + ('K' << 16) + ('v' << 8) + '5');
  EXPECT_EQ(static_cast<unsigned>(FourCharCode("\xff\x01\x02\x03")), 0xff010203u);
}

// Only the stem of the file name is searched, and only the spellings "Mono", "mono" and "MONO"
// count. So "MoNo", a folder named Mono and a .mono extension all select stereo.
TEST_F(PluginTest, TheModuleFileNameSelectsTheVariant) {
  const struct {
    const char* path;
    int mono;
  } cases[] = {
      {"C:\\Hosts\\Plugins\\Kelvarine_5 Mono.dll", 1},
      {"C:\\Hosts\\Plugins\\Kelvarine_5.dll", 0},
      {"/usr/lib/vst/Kelvarine_5 mono.so", 1},
      {"Kelvarine_5MONO.dll", 1},
      {"C:\\Hosts\\Plugins\\Kelvarine_5 MoNo.dll", 0},
      {"C:\\Mono\\Kelvarine_5.dll", 0},   // the folder does not count
      {"C:\\Hosts\\Kelvarine_5.mono", 0},  // nor does the extension
  };
  for (const auto& c : cases) {
    UseModuleFile(c.path);
    // Starting from the opposite variant shows that the call sets mono in both directions.
    plugin.mono = 1 - c.mono;
    plugin.SelectVariantFromFileName();
    EXPECT_EQ(plugin.mono, c.mono) << c.path;
    EXPECT_EQ(plugin.GetUniqueId(), c.mono ? FourCharCode("TsMo") : FourCharCode("TsSt")) << c.path;
    EXPECT_EQ(plugin.GetIoModeMask(), c.mono ? 0x01 : 0x0B) << c.path;
  }
}

// The descriptor's effect module name replaces the file part of this module's path, with either
// kind of separator; a bare module name yields a bare effect name.
TEST_F(PluginTest, TheEffectModuleLiesNextToThisModule) {
  const struct {
    const char* module;
    const char* effect;
  } cases[] = {
      {"C:\\Hosts\\Plugins\\Kelvarine_5.dll", "C:\\Hosts\\Plugins\\VnKV2.dll"},
      {"/opt/hosts/plugins/Kelvarine_5.so", "/opt/hosts/plugins/VnKV2.dll"},
      {"Kelvarine_5.dll", "VnKV2.dll"},
  };
  for (const auto& c : cases) {
    UseModuleFile(c.module);
    EXPECT_STREQ(plugin.GetEffectModulePath(), c.effect) << c.module;
  }
  // Every call answers the same buffer.
  EXPECT_EQ(plugin.GetEffectModulePath(), plugin.GetEffectModulePath());
}

// A 300-character effect name after a module path of more than 500 characters must still come back
// shorter than MAX_PATH and keep its drive prefix.
TEST_F(PluginTest, TheEffectModulePathIsBounded) {
  std::string longName(300, 'x');
  VnProductDesc longDesc = MakeDesc(longName.c_str());
  TestPlugin longPlugin{&longDesc};
  UseModuleFile("C:\\" + std::string(250, 'd') + "\\" + std::string(250, 'f') + ".dll");
  const char* path = longPlugin.GetEffectModulePath();
  EXPECT_LT(std::strlen(path), static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(std::string(path).substr(0, 3), "C:\\");
}

TEST_F(PluginTest, AnswersFromTheDescriptor) {
  EXPECT_EQ(plugin.desc, &desc);
  EXPECT_EQ(plugin.mono, 0);
  EXPECT_STREQ(plugin.GetWindowClassName(), "TestWindowClass");
  EXPECT_EQ(plugin.GetEffectModuleNumber(), 7);
  EXPECT_EQ(plugin.GetDescFloat(), 0.25f);
  float values[2] = {1, 2};
  // With no state object, the given values are not rewritten.
  plugin.OnLoadState(nullptr, 2, values);
  EXPECT_EQ(values[1], 2.0f);
}

}  // namespace
