/*
 * Fixture steps for a host session with a registered module. Install registers the module through
 * its own entry points and opens a host window. MakeGraph creates the filter through COM, wires it
 * between a source and a sink, sets the host's UI callback and keeps its IMediaParams. MakePage
 * asks the filter for its single property page and creates it with a site. Install must come
 * before MakeGraph, because COM needs the registered class, and MakeGraph must come before
 * MakePage, which reads filter_. ReleaseHostObjects drops everything the host holds, so the base
 * TearDown can check that the module has left the process.
 */
#include "tests/shells/directx/DxModulePageFixture.h"

#include <vector>

#include "effect/KelvarineDesc.h"
#include "platform/win32/desktop.h"

void DxModulePageTest::TearDown() {
  // Released before the base TearDown: any reference still held here would keep the module loaded
  // and fail the unload checks.
  ReleaseHostObjects();
  DxModuleTest::TearDown();
}

void DxModulePageTest::ReleaseHostObjects() {
  if (page_) page_->Release();
  page_ = nullptr;
  if (site_) site_->Release();
  site_ = nullptr;
  ReleaseGraph();
  if (hostUi_) hostUi_->Release();
  hostUi_ = nullptr;
}

void DxModulePageTest::Install(const std::string& module) {
  // Added before the asserts, so TearDown checks this module's unloading even when registration
  // fails.
  checkedModules_.push_back(module);
  {
    // Scoped so the installer object is destroyed before the host window is opened.
    dxhost::ServerModule installer(module);
    ASSERT_TRUE(installer.IsLoaded()) << installer.Error();
    ASSERT_EQ(installer.Register(), S_OK);
  }
  host_ = desktop::CreateHostWindow(900, 600);
}

void DxModulePageTest::MakeGraph(const CMediaType& format, int bufferFrames) {
  // An ASSERT failure in this void helper returns only from the helper; the calling test continues
  // unless it checks for a fatal failure.
  ASSERT_EQ(CoCreateInstance(gKelvarineDesc.dxFilterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             reinterpret_cast<void**>(&filter_)),
            S_OK);
  graph_ = dxhost::MiniGraph::Create();
  source_ = dxhost::SourceFilter::Create({format});
  sink_ = dxhost::SinkFilter::Create();
  // With 0 (the default), the source keeps its own buffer size.
  if (bufferFrames > 0) source_->SetBufferFrames(bufferFrames);
  graph_->AddFilter(source_, u"source");
  graph_->AddFilter(filter_, u"Kelvarine");
  graph_->AddFilter(sink_, u"sink");
  IPin* input = nullptr;
  IPin* output = nullptr;
  ASSERT_EQ(filter_->FindPin(u"Input", &input), S_OK);
  ASSERT_EQ(filter_->FindPin(u"Output", &output), S_OK);
  ASSERT_EQ(graph_->ConnectDirect(source_->OutputPin(), input, &format), S_OK);
  ASSERT_EQ(graph_->ConnectDirect(output, sink_->InputPin(), &format), S_OK);
  input->Release();
  output->Release();
  // The host hears the editor's gestures through its own callback.
  hostUi_ = dxhost::UiCallbackLog::Create();
  IMediaParamsSetUICallback* setCallback = Query<IMediaParamsSetUICallback>(filter_, IID_IMediaParamsSetUICallback);
  ASSERT_NE(setCallback, nullptr);
  // ReleaseGraph later sets this callback back to null before releasing the filter, so the filter
  // is not left pointing at hostUi_.
  ASSERT_EQ(setCallback->SetUICallback(hostUi_), S_OK);
  setCallback->Release();
  params_ = Query<IMediaParams>(filter_, IID_IMediaParams);
  ASSERT_NE(params_, nullptr);
}

void DxModulePageTest::ReleaseGraph() {
  if (params_) params_->Release();
  params_ = nullptr;
  // The graph is stopped before its source and sink are released.
  if (graph_) graph_->Stop();
  if (sink_) sink_->Release();
  sink_ = nullptr;
  if (source_) source_->Release();
  source_ = nullptr;
  if (filter_) {
    // The callback is cleared while the filter is still held; hostUi_ itself is released
    // afterwards by ReleaseHostObjects.
    IMediaParamsSetUICallback* setCallback = Query<IMediaParamsSetUICallback>(filter_, IID_IMediaParamsSetUICallback);
    if (setCallback) {
      setCallback->SetUICallback(nullptr);
      setCallback->Release();
    }
    filter_->Release();
  }
  filter_ = nullptr;
  if (graph_) graph_->Release();
  graph_ = nullptr;
}

// Returns the failing HRESULT instead of asserting, so tests can check refusals. E_NOINTERFACE
// means no ISpecifyPropertyPages, and E_UNEXPECTED means zero or several pages. pages.pElems is
// freed on every path after GetPages succeeds.
HRESULT DxModulePageTest::MakePage() {
  ISpecifyPropertyPages* specify = Query<ISpecifyPropertyPages>(filter_, IID_ISpecifyPropertyPages);
  if (!specify) return E_NOINTERFACE;
  CAUUID pages{};
  HRESULT hr = specify->GetPages(&pages);
  specify->Release();
  if (FAILED(hr)) return hr;
  if (pages.cElems != 1) {
    CoTaskMemFree(pages.pElems);
    return E_UNEXPECTED;
  }
  const CLSID pageClass = pages.pElems[0];
  CoTaskMemFree(pages.pElems);
  hr = CoCreateInstance(pageClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&page_));
  // A page_ created but refused by SetPageSite or SetObjects stays set, and TearDown releases it.
  if (FAILED(hr)) return hr;
  site_ = dxhost::PageSite::Create();
  if (FAILED(hr = page_->SetPageSite(site_))) return hr;
  IUnknown* objects[] = {filter_};
  return page_->SetObjects(1, objects);
}

HWND DxModulePageTest::Editor() const {
  const std::vector<HWND> children = desktop::ChildWindows(host_);
  // Null when the host window has no child or more than one.
  return children.size() == 1 ? children[0] : nullptr;
}

// Converts editor-relative coordinates to screen coordinates.
POINT DxModulePageTest::At(int x, int y) const { return desktop::ScreenPoint(Editor(), x, y); }
