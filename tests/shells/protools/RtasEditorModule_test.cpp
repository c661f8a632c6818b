// The editor as the simulated Pro Tools drives a module it loaded with dlopen: a test module
// built like the product's, whose editor is a frame of probe views. What the host sees comes
// from its gesture log and the window system; what the views received, from the module's log.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/protools/protools_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/shells/protools/RtasProbeEditor.h"
#include "tests/support/TestDesktop.h"

namespace {

using ptsim::Gesture;

COLORREF Colour(int64_t rgb) {
  const auto c = static_cast<uint32_t>(rgb);
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

class RtasEditorModuleTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    module_ = std::make_unique<ptsim::Module>(KV_PROTOOLS_PROBE_MODULE);
    ASSERT_TRUE(module_->IsOpen()) << module_->Error();
    log_ = reinterpret_cast<const char* (*)()>(module_->Symbol("RtasProbeLogText"));
    clearLog_ = reinterpret_cast<void (*)()>(module_->Symbol("RtasProbeClearLog"));
    ASSERT_NE(log_, nullptr);
    ASSERT_NE(clearLog_, nullptr);
    type_ = module_->FindEffectType(PtFourCharCode("prSR"));
    ASSERT_NE(type_, nullptr);
    instance_ = ptsim::Instance::Create(*type_);
    ASSERT_TRUE(instance_);
  }
  void TearDown() override {
    instance_.reset();
    // The module goes with everything it made: windows and its window class.
    EXPECT_EQ(desktop::LiveWindowCount(), 0);
    EXPECT_FALSE(ClassRegistered());
    module_.reset();
    EXPECT_FALSE(ptsim::Module::IsInProcess(KV_PROTOOLS_PROBE_MODULE));
    DesktopTest::TearDown();
  }

  bool ClassRegistered() const {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    return GetClassInfoExA(module_->Handle(), "VornhelmKelvarineWC", &wc) != 0;
  }
  HWND Editor() const { return instance_->EditorWindow(); }
  POINT At(int x, int y) const { return desktop::ScreenPoint(Editor(), x, y); }
  bool Logged(const std::string& line) const {
    const std::string text = std::string("\n") + log_();
    return text.find("\n" + line + "\n") != std::string::npos;
  }

  std::unique_ptr<ptsim::Module> module_;
  const char* (*log_)() = nullptr;
  void (*clearLog_)() = nullptr;
  CEffectType* type_ = nullptr;
  std::unique_ptr<ptsim::Instance> instance_;
};

TEST_F(RtasEditorModuleTest, TheEditorOpensPaintsAndClosesInsideTheHostsWindow) {
  ASSERT_TRUE(instance_->OpenEditor(0, 100));
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  // The window class belongs to the module, which registered it with its own handle.
  EXPECT_TRUE(ClassRegistered());
  EXPECT_EQ(desktop::WindowClassName(editor), "VornhelmKelvarineWC");
  RECT r{};
  GetWindowRect(editor, &r);
  POINT origin{0, 0};
  ClientToScreen(instance_->PlugInWindow(), &origin);
  EXPECT_EQ(r.top - origin.y, 100 - 32);
  EXPECT_EQ(desktop::WindowPixel(editor, 50, 70), Colour(kProbeKnobColour));
  EXPECT_TRUE(Logged("knob refresh"));

  clearLog_();
  instance_->Idle(100);
  EXPECT_TRUE(Logged("lamp notify 4 arg 0"));

  instance_->CloseEditor();
  EXPECT_TRUE(Logged("knob gone"));
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_FALSE(ClassRegistered());
  // And again, with a new frame.
  clearLog_();
  ASSERT_TRUE(instance_->OpenEditor());
  EXPECT_TRUE(Logged("frame openframe"));
  instance_->CloseEditor();
}

TEST_F(RtasEditorModuleTest, AMouseDragAndTypedTextReachTheHostAsGestures) {
  ASSERT_TRUE(instance_->OpenEditor());
  instance_->ClearGestures();
  const POINT press = At(32, 60);
  const POINT top = At(32, 40);
  desktop::MouseDown(desktop::MouseButton::Left, press.x, press.y);
  desktop::MouseMove(top.x, top.y);
  desktop::MouseUp(desktop::MouseButton::Left, top.x, top.y);
  const int knob = kProbeKnobParam + 2;
  EXPECT_EQ(instance_->Gestures(), (std::vector<Gesture>{{Gesture::kTouch, knob, 0},
                                                         {Gesture::kWrite, knob, INT_MAX},
                                                         {Gesture::kRelease, knob, 0}}));
  EXPECT_EQ(instance_->Process().GetControlValue(knob), INT_MAX);

  // The host's records: a press into the text entry, then keys; a key the entry does not use
  // goes back to the host.
  instance_->ClearGestures();
  instance_->EditorMouseDown(210, 50);
  EXPECT_TRUE(instance_->EditorKeyDown('-'));
  EXPECT_TRUE(instance_->EditorKeyDown('9'));
  EXPECT_FALSE(instance_->EditorKeyDown('q'));
  EXPECT_TRUE(instance_->EditorKeyDown(13));
  const std::vector<Gesture> gestures = instance_->Gestures();
  ASSERT_EQ(gestures.size(), 1u);
  EXPECT_EQ(gestures[0].kind, Gesture::kWrite);
  EXPECT_EQ(gestures[0].control, kProbeEntryParam + 2);
  EXPECT_EQ(instance_->ControlAtPoint(50, 70), knob);
  instance_->CloseEditor();
}

TEST_F(RtasEditorModuleTest, DeletingTheInstanceWithItsEditorAttachedLeavesNoWindow) {
  ASSERT_TRUE(instance_->OpenEditor());
  HWND plugInWindow = instance_->PlugInWindow();
  instance_->DeleteProcess();
  EXPECT_TRUE(desktop::ChildWindows(plugInWindow).empty());
  EXPECT_FALSE(ClassRegistered());
  EXPECT_TRUE(Logged("knob gone"));
  // A new instance of the same module opens an editor of its own.
  instance_ = ptsim::Instance::Create(*type_);
  ASSERT_TRUE(instance_);
  EXPECT_TRUE(instance_->OpenEditor());
}

}  // namespace
