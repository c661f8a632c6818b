// The product's own editor as a VST 2 host opens it from the built module: the whole channel
// strip editor in the host's window, fed by the idle calls while audio runs.
#include <gtest/gtest.h>

#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "platform/vst/vst_host.h"
#include "platform/win32/desktop.h"
#include "tests/shells/vst/VstTestHost.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

class VstProductEditorTest : public DesktopTest {};

TEST_F(VstProductEditorTest, OpensTheChannelStripEditor) {
  WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
  HWND parent = desktop::CreateHostWindow(900, 600);
  {
    VstInstance vst("Kelvarine_5.so");
    ASSERT_NE(vst.effect, nullptr) << vst.module->Error();
    vsthost::Host& host = *vst.host;
    host.Start(44100.0f, 256);
    ERect* rect = nullptr;
    host.Dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 783);
    EXPECT_EQ(rect->bottom - rect->top, 465);
    ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, parent), 1);
    EXPECT_TRUE(desktop::MessageBoxes().empty());
    const std::vector<HWND> children = desktop::ChildWindows(parent);
    ASSERT_EQ(children.size(), 1u);
    HWND editor = children[0];
    const int meterId = KvFindSkinImage("Vornhelm_QX_OUTPUTmeter.png")->id;
    // The left output bar's strip carries a marker in its first column on every row.
    auto stripShownAt = [&](int y) {
      const COLORREF pixel = desktop::WindowPixel(editor, 704, y);
      int id = 0, row = 0;
      return KvDecodeMarker((GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel), &id, &row) &&
             id == meterId;
    };
    EXPECT_FALSE(stripShownAt(222));

    // Audio into the strip, the host's idle calls: the meters read the effect.
    VstBuffers b(256);
    b.Sine(0, 1000.0, 0.5);
    b.Sine(1, 1000.0, 0.5);
    for (int tick = 0; tick < 5; ++tick) {
      for (int block = 0; block < 20; ++block) host.ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 256);
      desktop::AdvanceClock(100);
      host.Dispatch(effEditIdle, 0, 0, nullptr);
    }
    // The output knob at 0 dB shows frame 65 of the dial (its marker sits at 22, 8 of a frame).
    const COLORREF pixel = desktop::WindowPixel(editor, 709 + 22, 291 + 8);
    const uint32_t rgb = (GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel);
    int id = 0, frame = 0;
    ASSERT_TRUE(KvDecodeMarker(rgb, &id, &frame));
    EXPECT_EQ(id, KvFindSkinImage("Vornhelm_STANDARDS_dial.png")->id);
    EXPECT_EQ(frame, 65);
    // A -6 dB sine lights the left output bar to just over half its height (-6 dB lies at 4/7
    // of the output scale): lit 50 rows up, dark near the top.
    EXPECT_TRUE(stripShownAt(222));
    EXPECT_FALSE(stripShownAt(110));
    host.Dispatch(effEditClose, 0, 0, nullptr);
  }
  EXPECT_TRUE(desktop::ChildWindows(parent).empty());
}

}  // namespace
