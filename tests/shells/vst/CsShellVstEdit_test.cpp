// The VST editor in-process, on a plug-in object whose editor is a small frame of probe views:
// the window and its text-entry child on the window stand-in, window messages reaching the
// views through the frame, painting, idle ticks, gestures, typing, and the editor's lifetime
// against the effect's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPresetMgr.h"
#include "common/util/VnGlobals.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "platform/vst/vst_host.h"
#include "platform/win32/desktop.h"
#include "shells/vst/CsFXShellVST.h"
#include "shells/vst/CsShellVstEdit.h"
#include "shells/vst/VstModule.h"
#include "tests/shells/vst/VstProbeEditor.h"
#include "tests/support/TestDesktop.h"

namespace {

CallLog gLog;
VstProbeEditorPlugin gProbePlugin{&gLog};

AEffect* MakeInstance(audioMasterCallback host) { return VstCreateInstance(host, &gProbePlugin); }

COLORREF Colour(int64_t rgb) {
  const auto c = static_cast<uint32_t>(rgb);
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The log lines that start with prefix, in order.
std::vector<std::string> Lines(const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : gLog.calls)
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  return lines;
}

// Where the first line starting with prefix is, from `from` on; -1 when there is none.
int Where(const std::string& prefix, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < gLog.calls.size(); ++i)
    if (gLog.calls[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  return -1;
}

class VstEditorTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    gLog.Clear();
    VstModuleAttach(&gProbePlugin);
    parent_ = desktop::CreateHostWindow(900, 600);
  }
  void TearDown() override {
    instances_.clear();
    EXPECT_EQ(gVstClassUseCount, 0);
    VstModuleDetach();
    gGuiLoadFailed = 0;
    DesktopTest::TearDown();
  }
  // A new instance, started as a host starts it.
  struct Instance {
    vsthost::Host host;
    CsFXShellVST* fx = nullptr;
    CsShellVstEdit* editor = nullptr;
    HWND window() const { return editor->GetWindow(); }
    CwFrame* frame() const { return editor->GetFrame(); }
    template <class View>
    View* Find(const std::string& name) const {
      for (int i = 0; frame() && i < frame()->GetChildCount(); ++i)
        if (ProbeName(frame()->GetChild(i)) == name) return dynamic_cast<View*>(frame()->GetChild(i));
      return nullptr;
    }
    ProbeView* fader() const { return Find<ProbeView>("fader"); }
    ProbeEntry* entry() const { return Find<ProbeEntry>("entry"); }
    ProbeView* lamp() const { return Find<ProbeView>("lamp"); }
  };
  Instance& NewInstance() {
    instances_.emplace_back(new Instance);
    Instance& i = *instances_.back();
    AEffect* effect = i.host.Instantiate(&MakeInstance);
    EXPECT_NE(effect, nullptr);
    i.fx = static_cast<CsFXShellVST*>(static_cast<AudioEffect*>(effect->object));
    i.editor = i.fx->GetShellEditor();
    i.host.Start(44100.0f, 256);
    return i;
  }
  bool Open(Instance& i) { return i.host.Dispatch(effEditOpen, 0, 0, parent_) == 1; }
  bool ClassRegistered() {
    WNDCLASSEXA wc{};
    return GetClassInfoExA(gModuleInstance, "VornhelmKelvarineWC", &wc) != FALSE;
  }
  // The person's mouse at a client point of the editor window.
  static POINT At(const Instance& i, int x, int y) { return desktop::ScreenPoint(i.window(), x, y); }

  HWND parent_ = nullptr;
  std::vector<std::unique_ptr<Instance>> instances_;
};

TEST_F(VstEditorTest, OpenPutsTheFrameInAWindowOfItsSizeAndShowsItAtOnce) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  HWND window = vst.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), parent_);
  EXPECT_EQ(desktop::WindowClassName(window), "VornhelmKelvarineWC");
  EXPECT_EQ(desktop::WindowText(window), "Vornhelm VST Shell Window");
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, kProbeWidth);
  EXPECT_EQ(client.bottom, kProbeHeight);
  EXPECT_TRUE(IsWindowVisible(window));
  HWND edit = vst.editor->GetEditWindow();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), window);
  EXPECT_EQ(desktop::WindowClassName(edit), "EDIT");
  EXPECT_EQ(desktop::WindowText(edit), "Vornhelm VST TextEdit Window");
  EXPECT_FALSE(IsWindowVisible(edit));

  // The host still learns the product's editor size.
  ERect* rect = nullptr;
  ASSERT_EQ(vst.host.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right, 783);
  EXPECT_EQ(rect->bottom, 465);

  CwFrame* frame = vst.frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsOpened());
  EXPECT_EQ(frame->GetWindow(), window);
  EXPECT_EQ(frame->GetParamIFace(), static_cast<CwParamIFace*>(vst.editor));
  EXPECT_EQ(frame->GetGuiHostIFace(), static_cast<CwGuiHostIFace*>(vst.editor));
  // Opened, then every control brought up to date, then painted without waiting for idle.
  const int opened = Where("frame openframe");
  ASSERT_GE(opened, 0);
  EXPECT_GT(Where("fader open", opened), opened);
  EXPECT_GT(Where("fader refresh", opened), Where("fader open", opened));
  EXPECT_EQ(desktop::WindowPixel(window, 5, 5), Colour(kProbeBackground));
  EXPECT_EQ(desktop::WindowPixel(window, 50, 100), Colour(kProbeFaderColour));
  EXPECT_EQ(desktop::WindowPixel(window, 200, 30), Colour(kProbeEntryColour));
  EXPECT_EQ(desktop::WindowPixel(window, 200, 140), Colour(kProbeLampColour));
  EXPECT_TRUE(vst.fx->getEditor()->isOpen());
  EXPECT_FALSE(vst.editor->IsClosed());

  // Closing keeps the frame for the next open, which gives it a new window.
  vst.host.Dispatch(effEditClose);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_TRUE(vst.editor->IsClosed());
  EXPECT_FALSE(ClassRegistered());
  EXPECT_EQ(Where("fader gone"), -1);
  gLog.Clear();
  ASSERT_TRUE(Open(vst));
  EXPECT_EQ(vst.frame(), frame);
  EXPECT_NE(vst.window(), nullptr);
  EXPECT_EQ(frame->GetWindow(), vst.window());
  EXPECT_GE(Where("frame openframe"), 0);
  EXPECT_GE(Where("fader refresh"), 0);
  EXPECT_EQ(desktop::WindowPixel(vst.window(), 200, 140), Colour(kProbeLampColour));
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, EditorsOfTheModuleShareOneWindowClass) {
  Instance& a = NewInstance();
  Instance& b = NewInstance();
  ASSERT_TRUE(Open(a));
  ASSERT_TRUE(Open(b));
  EXPECT_EQ(gVstClassUseCount, 2);
  EXPECT_NE(a.frame(), b.frame());
  a.host.Dispatch(effEditClose);
  EXPECT_TRUE(ClassRegistered());
  EXPECT_TRUE(IsWindow(b.window()));
  b.host.Dispatch(effEditClose);
  EXPECT_FALSE(ClassRegistered());
  EXPECT_EQ(gVstClassUseCount, 0);
}

TEST_F(VstEditorTest, AParentTheSystemDoesNotKnowGivesNoEditor) {
  Instance& vst = NewInstance();
  const int before = desktop::LiveWindowCount();
  unsigned long nativeWindow = 0x3a00007;
  EXPECT_EQ(vst.host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(nativeWindow)), 0);
  EXPECT_EQ(desktop::LiveWindowCount(), before);
  EXPECT_EQ(vst.editor->GetWindow(), nullptr);
  EXPECT_FALSE(ClassRegistered());
  EXPECT_EQ(gVstClassUseCount, 0);
  EXPECT_TRUE(vst.editor->IsClosed());
  vst.host.Dispatch(effEditIdle);
  // A real window afterwards works.
  EXPECT_TRUE(Open(vst));
  vst.host.Dispatch(effEditClose);
}

// A host that opens the open editor again: in another of its windows the editor moves there
// and works; the same window keeps it as it is; a parent that is no window, or is the editor
// itself, is refused and the editor stays where it was.
TEST_F(VstEditorTest, OpeningTheOpenEditorAgainMovesItOrRefusesTheParent) {
  enum Parent { kSame, kOther, kNull, kNative, kOwnWindow, kOwnTextEntry };
  struct Case {
    const char* what;
    Parent parent;
    VstIntPtr answer;
    bool moved;
  };
  const Case cases[] = {
      {"the same window", kSame, 1, false},
      {"another host window", kOther, 1, true},
      {"no window", kNull, 0, false},
      {"a window the system does not know", kNative, 0, false},
      {"the editor's own window", kOwnWindow, 0, false},
      {"the editor's text entry", kOwnTextEntry, 0, false},
  };
  HWND other = desktop::CreateHostWindow(900, 600);
  // A real host's own window: a handle the window system here does not know.
  void* const native = reinterpret_cast<void*>(static_cast<uintptr_t>(0x3a00007));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance& vst = NewInstance();
    ASSERT_TRUE(Open(vst));
    HWND first = vst.window();
    CwFrame* frame = vst.frame();
    void* const parents[] = {parent_, other, nullptr, native, first, vst.editor->GetEditWindow()};
    void* parent = parents[c.parent];
    EXPECT_EQ(vst.host.Dispatch(effEditOpen, 0, 0, parent), c.answer);
    ASSERT_NE(vst.window(), nullptr);
    EXPECT_EQ(GetParent(vst.window()), c.moved ? other : parent_);
    EXPECT_EQ(desktop::ChildWindows(parent_).size(), c.moved ? 0u : 1u);
    EXPECT_EQ(desktop::ChildWindows(other).size(), c.moved ? 1u : 0u);
    EXPECT_EQ(vst.window() == first, !c.moved);
    EXPECT_FALSE(c.moved && IsWindow(first));
    EXPECT_EQ(vst.frame(), frame);
    EXPECT_EQ(frame->GetWindow(), vst.window());
    EXPECT_EQ(gVstClassUseCount, 1);
    EXPECT_FALSE(vst.editor->IsClosed());
    // Wherever it is, the editor shows its controls and takes the person's input.
    EXPECT_EQ(desktop::WindowPixel(vst.window(), 200, 140), Colour(kProbeLampColour));
    vst.host.ClearEvents();
    SendMessageA(vst.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 84));
    SendMessageA(vst.window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 52));
    SendMessageA(vst.window(), WM_LBUTTONUP, 0, MAKELPARAM(50, 52));
    EXPECT_FALSE(vst.host.Events().empty());
    vst.host.Dispatch(effEditClose);
    EXPECT_EQ(gVstClassUseCount, 0);
    EXPECT_TRUE(desktop::ChildWindows(other).empty());
    vst.host.Close();
  }
}

TEST_F(VstEditorTest, ImagesThatFailedToLoadGiveAResourceError) {
  Instance& vst = NewInstance();
  gGuiLoadFailed = 1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(Open(vst));
    EXPECT_EQ(vst.editor->GetWindow(), nullptr);
  }
  ASSERT_EQ(desktop::MessageBoxes().size(), 2u);
  EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Resource error");
  EXPECT_EQ(desktop::MessageBoxes()[0].text,
            "Cannot load Vornhelm graphics resource, please re-install plug-in with proper installer.");
  EXPECT_NE(desktop::MessageBoxes()[0].flags & MB_ICONERROR, 0u);
  EXPECT_FALSE(ClassRegistered());
}

TEST_F(VstEditorTest, DeletingTheEffectClosesItsOpenEditor) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  HWND window = vst.window();
  // In the middle of a drag: the host's gesture is still closed.
  const POINT p = At(vst, 50, 84);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  desktop::MouseMove(p.x, p.y - 32);
  ASSERT_EQ(GetCapture(), window);
  vst.host.Close();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
  EXPECT_FALSE(ClassRegistered());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_GE(Where("fader gone"), 0);
  const std::vector<vsthost::HostEvent> events = vst.host.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (vsthost::HostEvent{audioMasterBeginEdit, kProbeFaderParam, 0}));
  EXPECT_EQ(events.back(), (vsthost::HostEvent{audioMasterEndEdit, kProbeFaderParam, 0}));
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);
}

TEST_F(VstEditorTest, IdleTicksComeAtMostEveryHundredMilliseconds) {
  // Also across the clock's wrap at 2^32 ms.
  for (uint32_t start : {5000u, 0xFFFFFF00u}) {
    SCOPED_TRACE(start);
    desktop::SetTickCount(start);
    Instance& vst = NewInstance();
    ASSERT_TRUE(Open(vst));
    gLog.Clear();
    for (int step = 0; step < 20; ++step) {
      desktop::AdvanceClock(30);  // fires the window's 100 ms timer on the way
      vst.host.Dispatch(effEditIdle);
      SendMessageA(vst.window(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    }
    EXPECT_EQ(gLog.Count("lamp notify 4 arg 0"), 6);
    vst.host.Close();
  }
}

struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
  std::vector<std::string> lines;  // what the views log (mouse cases) or the keys the focus view gets
};

TEST_F(VstEditorTest, MouseMessagesReachTheViewUnderThePointer) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  const LPARAM onLamp = MAKELPARAM(130, 110);  // the lamp's local 10, 10
  const MessageCase cases[] = {
      {"move", WM_MOUSEMOVE, 0, onLamp, 0, {"lamp move 10,10"}},
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON, onLamp, 1, {"frame downview lamp", "lamp down 10,10"}},
      {"left up", WM_LBUTTONUP, 0, MAKELPARAM(131, 112), 1, {"lamp up 11,12"}},
      {"right down", WM_RBUTTONDOWN, MK_RBUTTON, onLamp, 1, {"frame downview lamp", "lamp down 10,10"}},
      {"right up", WM_RBUTTONUP, 0, onLamp, 1, {"lamp up 10,10"}},
      {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, onLamp, 1, {"frame downview lamp", "lamp down 10,10"}},
      {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, onLamp, 1, {"frame downview lamp", "lamp down 10,10"}},
      {"right while left held", WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, onLamp, 0, {}},
      {"left up while right held", WM_LBUTTONUP, MK_RBUTTON, onLamp, 0, {}},
      {"right up while left held", WM_RBUTTONUP, MK_LBUTTON, onLamp, 0, {}},
      {"frame background", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), 0, {"frame downview frame", "frame down 5,6"}},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.Clear();
    EXPECT_EQ(SendMessageA(vst.window(), c.message, c.wParam, c.lParam), c.result);
    EXPECT_EQ(gLog.calls, c.lines);
  }
  // The double-click flag reaches the frame.
  SendMessageA(vst.window(), WM_LBUTTONDOWN, MK_LBUTTON, onLamp);
  EXPECT_EQ(vst.lamp()->resetAtPress, 0);
  SendMessageA(vst.window(), WM_LBUTTONDBLCLK, MK_LBUTTON, onLamp);
  EXPECT_EQ(vst.lamp()->resetAtPress, 1);
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, KeyMessagesReachTheFocusView) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  const MessageCase cases[] = {
      {"backspace", WM_KEYDOWN, VK_BACK, 0, 0, {"entry key 256"}},
      {"delete", WM_KEYDOWN, VK_DELETE, 0, 0, {"entry key 257"}},
      {"tab", WM_KEYDOWN, VK_TAB, 0, 0, {"entry key 258"}},
      {"enter", WM_KEYDOWN, VK_RETURN, 0, 0, {"entry key 259"}},
      {"left", WM_KEYDOWN, VK_LEFT, 0, 0, {"entry key 260"}},
      {"right", WM_KEYDOWN, VK_RIGHT, 0, 0, {"entry key 261"}},
      {"up", WM_KEYDOWN, VK_UP, 0, 0, {"entry key 262"}},
      {"down", WM_KEYDOWN, VK_DOWN, 0, 0, {"entry key 263"}},
      {"escape", WM_KEYDOWN, VK_ESCAPE, 0, 0, {"entry key 264"}},
      {"F1", WM_KEYDOWN, VK_F1, 0, 1, {}},
      {"shift", WM_KEYDOWN, VK_SHIFT, 0, 1, {}},
      {"character", WM_CHAR, 'k', 0, 0, {"entry key 107"}},
      {"escape character", WM_CHAR, 27, 0, 0, {"entry key 27"}},
      {"tab character", WM_CHAR, 9, 0, 1, {}},
      {"enter character", WM_CHAR, 13, 0, 1, {}},
      {"backspace character", WM_CHAR, 8, 0, 1, {}},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    vst.frame()->SetKeyFocus(vst.entry(), 0);
    gLog.Clear();
    EXPECT_EQ(SendMessageA(vst.window(), c.message, c.wParam, c.lParam), c.result);
    EXPECT_EQ(Lines("entry key"), c.lines);
  }
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, FocusAndColourMessagesBecomeNotifications) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  HWND window = vst.window();
  HWND edit = vst.editor->GetEditWindow();
  HDC dc = reinterpret_cast<HDC>(0x1234);
  struct NotifyCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    int code;  // 0: no notification
    void* sender;
    intptr_t reserved0;
  };
  const NotifyCase cases[] = {
      {"focus in", WM_SETFOCUS, 0, 0, 0, CwNotifyFocusIn, nullptr, 0},
      {"focus out", WM_KILLFOCUS, 0, 0, 0, CwNotifyFocusOut, nullptr, 0},
      {"focus to the text entry", WM_KILLFOCUS, reinterpret_cast<WPARAM>(edit), 0, 0, 0, nullptr, 0},
      {"text entry focus in", WM_COMMAND, MAKEWPARAM(0, EN_SETFOCUS), reinterpret_cast<LPARAM>(edit), 0,
       CwNotifyFocusIn, edit, 0},
      {"text entry focus out", WM_COMMAND, MAKEWPARAM(0, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit), 0,
       CwNotifyFocusOut, edit, 0},
      {"other edit notice", WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(edit), 0, 0, nullptr, 0},
      {"colours of the text entry", WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit),
       kProbeEditBrush, CwNotifyEditColor, edit, reinterpret_cast<intptr_t>(dc)},
      {"timer", WM_TIMER, 1, 0, 0, 0, nullptr, 0},
      {"activate", WM_ACTIVATE, 1, 0, 0, 0, nullptr, 0},
      {"erase", WM_ERASEBKGND, 0, 0, 1, 0, nullptr, 0},
      {"paint", WM_PAINT, 0, 0, 0, 0, nullptr, 0},
  };
  for (const NotifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.Clear();
    vst.entry()->lastNotify = CwEvent{};
    EXPECT_EQ(SendMessageA(window, c.message, c.wParam, c.lParam), c.result);
    const CwEvent& e = vst.entry()->lastNotify;
    if (!c.code) {
      EXPECT_EQ(Lines("entry notify"), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(e.type, CwEventNotify);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.sender, c.sender);
    EXPECT_EQ(e.reserved[0], c.reserved0);
    EXPECT_EQ(e.aux, 0);
    EXPECT_EQ(e.reserved[1], 0);
    // One record, broadcast to every view.
    EXPECT_EQ(gLog.Count("lamp notify " + std::to_string(c.code) + " "), 1);
  }
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, ThePersonsMouseAndKeysReachTheViews) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  HWND window = vst.window();
  HWND edit = vst.editor->GetEditWindow();
  gLog.Clear();
  POINT p = At(vst, 140, 120);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  desktop::MouseDown(desktop::MouseButton::Right, p.x, p.y);  // ignored while left is held
  desktop::MouseUp(desktop::MouseButton::Right, p.x, p.y);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);
  EXPECT_EQ(Lines("lamp d"), std::vector<std::string>{"lamp down 20,20"});
  EXPECT_EQ(Lines("lamp up"), std::vector<std::string>{"lamp up 20,20"});

  // A press on the entry gives it the keyboard focus: the keys now go to the hidden text
  // entry, which hands them to the view and lets none reach the edit control.
  p = At(vst, 150, 30);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  EXPECT_EQ(vst.frame()->GetKeyFocus(), vst.entry());
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  gLog.Clear();
  vst.host.ClearEvents();
  desktop::TypeText("-6x");
  desktop::PressKey(VK_BACK);
  desktop::PressKey(VK_RETURN);
  EXPECT_EQ(Lines("entry key"),
            (std::vector<std::string>{"entry key 45", "entry key 54", "entry key 120", "entry key 256", "entry key 259"}));
  EXPECT_EQ(desktop::WindowText(edit), "Vornhelm VST TextEdit Window");
  // Enter set the parameter from the text as one gesture, and gave the keys back.
  const float expected = 0.375f;  // -6 dB of -24..24
  EXPECT_EQ(vst.host.Events(), (std::vector<vsthost::HostEvent>{{audioMasterBeginEdit, kProbeEntryParam, 0},
                                                                {audioMasterAutomate, kProbeEntryParam, expected},
                                                                {audioMasterEndEdit, kProbeEntryParam, 0}}));
  EXPECT_FLOAT_EQ(vst.host.GetParameter(kProbeEntryParam), expected);
  EXPECT_EQ(vst.frame()->GetKeyFocus(), nullptr);
  EXPECT_EQ(GetFocus(), window);
  // The text entry lost the focus: its own notice (no sender), then its parent's edit
  // notification (the text entry as sender).
  EXPECT_EQ(gLog.Count("lamp notify 12 "), 2);

  // Tab through the text entry: the key once, its character swallowed.
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  ASSERT_EQ(GetFocus(), edit);
  gLog.Clear();
  desktop::PressKey(VK_TAB);
  EXPECT_EQ(Lines("entry key"), std::vector<std::string>{"entry key 258"});

  vst.editor->CaptureMouse();
  EXPECT_EQ(GetCapture(), window);
  vst.editor->ReleaseMouse();
  EXPECT_EQ(GetCapture(), nullptr);
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, ADragIsOneGestureForTheHost) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  vst.host.ClearEvents();
  gLog.Clear();
  // Press at the fader's local height 64 (no change yet), up 32 pixels, then far above the
  // window (the capture keeps the moves coming, with negative coordinates), release.
  const POINT p = At(vst, 50, 84);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  desktop::MouseMove(p.x, p.y - 32);
  desktop::MouseMove(p.x, p.y - 184);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y - 184);
  EXPECT_EQ(vst.host.Events(), (std::vector<vsthost::HostEvent>{{audioMasterBeginEdit, kProbeFaderParam, 0},
                                                                {audioMasterAutomate, kProbeFaderParam, 0.75f},
                                                                {audioMasterAutomate, kProbeFaderParam, 1.0f},
                                                                {audioMasterEndEdit, kProbeFaderParam, 0}}));
  EXPECT_GE(Where("fader move 30,-120"), 0);
  EXPECT_FLOAT_EQ(vst.host.GetParameter(kProbeFaderParam), 1.0f);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(vst.editor->IsGestureOpen());

  // Gestures as the toolkit opens them: values inside one gesture tell the host nothing more;
  // outside one, each set is a gesture of its own.
  vst.host.ClearEvents();
  const int indices[] = {3, 5};
  vst.editor->BeginEdit(indices, 2);
  vst.editor->SetNormalized(3, 0.25f);
  vst.editor->SetNormalized(5, 0.75f);
  vst.editor->EndEdit(indices, 2);
  vst.editor->SetNormalized(4, 0.5f);
  const std::vector<vsthost::HostEvent> expected = {
      {audioMasterBeginEdit, 3, 0}, {audioMasterBeginEdit, 5, 0}, {audioMasterAutomate, 3, 0.25f},
      {audioMasterAutomate, 5, 0.75f}, {audioMasterEndEdit, 3, 0}, {audioMasterEndEdit, 5, 0},
      {audioMasterBeginEdit, 4, 0}, {audioMasterAutomate, 4, 0.5f}, {audioMasterEndEdit, 4, 0}};
  EXPECT_EQ(vst.host.Events(), expected);
  EXPECT_FLOAT_EQ(vst.fx->getParameter(3), 0.25f);

  // A new gesture ends the open one first; indices that are no parameters and more than the
  // parameter count never reach the host.
  vst.host.ClearEvents();
  vst.editor->BeginEdit(indices, 1);
  std::vector<int> many(1000, 7);
  many[0] = -1;
  many[1] = kKvParamCount;
  vst.editor->BeginEdit(many.data(), static_cast<int>(many.size()));
  EXPECT_TRUE(vst.editor->IsGestureOpen());
  vst.editor->EndEdit(nullptr, 0);
  std::vector<vsthost::HostEvent> events = vst.host.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], (vsthost::HostEvent{audioMasterBeginEdit, 3, 0}));
  EXPECT_EQ(events[1], (vsthost::HostEvent{audioMasterEndEdit, 3, 0}));
  EXPECT_EQ(events.size(), 2u + 2u * (kKvParamCount - 2));
  vst.editor->BeginEdit(indices, -5);
  vst.editor->BeginEdit(nullptr, 3);
  vst.editor->EndEdit(nullptr, 0);
  EXPECT_FALSE(vst.editor->IsGestureOpen());
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, FactoryPresetsLoadWithoutTellingTheHost) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  ASSERT_GT(gKelvarineDesc.factoryPresetCount, 5);
  vst.host.ClearEvents();
  vst.editor->LoadFactoryPreset(5);
  const float* row = gKelvarineDesc.factoryPresets[5].values;
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_NEAR(vst.editor->GetValue(i), row[i], 1e-3f * (1 + std::fabs(row[i]))) << i;
  EXPECT_TRUE(vst.host.Events().empty());
  vst.editor->LoadFactoryPreset(-1);
  vst.editor->LoadFactoryPreset(gKelvarineDesc.factoryPresetCount);
  EXPECT_EQ(vst.editor->GetDefaultValue(kKvOutputLevel), gKelvarineDesc.factoryPresets[0].values[kKvOutputLevel]);
  EXPECT_STREQ(vst.editor->GetPlugName(), "Kelvarine 5");
  char name[kVstMaxProgNameLen];
  EXPECT_STREQ(vst.editor->GetProgramName(name), "Default");
  EXPECT_STREQ(vst.editor->GetHostName(), "VST");
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, TransportStateComesFromTheHostsTime) {
  Instance& vst = NewInstance();
  vst.host.SetNoTimeInfo();
  EXPECT_EQ(vst.editor->GetTransportState(), 0);
  VstTimeInfo time{};
  time.flags = kVstTransportPlaying;
  vst.host.SetTimeInfo(time);
  EXPECT_EQ(vst.editor->GetTransportState(), 1);
  time.flags = kVstTempoValid;
  vst.host.SetTimeInfo(time);
  EXPECT_EQ(vst.editor->GetTransportState(), 2);
}

TEST_F(VstEditorTest, LatencyFromTheEditorIsToldToTheHost) {
  Instance& vst = NewInstance();
  vst.host.ClearEvents();
  vst.editor->SetLatencySeconds(0.5f);
  EXPECT_EQ(vst.host.Effect()->initialDelay, 22050);
  EXPECT_EQ(vst.host.Events(), (std::vector<vsthost::HostEvent>{{audioMasterIOChanged, 0, 0}}));
  vst.editor->SetLatencySeconds(NAN);
  vst.editor->SetLatencySeconds(-1.0f);
  EXPECT_EQ(vst.host.Effect()->initialDelay, 22050);
}

TEST_F(VstEditorTest, HostChangesReachTheViewsOnlyWhileOpenAndOnlyOnTheirThread) {
  Instance& vst = NewInstance();
  vst.host.SetParameter(kProbeFaderParam, 0.5f);
  ASSERT_TRUE(Open(vst));
  ProbeView* fader = vst.fader();
  EXPECT_FLOAT_EQ(fader->GetValue(), 0.5f);  // brought up to date at the open
  gLog.Clear();
  vst.host.SetParameter(kProbeFaderParam, 0.25f);
  EXPECT_EQ(Lines("lamp notify 2 "), std::vector<std::string>{"lamp notify 2 arg " + std::to_string(kProbeFaderParam)});
  EXPECT_FLOAT_EQ(fader->GetValue(), 0.25f);

  // From another thread nothing reaches the views there; the host's next idle brings it, on
  // the user-interface thread, with the preset record.
  gLog.Clear();
  std::thread automation([&] { vst.host.SetParameter(13, 0.75f); });
  automation.join();
  EXPECT_TRUE(gLog.calls.empty());
  EXPECT_FLOAT_EQ(vst.host.GetParameter(13), 0.75f);
  vst.host.Dispatch(effEditIdle);
  EXPECT_EQ(Lines("lamp notify 2 "), std::vector<std::string>{"lamp notify 2 arg 13"});
  float units = 0.0f;
  vst.fx->GetHost()->NormalizedToValue(13, 0.75f, &units);
  EXPECT_FLOAT_EQ(vst.fx->GetHost()->GetPresetMgr()->GetValue(13), units);

  // A host that never sends idle: the editor window's own timer brings it.
  gLog.Clear();
  std::thread fromHost([&] { vst.host.SetParameter(kProbeFaderParam, 0.625f); });
  fromHost.join();
  desktop::AdvanceClock(100);
  EXPECT_EQ(gLog.Count("lamp notify 2 arg " + std::to_string(kProbeFaderParam)), 1);
  EXPECT_FLOAT_EQ(fader->GetValue(), 0.625f);

  // Closed: the frame hears nothing, and the next open brings every control up to date.
  vst.host.Dispatch(effEditClose);
  gLog.Clear();
  vst.host.SetParameter(kProbeFaderParam, 0.125f);
  EXPECT_EQ(gLog.Count("lamp notify 2 "), 0);
  EXPECT_FLOAT_EQ(fader->GetValue(), 0.625f);
  ASSERT_TRUE(Open(vst));
  EXPECT_FLOAT_EQ(fader->GetValue(), 0.125f);

  // A program change tells the frame to match the preset name again.
  gLog.Clear();
  vst.host.Dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(gLog.Count("lamp notify 106 "), 1);
  vst.host.Dispatch(effEditClose);
}

}  // namespace
