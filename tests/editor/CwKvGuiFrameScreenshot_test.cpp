#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/util/VnRegistry.h"
#include "editor/CwEqView.h"
#include "editor/CwKvGuiFrame.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwSharedResources.h"
#include "gui/CwTabContainer.h"
#include "tests/editor/EditorViewTestUtil.h"
#include "tests/editor/KvGuiFrameTest.h"

namespace {

// The effect with an analyser that always reads the same spectrum, so every bar stands.
class SpectrumFx : public KvScriptedFx {
 public:
  using KvScriptedFx::KvScriptedFx;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override {
    if (message != 130) return KvScriptedFx::SendEffectMessage(message, a, b, out, out2, x);
    auto* levels = static_cast<float*>(out);
    for (int q = 0; q < 31; ++q) levels[q] = -30.0f - static_cast<float>((q * 7) % 40);
    *static_cast<int*>(out2) = 1;
    return 0;
  }
};

uint32_t At(const desktop::WindowImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFFu;
}

class CwKvGuiFrameScreenshotTest : public KvGuiFrameTest {
 protected:
  // The editor over the effect as it stands, opened on the images of folder, after `ticks` idle
  // ticks. The shared strips keep the images they were first loaded from, so they go first.
  desktop::WindowImage Picture(const char* folder, int ticks) {
    Close();
    CwResetGuiStateForTests();
    SetGuiFolder(folder);
    Open();
    for (int i = 0; i < ticks; ++i) host_->Idle();
    host_->RepaintAll();
    return host_->Capture();
  }

  // The same editor in the tests' images and in the user's differs only where the tests' shows
  // a marker of a catalogued image; returns how many such pixels there are.
  static int MarkersOnlyDiffer(const desktop::WindowImage& marked, const desktop::WindowImage& user) {
    EXPECT_EQ(marked.width, user.width);
    EXPECT_EQ(marked.height, user.height);
    int markers = 0;
    for (int y = 0; y < marked.height; ++y)
      for (int x = 0; x < marked.width; ++x) {
        if (At(marked, x, y) == At(user, x, y)) continue;
        int id = 0, index = 0;
        const bool decoded = KvDecodeMarker(At(marked, x, y), &id, &index);
        EXPECT_TRUE(decoded && id <= kKvSkinImageCount && kKvSkinImages[id - 1].id == id)
            << "at " << x << "," << y << ": " << std::hex << At(marked, x, y) << " against " << At(user, x, y);
        ++markers;
      }
    return markers;
  }
};

// The whole editor as a fresh instance shows it (the factory preset "Default"), saved for a
// person to look at: KV_SCREENSHOT_DIR/editor.png, which the README shows as docs/editor.png.
// The picture is the user's; the tests' images show the same with their markers.
TEST_F(CwKvGuiFrameScreenshotTest, WholeEditorAtTheDefaultPreset) {
  const desktop::WindowImage marked = Picture(KV_IMAGE_DIR, 1);
  // The Output knob at 0 dB (half its range) shows frame 65 of the dial.
  const CwRect output = KvLayoutRect(kKvLayoutOutputKnob);
  ExpectMarker(*host_, output.left + 22, output.top + 8, "Vornhelm_STANDARDS_dial.png", 65);
  // The Comp1 panel is the background (its tab is the one shown).
  EXPECT_EQ(frame_->GetDynTabs()->GetSelectedTab(), 1);

  const desktop::WindowImage user = Picture(KV_USER_IMAGE_DIR, 1);
  std::filesystem::create_directories(KV_SCREENSHOT_DIR);
  const std::string path = std::string(KV_SCREENSHOT_DIR) + "/editor.png";
  ASSERT_TRUE(host_->SavePng(path));
  EXPECT_EQ(user.width, 783);
  EXPECT_EQ(user.height, 465);
  EXPECT_GT(MarkersOnlyDiffer(marked, user), 0);
}

// A busy editor: nine bands whose handles stand over the response fill and the analyser bars
// (one at 20 Hz, one selected), lit meters and read-outs. The user's images show no marker
// anywhere; in particular the corner of each handle's frame, where the tests' images keep the
// handle's marker, shows what the display drew beneath.
TEST_F(CwKvGuiFrameScreenshotTest, TheUsersImagesShowNoMarkerOverTheDisplays) {
  fx_ = std::make_unique<SpectrumFx>(44100.0f);
  ASSERT_TRUE(fx_->ok());
  constexpr int kBands = 9;
  const float freq[kBands] = {20, 70, 200, 500, 1200, 2500, 5000, 9000, 16000};
  const float height[kBands] = {0, 12, -18, 6, -6, 18, -12, 3, -3};
  for (int b = 0; b < kBands; ++b) {
    fx_->adapter().SetParamValue(KvBandParamIndex(b, kBandEnable), kBandOn, 0);
    fx_->adapter().SetParamValue(KvBandParamIndex(b, kBandType), kEqParametric, 0);
    fx_->adapter().SetParamValue(KvBandParamIndex(b, kBandFreq), freq[b], 0);
    fx_->adapter().SetParamValue(KvBandParamIndex(b, kBandHeight), height[b], 0);
  }
  fx_->meters[120] = {-30, -20, 1};
  fx_->meters[121] = {-25, -12, 1};
  fx_->meters[122] = {-50, -40, 1};
  fx_->meters[123] = {-6, -3, 1};
  fx_->meters[124] = {-10, -5, 1};
  fx_->meters[125] = {-2, -1, 1};
  fx_->meters[126] = {-6, -3, 1};
  ASSERT_EQ(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAEnable", 1), 1);

  const desktop::WindowImage marked = Picture(KV_IMAGE_DIR, 3);
  const int selected = frame_->GetSelectedBand();
  const desktop::WindowImage user = Picture(KV_USER_IMAGE_DIR, 3);
  ASSERT_EQ(frame_->GetSelectedBand(), selected);
  ASSERT_GT(frame_->GetEqView()->GetRtaLevel(0), -100.0f);  // the bars stand
  EXPECT_GT(MarkersOnlyDiffer(marked, user), 0);

  const CwRect eq = KvLayoutRect(kKvLayoutEqView);
  for (int b = 0; b < kBands; ++b) {
    SCOPED_TRACE(testing::Message() << "band " << b);
    const CwEqView::Handle& handle = frame_->GetEqView()->GetBandHandle(b);
    ASSERT_TRUE(handle.shown);
    // The frame's top-left corner: 16 x 32 images drawn 2 right of and 1 below centred.
    const int x = eq.left + handle.x - 8 + 2, y = eq.top + handle.y - 8 + 1;
    char file[64];
    std::snprintf(file, sizeof file, "Vornhelm_displayhandle_%02d.png", b + 1);
    int id = 0, index = 0;
    ASSERT_TRUE(KvDecodeMarker(At(marked, x, y), &id, &index)) << std::hex << At(marked, x, y);
    EXPECT_EQ(id, KvFindSkinImage(file)->id);
    EXPECT_EQ(index, b == selected ? 1 : 0);
    EXPECT_NE(At(user, x, y), At(marked, x, y));
  }
}

}  // namespace
