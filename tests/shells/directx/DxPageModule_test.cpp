// The property page as a DirectX host uses it, through a module loaded by path: a test module
// built like the product's, whose editor is the probe editor. The host registers it, creates
// the filter and, from the class the filter names, its page through COM, shows the page in
// its window and works the editor with the mouse and the keyboard; what the views received
// comes from the module's log.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effect/KelvarineDesc.h"
#include "platform/com/in_process_servers_host.h"
#include "platform/win32/desktop.h"
#include "tests/shells/directx/DxModuleHost.h"
#include "tests/shells/vst/VstProbeEditor.h"

namespace {

using dxhost::AudioType;

const std::string kProbeModule = KV_DX_PROBE_MODULE;

template <typename T>
T* Query(IUnknown* object, REFIID iid) {
  T* result = nullptr;
  return SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&result))) ? result : nullptr;
}

class DxPageModuleTest : public DxModuleTest {
 protected:
  void SetUp() override {
    DxModuleTest::SetUp();
    checkedModules_.push_back(kProbeModule);
    {
      dxhost::ServerModule installer(kProbeModule);
      ASSERT_TRUE(installer.IsLoaded()) << installer.Error();
      ASSERT_EQ(installer.Register(), S_OK);
    }
    host_ = desktop::CreateHostWindow(900, 600);
    // The host's graph: the filter made through COM between its source and sink.
    ASSERT_EQ(CoCreateInstance(gKelvarineDesc.dxFilterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&filter_)),
              S_OK);
    graph_ = dxhost::MiniGraph::Create();
    source_ = dxhost::SourceFilter::Create({format_});
    sink_ = dxhost::SinkFilter::Create();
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
    // The host hears the editor's gestures through its own callback.
    hostUi_ = dxhost::UiCallbackLog::Create();
    IMediaParamsSetUICallback* setCallback = Query<IMediaParamsSetUICallback>(filter_, IID_IMediaParamsSetUICallback);
    ASSERT_NE(setCallback, nullptr);
    ASSERT_EQ(setCallback->SetUICallback(hostUi_), S_OK);
    setCallback->Release();
    params_ = Query<IMediaParams>(filter_, IID_IMediaParams);
    ASSERT_NE(params_, nullptr);
    // The module's log, read through a handle of the test's own.
    logModule_ = std::make_unique<dxhost::ServerModule>(kProbeModule);
    log_ = reinterpret_cast<const char* (*)()>(logModule_->Symbol("DxProbeLog"));
    clearLog_ = reinterpret_cast<void (*)()>(logModule_->Symbol("DxProbeClearLog"));
    ASSERT_NE(log_, nullptr);
    ASSERT_NE(clearLog_, nullptr);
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
    logModule_.reset();
    DxModuleTest::TearDown();
  }

  // The page the filter names, made through COM, given a site and the filter.
  void OpenPage() {
    ISpecifyPropertyPages* specify = Query<ISpecifyPropertyPages>(filter_, IID_ISpecifyPropertyPages);
    ASSERT_NE(specify, nullptr);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    specify->Release();
    ASSERT_EQ(pages.cElems, 1u);
    const CLSID pageClass = pages.pElems[0];
    CoTaskMemFree(pages.pElems);
    ASSERT_EQ(CoCreateInstance(pageClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&page_)),
              S_OK);
    site_ = dxhost::PageSite::Create();
    ASSERT_EQ(page_->SetPageSite(site_), S_OK);
    IUnknown* objects[] = {filter_};
    ASSERT_EQ(page_->SetObjects(1, objects), S_OK);
  }

  // The property frame takes the page down as a host does, and lets it go.
  void ClosePage() {
    EXPECT_EQ(page_->Deactivate(), S_OK);
    EXPECT_EQ(page_->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(page_->SetPageSite(nullptr), S_OK);
    EXPECT_EQ(page_->Release(), 0u);
    page_ = nullptr;
  }

  HWND Editor() const {
    const std::vector<HWND> children = desktop::ChildWindows(host_);
    return children.size() == 1 ? children[0] : nullptr;
  }
  POINT At(int x, int y) const { return desktop::ScreenPoint(Editor(), x, y); }
  bool Logged(const std::string& line) const {
    std::istringstream lines(log_());
    for (std::string l; std::getline(lines, l);)
      if (l == line) return true;
    return false;
  }

  const CMediaType format_ = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32);
  HWND host_ = nullptr;
  IBaseFilter* filter_ = nullptr;
  IMediaParams* params_ = nullptr;
  dxhost::MiniGraph* graph_ = nullptr;
  dxhost::SourceFilter* source_ = nullptr;
  dxhost::SinkFilter* sink_ = nullptr;
  dxhost::UiCallbackLog* hostUi_ = nullptr;
  dxhost::PageSite* site_ = nullptr;
  IPropertyPage* page_ = nullptr;
  std::unique_ptr<dxhost::ServerModule> logModule_;
  const char* (*log_)() = nullptr;
  void (*clearLog_)() = nullptr;
};

TEST_F(DxPageModuleTest, TheHostShowsThePageAndItsEditorDrivesTheAutomation) {
  OpenPage();
  PROPPAGEINFO info{};
  ASSERT_EQ(page_->GetPageInfo(&info), S_OK);
  EXPECT_EQ(info.size.cx, 783);
  CoTaskMemFree(info.pszTitle);
  const RECT at{8, 8, 8 + 783, 8 + 465};
  ASSERT_EQ(page_->Activate(host_, &at, FALSE), S_OK);
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(desktop::WindowClassName(editor), "VornhelmKelvarineWC");
  EXPECT_TRUE(Logged("frame openframe"));
  desktop::PumpMessages();
  EXPECT_EQ(desktop::WindowPixel(editor, 30, 30), RGB(0x20, 0x60, 0xC0));

  // A drag on the fader: one gesture for the host, the value in the automation object.
  hostUi_->Clear();
  POINT p = At(50, 100);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  p = At(50, 20);
  desktop::MouseMove(p.x, p.y);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);
  const std::string i = std::to_string(kProbeFaderParam);
  EXPECT_EQ(hostUi_->Calls(), (std::vector<std::string>{"begin " + i, "changed " + i + " 1", "end " + i}));
  MP_DATA value = 0.0f;
  ASSERT_EQ(params_->GetParam(kProbeFaderParam, &value), S_OK);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(page_->IsPageDirty(), S_OK);

  // Typed text through the hidden entry.
  hostUi_->Clear();
  p = At(150, 30);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  desktop::TypeText("-12");
  desktop::PressKey(VK_RETURN);
  const std::string o = std::to_string(kProbeEntryParam);
  ASSERT_EQ(hostUi_->Calls().size(), 3u);
  EXPECT_EQ(hostUi_->Calls()[0], "begin " + o);
  EXPECT_EQ(hostUi_->Calls()[2], "end " + o);

  // The host moves a value: the editor shows it at its next tick.
  clearLog_();
  ASSERT_EQ(params_->SetParam(kProbeFaderParam, 0.5f), S_OK);
  EXPECT_FALSE(Logged("fader notify 2 arg " + i));
  desktop::AdvanceClock(100);
  EXPECT_TRUE(Logged("fader notify 2 arg " + i));
  EXPECT_TRUE(Logged("lamp notify 4 arg 0"));

  // While the page or the filter lives, the module stays.
  ClosePage();
  EXPECT_EQ(desktop::ChildWindows(host_).size(), 0u);
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  EXPECT_EQ(logModule_->CanUnloadNow(), S_FALSE);  // the filter
}

TEST_F(DxPageModuleTest, ThePageKeepsTheModuleLoadedUntilItIsReleased) {
  OpenPage();
  IUnknown* objects[] = {nullptr};
  ASSERT_EQ(page_->SetObjects(0, objects), S_OK);
  // The host lets the filter go first; the page alone keeps the module.
  graph_->Stop();
  graph_->Release();
  graph_ = nullptr;
  sink_->Release();
  sink_ = nullptr;
  source_->Release();
  source_ = nullptr;
  params_->Release();
  params_ = nullptr;
  IMediaParamsSetUICallback* setCallback = Query<IMediaParamsSetUICallback>(filter_, IID_IMediaParamsSetUICallback);
  setCallback->SetUICallback(nullptr);
  setCallback->Release();
  filter_->Release();
  filter_ = nullptr;
  EXPECT_EQ(logModule_->CanUnloadNow(), S_FALSE);
  CoFreeUnusedLibraries();
  EXPECT_EQ(com::LoadedServers().size(), 1u);
  ASSERT_EQ(page_->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(page_->Release(), 0u);
  page_ = nullptr;
  EXPECT_EQ(logModule_->CanUnloadNow(), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_TRUE(com::LoadedServers().empty());
}

}  // namespace
