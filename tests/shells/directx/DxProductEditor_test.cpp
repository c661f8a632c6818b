// The product's own editor in the property page, as a DirectX host opens it from the built
// module: the whole channel strip editor in the host's window, its meters fed at the page's
// ticks while audio streams, its knobs and preset toolbar tied to the host's automation.
#include <cmath>
#include <string>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "platform/win32/desktop.h"
#include "tests/shells/directx/DxGraphFixture.h"
#include "tests/shells/directx/DxModulePageFixture.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

using dxhost::AudioType;

const std::string kModule = KV_DIRECTX_MODULE;

class DxProductEditorTest : public DxModulePageTest {
 protected:
  void SetUp() override {
    DxModulePageTest::SetUp();
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    ASSERT_NO_FATAL_FAILURE(Install(kModule));
    ASSERT_NO_FATAL_FAILURE(MakeGraph(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32), 256));
    ASSERT_EQ(graph_->Pause(), S_OK);
    ASSERT_EQ(graph_->Run(0), S_OK);
  }

  HRESULT OpenPage() {
    const HRESULT hr = MakePage();
    if (FAILED(hr)) return hr;
    const RECT at{0, 0, 783, 465};
    return page_->Activate(host_, &at, FALSE);
  }

  // The image and frame whose marker the editor shows at (x, y); false for no marker.
  bool MarkerAt(int x, int y, int* id, int* frame) const {
    const COLORREF pixel = desktop::WindowPixel(Editor(), x, y);
    return KvDecodeMarker((GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel), id, frame);
  }
  int OutputKnobFrame() const {
    int id = 0, frame = -1;
    if (!MarkerAt(709 + 22, 291 + 8, &id, &frame) || id != KvFindSkinImage("Vornhelm_STANDARDS_dial.png")->id) return -1;
    return frame;
  }
  // The left output meter's strip is shown at row y.
  bool OutputMeterLitAt(int y) const {
    int id = 0, row = 0;
    return MarkerAt(704, y, &id, &row) && id == KvFindSkinImage("Vornhelm_QX_OUTPUTmeter.png")->id;
  }
  // Audio for `ms` milliseconds, the editor ticking as time passes.
  void Play(int ms) {
    const std::vector<float> samples = Sine(256, 2, 1000.0, 44100.0);
    const std::string block(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    for (int t = 0; t < ms; t += 100) {
      for (int k = 0; k < 17; ++k) ASSERT_EQ(source_->Push(block.data(), static_cast<LONG>(block.size())), S_OK);
      desktop::AdvanceClock(100);
    }
  }

};

TEST_F(DxProductEditorTest, ThePageShowsTheChannelStripEditorWhoseMetersFollowTheStream) {
  ASSERT_EQ(OpenPage(), S_OK);
  EXPECT_TRUE(desktop::MessageBoxes().empty());
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, 783);
  EXPECT_EQ(client.bottom, 465);
  desktop::PumpMessages();
  EXPECT_EQ(OutputKnobFrame(), 65);  // 0 dB
  EXPECT_FALSE(OutputMeterLitAt(222));

  // A -6 dB sine lights the left output bar to just over half its height.
  Play(500);
  EXPECT_TRUE(OutputMeterLitAt(222));
  EXPECT_FALSE(OutputMeterLitAt(110));

  EXPECT_EQ(page_->Deactivate(), S_OK);
  EXPECT_TRUE(desktop::ChildWindows(host_).empty());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
}

TEST_F(DxProductEditorTest, KnobsAndPresetsOfTheEditorAreTheHostsAutomation) {
  ASSERT_EQ(OpenPage(), S_OK);
  desktop::PumpMessages();
  const std::string output = std::to_string(kKvOutputLevel);
  MP_DATA before = 0.0f;
  ASSERT_EQ(params_->GetParam(kKvOutputLevel, &before), S_OK);

  // A drag up on the output knob: one gesture, values rising, no envelope.
  hostUi_->Clear();
  POINT p = At(731, 316);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  for (int y = 312; y >= 296; y -= 4) {
    p = At(731, y);
    desktop::MouseMove(p.x, p.y);
  }
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);
  std::vector<std::string> calls = hostUi_->Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "begin " + output);
  EXPECT_EQ(calls.back(), "end " + output);
  for (size_t k = 1; k + 1 < calls.size(); ++k) EXPECT_EQ(calls[k].rfind("changed " + output + " ", 0), 0u) << calls[k];
  MP_DATA after = 0.0f;
  ASSERT_EQ(params_->GetParam(kKvOutputLevel, &after), S_OK);
  EXPECT_GT(after, before);
  desktop::AdvanceClock(100);
  EXPECT_GT(OutputKnobFrame(), 65);
  EXPECT_EQ(page_->IsPageDirty(), S_OK);

  // The host puts the value back: the knob shows it at the editor's next tick.
  ASSERT_EQ(params_->SetParam(kKvOutputLevel, before), S_OK);
  desktop::AdvanceClock(100);
  EXPECT_EQ(OutputKnobFrame(), 65);

  // The toolbar's next preset: the editor sets every parameter of factory row 1, and the
  // host records each as a change of its own.
  hostUi_->Clear();
  p = At(371, 15);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  calls = hostUi_->Calls();
  ASSERT_EQ(calls.size(), static_cast<size_t>(3 * kKvParamCount));
  for (int i = 0; i < kKvParamCount; ++i) {
    const std::string index = std::to_string(i);
    EXPECT_EQ(calls[static_cast<size_t>(3 * i)], "begin " + index);
    EXPECT_EQ(calls[static_cast<size_t>(3 * i + 1)].rfind("changed " + index + " ", 0), 0u);
    EXPECT_EQ(calls[static_cast<size_t>(3 * i + 2)], "end " + index);
  }
  IDxFilter* dx = Query<IDxFilter>(filter_, IID_IDxFilter);
  ASSERT_NE(dx, nullptr);
  const float* row = gKelvarineDesc.factoryPresets[1].values;
  for (int i = 0; i < kKvParamCount; ++i) {
    float expected = 0.0f;
    dx->ValueToNormalized(i, row[i], &expected);
    MP_DATA value = -1.0f;
    params_->GetParam(static_cast<DWORD>(i), &value);
    EXPECT_FLOAT_EQ(value, expected) << i;
  }
  dx->Release();

  EXPECT_EQ(page_->Deactivate(), S_OK);
}

}  // namespace
