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
#include "tests/shells/directx/DxModulePageFixture.h"
#include "tests/shells/vst/VstProbeEditor.h"

namespace {

using dxhost::AudioType;

const std::string kProbeModule = KV_DX_PROBE_MODULE;

class DxPageModuleTest : public DxModulePageTest {
 protected:
  void SetUp() override {
    DxModulePageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Install(kProbeModule));
    ASSERT_NO_FATAL_FAILURE(MakeGraph(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32)));
    // The module's log, read through a handle of the test's own.
    logModule_ = std::make_unique<dxhost::ServerModule>(kProbeModule);
    log_ = reinterpret_cast<const char* (*)()>(logModule_->Symbol("DxProbeLog"));
    clearLog_ = reinterpret_cast<void (*)()>(logModule_->Symbol("DxProbeClearLog"));
    ASSERT_NE(log_, nullptr);
    ASSERT_NE(clearLog_, nullptr);
  }

  void TearDown() override {
    ReleaseHostObjects();
    logModule_.reset();
    DxModulePageTest::TearDown();
  }

  void OpenPage() { ASSERT_EQ(MakePage(), S_OK); }

  // The property frame takes the page down as a host does, and lets it go.
  void ClosePage() {
    EXPECT_EQ(page_->Deactivate(), S_OK);
    EXPECT_EQ(page_->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(page_->SetPageSite(nullptr), S_OK);
    EXPECT_EQ(page_->Release(), 0u);
    page_ = nullptr;
  }

  bool Logged(const std::string& line) const {
    std::istringstream lines(log_());
    for (std::string l; std::getline(lines, l);)
      if (l == line) return true;
    return false;
  }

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
  ReleaseGraph();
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
