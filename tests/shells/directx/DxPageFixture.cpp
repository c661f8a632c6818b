/*
 * Drives the product's property page in-process as a host frame would. SetUp makes the probe
 * editor the module's plug-in, opens a host window, and builds and connects the graph with
 * format_. It then sets the host's UI callback on the filter's media params and creates a site and
 * a page bound to it. TearDown releases the page (deactivated, unbound, site dropped), clears the
 * callback and checks that the site holds only the fixture's reference. It then clears the module
 * plug-in before the base teardown. Wait moves a test clock forward in steps; Logged and
 * CountLogged search the probe's call log.
 */
#include "tests/shells/directx/DxPageFixture.h"

#include <algorithm>

#include "platform/win32/desktop.h"
#include "shells/directx/DxModule.h"

void DxPageTest::SetUp() {
  DxGraphTest::SetUp();
  DxSetModulePlugin(&probePlugin_);
  host_ = desktop::CreateHostWindow(900, 600);
  Build({format_});
  ConnectBoth(format_);
  hostUi_ = dxhost::UiCallbackLog::Create();
  ASSERT_EQ(filter_->MediaParams()->SetUICallback(hostUi_), S_OK);
  site_ = dxhost::PageSite::Create();
  MakePage();
}

void DxPageTest::TearDown() {
  ReleasePage();
  if (filter_) filter_->MediaParams()->SetUICallback(nullptr);
  if (hostUi_) hostUi_->Release();
  if (site_) {
    EXPECT_EQ(site_->References(), 1u);  // the page let its site go
    site_->Release();
  }
  hostUi_ = nullptr;
  site_ = nullptr;
  DxSetModulePlugin(nullptr);
  DxGraphTest::TearDown();
}

void DxPageTest::MakePage() {
  HRESULT hr = E_FAIL;
  // Created with no outer object; hr carries the factory's result.
  CUnknown* made = CsDxPropPage::CreateInstance(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->NonDelegatingQueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&page_)), S_OK);
  // Kept so that Editor() can reach the page's window.
  pageObject_ = static_cast<CsDxPropPage*>(page_);
  ASSERT_EQ(page_->SetPageSite(site_), S_OK);
}

void DxPageTest::BindAndActivate(RECT at) {
  IUnknown* objects[] = {static_cast<IBaseFilter*>(filter_)};
  ASSERT_EQ(page_->SetObjects(1, objects), S_OK);
  ASSERT_EQ(page_->Activate(host_, &at, FALSE), S_OK);
}

void DxPageTest::ReleasePage() {
  if (!page_) return;
  // Deactivated only when an editor window exists, that is, after a successful Activate.
  if (Editor()) {
    EXPECT_EQ(page_->Deactivate(), S_OK);
  }
  EXPECT_EQ(page_->SetObjects(0, nullptr), S_OK);
  page_->SetPageSite(nullptr);
  // The fixture's reference must be the last one, so any reference left in the page shows up as a
  // failure here.
  EXPECT_EQ(page_->Release(), 0u);
  page_ = nullptr;
  pageObject_ = nullptr;
}

POINT DxPageTest::At(int x, int y) const { return desktop::ScreenPoint(Editor(), x, y); }

// Example: Wait(25) advances 10, 10, then 5 ms. step must be nonzero, or ms never decreases.
void DxPageTest::Wait(unsigned ms, unsigned step) {
  while (ms > 0) {
    const unsigned now = std::min(ms, step);
    desktop::AdvanceClock(now);
    ms -= now;
  }
}

bool DxPageTest::Logged(const std::string& line) const {
  // Matches whole logged lines exactly, not substrings.
  return std::find(log_.calls.begin(), log_.calls.end(), line) != log_.calls.end();
}

int DxPageTest::CountLogged(const std::string& line) const {
  return static_cast<int>(std::count(log_.calls.begin(), log_.calls.end(), line));
}
