// A DirectX host's session with a registered module: the filter made through COM in a mini
// graph (source → filter → sink) with the host's automation callback on it, and the page the
// filter names, made through COM for the host's window.
#pragma once

#include <string>

#include "tests/shells/directx/DxModuleHost.h"

template <typename T>
T* Query(IUnknown* object, REFIID iid) {
  T* result = nullptr;
  return SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&result))) ? result : nullptr;
}

class DxModulePageTest : public DxModuleTest {
 protected:
  // Lets go of what the host holds, then checks the modules are gone.
  void TearDown() override;
  // The host lets go of the page, the graph and its callback.
  void ReleaseHostObjects();

  // Registers the module as its installer would, and opens the host's window.
  void Install(const std::string& module);
  // The filter through COM, connected with `format` (source samples of `bufferFrames` frames
  // when given), the host's callback set and its automation interface at hand.
  void MakeGraph(const CMediaType& format, int bufferFrames = 0);
  // The host lets the graph and the filter go (the page, if any, stays).
  void ReleaseGraph();
  // The page the filter names, made through COM, given a site and the filter.
  HRESULT MakePage();

  // The page's editor window in the host's window, or null.
  HWND Editor() const;
  POINT At(int x, int y) const;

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
