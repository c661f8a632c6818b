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
#include "tests/shells/directx/DxModuleHost.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

using dxhost::AudioType;

const std::string kModule = KV_DIRECTX_MODULE;

template <typename T>
T* Query(IUnknown* object, REFIID iid) {
  T* result = nullptr;
  return SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&result))) ? result : nullptr;
}

class DxProductEditorTest : public DxModuleTest {
 protected:
  void SetUp() override {
    DxModuleTest::SetUp();
    checkedModules_.push_back(kModule);
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    {
      dxhost::ServerModule installer(kModule);
      ASSERT_EQ(installer.Register(), S_OK);
    }
    host_ = desktop::CreateHostWindow(900, 600);
    ASSERT_EQ(CoCreateInstance(gKelvarineDesc.dxFilterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&filter_)),
              S_OK);
    graph_ = dxhost::MiniGraph::Create();
    source_ = dxhost::SourceFilter::Create({format_});
    sink_ = dxhost::SinkFilter::Create();
    source_->SetBufferFrames(256);
    graph_->AddFilter(source_, u"source");
    graph_->AddFilter(filter_, u"Kelvarine");
    graph_->AddFilter(sink_, u"sink");
    IPin* input = nullptr;
    IPin* output = nullptr;
    ASSERT_EQ(filter_->FindPin(u"Input", &input), S_OK);
    ASSERT_EQ(filter_->FindPin(u"Output", &output), S_OK);
    ASSERT_EQ(graph_->ConnectDirect(source_->OutputPin(), input, &format_), S_OK);
    ASSERT_EQ(graph_->ConnectDirect(output, sink_->InputPin(), &format_), S_OK);
    input->Release();
    output->Release();
    hostUi_ = dxhost::UiCallbackLog::Create();
    IMediaParamsSetUICallback* setCallback = Query<IMediaParamsSetUICallback>(filter_, IID_IMediaParamsSetUICallback);
    ASSERT_NE(setCallback, nullptr);
    ASSERT_EQ(setCallback->SetUICallback(hostUi_), S_OK);
    setCallback->Release();
    params_ = Query<IMediaParams>(filter_, IID_IMediaParams);
    ASSERT_NE(params_, nullptr);
    ASSERT_EQ(graph_->Pause(), S_OK);
    ASSERT_EQ(graph_->Run(0), S_OK);
  }

  void TearDown() override {
    if (page_) page_->Release();
    if (site_) site_->Release();
    if (params_) params_->Release();
    if (graph_) graph_->Stop();
    if (sink_) sink_->Release();
    if (source_) source_->Release();
    if (filter_) {
      IMediaParamsSetUICallback* setCallback = Query<IMediaParamsSetUICallback>(filter_, IID_IMediaParamsSetUICallback);
      if (setCallback) {
        setCallback->SetUICallback(nullptr);
        setCallback->Release();
      }
      filter_->Release();
    }
    if (graph_) graph_->Release();
    if (hostUi_) hostUi_->Release();
    DxModuleTest::TearDown();
  }

  HRESULT OpenPage() {
    ISpecifyPropertyPages* specify = Query<ISpecifyPropertyPages>(filter_, IID_ISpecifyPropertyPages);
    CAUUID pages{};
    specify->GetPages(&pages);
    specify->Release();
    const CLSID pageClass = pages.pElems[0];
    CoTaskMemFree(pages.pElems);
    HRESULT hr = CoCreateInstance(pageClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&page_));
    if (FAILED(hr)) return hr;
    site_ = dxhost::PageSite::Create();
    page_->SetPageSite(site_);
    IUnknown* objects[] = {filter_};
    page_->SetObjects(1, objects);
    const RECT at{0, 0, 783, 465};
    return page_->Activate(host_, &at, FALSE);
  }

  HWND Editor() const {
    const std::vector<HWND> children = desktop::ChildWindows(host_);
    return children.size() == 1 ? children[0] : nullptr;
  }
  POINT At(int x, int y) const { return desktop::ScreenPoint(Editor(), x, y); }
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

  const CMediaType format_ = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32);
  HWND host_ = nullptr;
  IBaseFilter* filter_ = nullptr;
  IMediaParams* params_ = nullptr;
  dxhost::MiniGraph* graph_ = nullptr;
  dxhost::SourceFilter* source_ = nullptr;
  dxhost::SinkFilter* sink_ = nullptr;
  dxhost::UiCallbackLog* hostUi_ = nullptr;
  dxhost::PageSite* site_ = nullptr;
  IPropertyPage* page_ = nullptr;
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
