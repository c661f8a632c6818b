// The property page of a product filter in-process, as a host's property frame uses it: a host
// window, the page's site, the host's own user-interface callback on the filter, and the probe
// editor (tests/shells/vst/VstProbeEditor.h) as the module's editor. The filter sits in the
// mini graph, connected with 32-bit float stereo at 48000 Hz.
#pragma once

#include <string>
#include <vector>

#include "platform/dxplugin/plugin_host.h"
#include "shells/directx/CsDxPropPage.h"
#include "tests/shells/directx/DxGraphFixture.h"
#include "tests/shells/vst/VstProbeEditor.h"

class DxPageTest : public DxGraphTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new page (one reference, held by the fixture) with the fixture's site.
  void MakePage();
  // SetObjects with the filter, then Activate at `at` in the host window; fails the test when
  // either is refused.
  void BindAndActivate(RECT at = RECT{10, 20, 400, 300});
  // Deactivates (when active), unbinds, drops the site and releases the page.
  void ReleasePage();

  HWND Editor() const { return pageObject_ ? pageObject_->GetWindow() : nullptr; }
  POINT At(int x, int y) const;
  // Moves the clock on by ms in steps of at most `step` ms, as time passes for a host.
  void Wait(unsigned ms, unsigned step = 10);
  bool Logged(const std::string& line) const;
  int CountLogged(const std::string& line) const;
  std::vector<std::string> HostCalls() { return hostUi_->Calls(); }

  CallLog log_;
  VstProbeEditorPlugin probePlugin_{&log_};
  HWND host_ = nullptr;
  IPropertyPage* page_ = nullptr;
  CsDxPropPage* pageObject_ = nullptr;
  dxhost::PageSite* site_ = nullptr;
  dxhost::UiCallbackLog* hostUi_ = nullptr;
  const CMediaType format_ = dxhost::AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32);
};
