/*
 * Checks the module's shared plugin object: its identity, and the editor it builds with and
 * without images on the configured path. It also checks the effect it creates and how the module
 * file name picks the mono variant. The fixture puts mono back to 0 after each test because the
 * variant choice changes that global object.
 */
#include "effect/VnKelvarinePluginC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/VnfxC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwKvGuiFrame.h"
#include "gui/CwBitmap.h"
#include "common/util/VnGlobals.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2C.h"
#include "platform/win32/desktop.h"
#include "tests/support/TestDesktop.h"

namespace {

class KelvarinePluginTest : public DesktopTest {
 protected:
  void TearDown() override {
    gPlugin->mono = 0;
    DesktopTest::TearDown();
  }
};

TEST_F(KelvarinePluginTest, TheModulesPluginObjectIsTheProducts) {
  ASSERT_EQ(gPlugin, &gKelvarinePlugin);
  EXPECT_EQ(gPlugin->desc, &gKelvarineDesc);
  EXPECT_EQ(gPlugin->mono, 0);
  // Identity of the default variant; the four-character codes and the mask are compared as given.
  EXPECT_EQ(gPlugin->GetUniqueId(), FourCharCode("VKv5"));
  EXPECT_EQ(gPlugin->GetIoModeMask(), 0x0B);
  EXPECT_STREQ(gPlugin->GetWindowClassName(), "VornhelmKelvarineWC");
  EXPECT_EQ(gPlugin->GetEffectModuleNumber(), 0);
}

// The editor it creates is the product's, as large as the descriptor says, with every image
// found in the installation folder.
TEST_F(KelvarinePluginTest, CreatesTheProductEditor) {
  // Points the image path setting at the image folder, so the load-failure flag stays 0.
  WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
  std::unique_ptr<CwFrame> editor(gPlugin->CreateEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(dynamic_cast<CwKvGuiFrame*>(editor.get()), nullptr);
  CwRect rect;
  editor->GetRect(&rect);
  EXPECT_EQ(rect.Width(), gPlugin->desc->editorWidth);
  EXPECT_EQ(rect.Height(), gPlugin->desc->editorHeight);
  EXPECT_EQ(gGuiLoadFailed, 0);
}

// Without its images the editor is still built; the shells see the failure and show their
// resource error.
TEST_F(KelvarinePluginTest, EditorWithoutImagesReportsTheFailure) {
  // Points the setting at the test's root folder instead; the editor is still returned and the
  // failure flag reads 1.
  WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", root_.path().c_str());
  std::unique_ptr<CwFrame> editor(gPlugin->CreateEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(gGuiLoadFailed, 1);
}

TEST_F(KelvarinePluginTest, CreatesTheProductEffectReadyForTheDefaultConfiguration) {
  std::unique_ptr<VnfxC> effect(gPlugin->CreateEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(dynamic_cast<VnKV2C*>(effect.get()), nullptr);
  EXPECT_EQ(effect->ParamCount(), kKvParamCount);
  const VnProductDesc& desc = *gPlugin->desc;
  // Descriptor's default rate and flags, with stereo in and out.
  const VnFxConfig config{desc.defaultSampleRate, 2, 2, desc.fxFlags};
  ASSERT_EQ(effect->Init(&config), VnFxOk);
  // Every factory row 0 value must be accepted by the created effect; 2 * 66 below is the latency
  // tests' limiter term at 44100 Hz.
  for (int i = 0; i < kKvParamCount; ++i)
    EXPECT_EQ(effect->SetValue(i, desc.factoryPresets[0].values[i], 0), VnFxOk) << i;
  // Row 0: only the limiter delays the signal.
  EXPECT_EQ(effect->GetLatency(), 2 * 66);
}

TEST_F(KelvarinePluginTest, TheMonoModuleNameSelectsTheMonoVariant) {
  const struct {
    const char* path;
    int id;
    int mask;
  } cases[] = {
      {"C:\\Hosts\\Plugins\\Kelvarine_5 Mono.dll", FourCharCode("VKvM"), 1},
      {"C:\\Hosts\\Plugins\\Kelvarine_5.dll", FourCharCode("VKv5"), 0x0B},
  };
  for (const auto& c : cases) {
    desktop::SetModuleFileName(gModuleInstance, c.path);
    // The variant is chosen again from the file name on each call, so the two paths switch it back
    // and forth.
    gPlugin->SelectVariantFromFileName();
    EXPECT_EQ(gPlugin->GetUniqueId(), c.id) << c.path;
    EXPECT_EQ(gPlugin->GetIoModeMask(), c.mask) << c.path;
  }
  // The effect module path is formed in the same folder as the module file name.
  desktop::SetModuleFileName(gModuleInstance, "C:\\Hosts\\Plugins\\Kelvarine_5.dll");
  EXPECT_STREQ(gPlugin->GetEffectModulePath(), "C:\\Hosts\\Plugins\\VnKV2.dll");
}

}  // namespace
