// The editor as a host drives it, through a module loaded with dlopen: a test module built
// like the product's, whose editor is a frame of probe views. What the host sees comes from
// its callback and the window system; what the views received, from the module's log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vst/vst_host.h"
#include "platform/win32/desktop.h"
#include "tests/shells/vst/VstProbeEditor.h"
#include "tests/shells/vst/VstTestHost.h"

namespace {

COLORREF Colour(int64_t rgb) {
  const auto c = static_cast<uint32_t>(rgb);
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

class VstEditorModuleTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    module_ = std::make_unique<vsthost::Module>(KV_VST_PROBE_MODULE);
    ASSERT_TRUE(module_->IsLoaded()) << module_->Error();
    log_ = reinterpret_cast<const char* (*)()>(module_->Symbol("VstProbeLog"));
    clearLog_ = reinterpret_cast<void (*)()>(module_->Symbol("VstProbeClearLog"));
    ASSERT_NE(log_, nullptr);
    ASSERT_NE(clearLog_, nullptr);
    parent_ = desktop::CreateHostWindow(900, 600);
    ASSERT_NE(host_.Instantiate(module_->Entry()), nullptr);
    host_.Start(44100.0f, 256);
  }
  void TearDown() override {
    host_.Close();
    // The module goes with everything it made: windows, timers, its window class.
    EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
    EXPECT_EQ(desktop::ActiveTimerCount(), 0);
    module_.reset();
    EXPECT_FALSE(vsthost::Module::IsInProcess(KV_VST_PROBE_MODULE));
    DesktopTest::TearDown();
  }

  bool Open() { return host_.Dispatch(effEditOpen, 0, 0, parent_) == 1; }
  // The editor window: the one child the module made in the host's window.
  HWND Editor() const {
    const std::vector<HWND> children = desktop::ChildWindows(parent_);
    return children.size() == 1 ? children[0] : nullptr;
  }
  POINT At(int x, int y) const { return desktop::ScreenPoint(Editor(), x, y); }
  std::string Log() const { return log_(); }
  bool Logged(const std::string& line) const {
    std::string text(1, '\n');
    text += Log();
    std::string wanted(1, '\n');
    wanted += line;
    wanted += '\n';
    return text.find(wanted) != std::string::npos;
  }

  std::unique_ptr<vsthost::Module> module_;
  const char* (*log_)() = nullptr;
  void (*clearLog_)() = nullptr;
  vsthost::Host host_;
  HWND parent_ = nullptr;
};

TEST_F(VstEditorModuleTest, OpensPaintsIdlesClosesAndOpensAgain) {
  ASSERT_TRUE(Open());
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(desktop::WindowClassName(editor), "VornhelmKelvarineWC");
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, kProbeWidth);
  EXPECT_EQ(client.bottom, kProbeHeight);
  // Painted at the open, before any idle.
  EXPECT_EQ(desktop::WindowPixel(editor, 5, 5), Colour(kProbeBackground));
  EXPECT_EQ(desktop::WindowPixel(editor, 50, 100), Colour(kProbeFaderColour));
  EXPECT_EQ(desktop::WindowPixel(editor, 200, 140), Colour(kProbeLampColour));
  EXPECT_TRUE(Logged("fader refresh"));

  clearLog_();
  host_.Dispatch(effEditIdle);
  EXPECT_FALSE(Logged("lamp notify 4 arg 0"));  // not 100 ms yet
  desktop::SetTickCount(GetTickCount() + 100);  // the clock alone, without the window's timer
  host_.Dispatch(effEditIdle);
  EXPECT_TRUE(Logged("lamp notify 4 arg 0"));

  host_.Dispatch(effEditClose);
  EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  WNDCLASSEXA wc{};
  EXPECT_FALSE(GetClassInfoExA(nullptr, "VornhelmKelvarineWC", &wc));

  clearLog_();
  ASSERT_TRUE(Open());
  ASSERT_NE(Editor(), nullptr);
  EXPECT_NE(Editor(), editor);
  EXPECT_TRUE(Logged("fader refresh"));
  EXPECT_FALSE(Logged("fader gone"));  // the same frame, in a new window
  EXPECT_EQ(desktop::WindowPixel(Editor(), 50, 100), Colour(kProbeFaderColour));
  host_.Dispatch(effEditClose);
}

TEST_F(VstEditorModuleTest, ADragAndTypedTextReachTheHostAsGestures) {
  ASSERT_TRUE(Open());
  host_.ClearEvents();
  POINT p = At(50, 84);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  desktop::MouseMove(p.x, p.y - 32);
  desktop::MouseMove(p.x, p.y - 48);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y - 48);
  EXPECT_EQ(host_.Events(), (std::vector<vsthost::HostEvent>{{audioMasterBeginEdit, kProbeFaderParam, 0},
                                                             {audioMasterAutomate, kProbeFaderParam, 0.75f},
                                                             {audioMasterAutomate, kProbeFaderParam, 0.875f},
                                                             {audioMasterEndEdit, kProbeFaderParam, 0}}));
  EXPECT_FLOAT_EQ(host_.GetParameter(kProbeFaderParam), 0.875f);

  // Typing goes through the module's hidden text entry into the focused view; Enter commits.
  host_.ClearEvents();
  clearLog_();
  p = At(150, 30);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  EXPECT_EQ(desktop::WindowClassName(GetFocus()), "EDIT");
  EXPECT_EQ(GetParent(GetFocus()), Editor());
  desktop::TypeText("12");
  desktop::PressKey(VK_RETURN);
  EXPECT_TRUE(Logged("entry key 49"));
  EXPECT_TRUE(Logged("entry key 50"));
  EXPECT_TRUE(Logged("entry key 259"));
  EXPECT_EQ(host_.Events(), (std::vector<vsthost::HostEvent>{{audioMasterBeginEdit, kProbeEntryParam, 0},
                                                             {audioMasterAutomate, kProbeEntryParam, 0.75f},
                                                             {audioMasterEndEdit, kProbeEntryParam, 0}}));
  EXPECT_EQ(host_.ParamDisplay(kProbeEntryParam).substr(0, 4), "12.0");
  EXPECT_EQ(GetFocus(), Editor());
  host_.Dispatch(effEditClose);
}

TEST_F(VstEditorModuleTest, DeletingTheEffectWithItsEditorOpenLeavesNoWindow) {
  ASSERT_TRUE(Open());
  ASSERT_NE(Editor(), nullptr);
  clearLog_();
  host_.Close();
  EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  EXPECT_TRUE(Logged("fader gone"));
  // A new instance of the same module opens an editor of its own.
  ASSERT_NE(host_.Instantiate(module_->Entry()), nullptr);
  host_.Start(44100.0f, 256);
  EXPECT_TRUE(Open());
  EXPECT_NE(Editor(), nullptr);
}

// A host that unloads the module and loads it again, several times, finds it as new each time
// and gets back what it took (under LeakSanitizer, nothing is left behind).
TEST_F(VstModuleTest, UnloadsAndLoadsAgain) {
  const std::string path = VstModulePath("Kelvarine_5.so");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      VstInstance vst("Kelvarine_5.so");
      ASSERT_NE(vst.effect, nullptr);
      vst.host->Start(48000.0f, 256);
      VstBuffers b(256);
      b.Sine(0, 1000.0, 0.5);
      for (int block = 0; block < 40; ++block) vst.host->ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 256);
      EXPECT_TRUE(vsthost::Module::IsInProcess(path));
    }
    EXPECT_FALSE(vsthost::Module::IsInProcess(path));
  }
}

}  // namespace
