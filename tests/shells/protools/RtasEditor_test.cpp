// The editor inside the simulated Pro Tools, on the probe editor: the window the shell makes in
// the host's plug-in window, the host's records and calls, the window's messages, and the
// editor-host interfaces with their gestures.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "gui/CwBitmap.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "shells/protools/CTemplateWinUI.h"
#include "shells/protools/RtasControlValue.h"
#include "shells/protools/RtasKeyMap.h"
#include "shells/protools/VnRTASGuiHostIFace.h"
#include "shells/protools/VnRTASParamIFace.h"
#include "tests/shells/protools/RtasProbeEditor.h"
#include "tests/shells/protools/RtasTestHost.h"
#include "tests/support/TestDesktop.h"

namespace {

using ptsim::Gesture;

constexpr const char* kResourceErrorText =
    "Cannot load Vornhelm graphics resource, please re-install plug-in with proper installer.";

COLORREF Colour(int64_t rgb) {
  const auto c = static_cast<uint32_t>(rgb);
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

class RtasEditorTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    RtasProbeLog().Clear();
    SetRtasProbeImagesMissing(false);
    desktop::SetTickCount(10000);
    type_ = MakeType(kPtRealTime, 1, 1, NewRtasProbeProcess);
    instance_ = MakeInstance(*type_);
    ASSERT_TRUE(instance_);
  }
  void TearDown() override {
    instance_.reset();
    SetRtasProbeImagesMissing(false);
    RtasProbeLog().Clear();
    DesktopTest::TearDown();
  }

  CTemplateProcessAS& shell() { return Shell(*instance_); }
  CwFrame* frame() { return shell().GetEditorFrame(); }
  VnRTASParamIFace* params() { return shell().GetParamIFace(); }
  VnRTASGuiHostIFace* guiHost() { return shell().GetGuiHostIFace(); }
  VnPresetMgr* presets() { return shell().GetHost()->GetPresetMgr(); }
  HWND Editor() { return instance_->EditorWindow(); }
  POINT At(int x, int y) { return desktop::ScreenPoint(Editor(), x, y); }
  static bool Logged(const std::string& line) {
    for (const std::string& call : RtasProbeLog().calls)
      if (call == line) return true;
    return false;
  }
  static int Count(const std::string& prefix) { return RtasProbeLog().Count(prefix); }
  // Where the first line starting with prefix stands in the log; -1 when there is none.
  static int Position(const std::string& prefix) {
    const auto& calls = RtasProbeLog().calls;
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    return -1;
  }
  float Min(int index) {
    float v = 0.0f;
    shell().GetHost()->GetEffect()->GetMin(index, &v);
    return v;
  }
  float Max(int index) {
    float v = 0.0f;
    shell().GetHost()->GetEffect()->GetMax(index, &v);
    return v;
  }
  float Default(int index) { return gPlugin->desc->factoryPresets[0].values[index]; }
  static bool ClassRegistered() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    return GetClassInfoExA(gModuleInstance, gPlugin->GetWindowClassName(), &wc) != 0;
  }
  ProbeView* Probe(const std::string& name) {
    for (int i = 0; frame() && i < frame()->GetChildCount(); ++i)
      if (auto* probe = dynamic_cast<ProbeView*>(frame()->GetChild(i)); probe && probe->name() == name) return probe;
    return nullptr;
  }

  std::unique_ptr<CEffectType> type_;
  std::unique_ptr<ptsim::Instance> instance_;
};

constexpr int kKnobControl = kProbeKnobParam + 2;
constexpr int kSwitchControl = kProbeSwitchParam + 2;

TEST_F(RtasEditorTest, TheEditorOpensOnAChildWindowOfItsSizeInTheHostsWindow) {
  const PtRect16 rect = instance_->EditorRect();
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, kProbeHeight);
  EXPECT_EQ(rect.right, kProbeWidth);
  ASSERT_TRUE(instance_->OpenEditor());

  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(GetParent(editor), instance_->PlugInWindow());
  EXPECT_EQ(desktop::WindowClassName(editor), "VornhelmKelvarineWC");
  EXPECT_EQ(desktop::WindowText(editor), "");
  const LONG_PTR style = GetWindowLongPtrA(editor, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(editor));
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExA(gModuleInstance, "VornhelmKelvarineWC", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(wc.lpfnWndProc, &RtasEditorWndProc);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, kProbeWidth);
  EXPECT_EQ(client.bottom, kProbeHeight);

  // The frame is on that window with both interfaces of the process, and took the instance's
  // preset manager.
  ASSERT_NE(frame(), nullptr);
  EXPECT_TRUE(frame()->IsOpened());
  EXPECT_EQ(frame()->GetWindow(), editor);
  EXPECT_EQ(frame()->GetParamIFace(), params());
  EXPECT_EQ(frame()->GetGuiHostIFace(), guiHost());
  EXPECT_EQ(guiHost()->GetChildWindow(), editor);
  EXPECT_EQ(frame()->presetMgr, presets());
  // Opened, then every control read its parameter, then painted before any idle.
  EXPECT_LT(Position("frame openframe"), Position("knob open"));
  EXPECT_LT(Position("knob open"), Position("knob refresh"));
  EXPECT_EQ(Probe("knob")->GetValue(), Default(kProbeKnobParam));
  EXPECT_EQ(desktop::WindowPixel(editor, 50, 70), Colour(kProbeKnobColour));
  EXPECT_EQ(desktop::WindowPixel(editor, 300, 200), Colour(kProbeLampColour));
  EXPECT_EQ(desktop::WindowPixel(editor, 5, 5), Colour(kProbeBackground));
}

TEST_F(RtasEditorTest, ClosingDeletesTheFrameAndTheWindowAndReopeningBuildsANewFrame) {
  ASSERT_TRUE(instance_->OpenEditor());
  HWND first = Editor();
  instance_->CloseEditor();
  EXPECT_TRUE(Logged("knob gone"));
  EXPECT_EQ(frame(), nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(shell().GetWindowUI(), nullptr);
  EXPECT_EQ(shell().GetHostWindow(), 0);
  EXPECT_EQ(guiHost()->GetChildWindow(), nullptr);
  EXPECT_FALSE(ClassRegistered());
  EXPECT_EQ(presets()->GetFrame(), nullptr);

  RtasProbeLog().Clear();
  ASSERT_TRUE(instance_->OpenEditor());
  EXPECT_EQ(Count("frame openframe"), 1);
  EXPECT_EQ(frame()->GetWindow(), Editor());
  EXPECT_EQ(desktop::WindowPixel(Editor(), 50, 70), Colour(kProbeKnobColour));
}

// The editor sits centred across the host's plug-in window and at its bottom, 32 pixels higher
// when the window leaves more than 72 pixels of height to spare.
TEST_F(RtasEditorTest, TheChildWindowIsCentredAtTheBottomAndLiftedWhenThereIsRoom) {
  struct Case {
    int extraWidth, extraHeight;
    int x, y;
  } cases[] = {
      {0, 0, 0, 0},     {100, 0, 50, 0},   {101, 0, 50, 0},  {-101, 0, -50, 0}, {0, 72, 0, 72},
      {0, 73, 0, 41},   {0, 100, 0, 68},   {60, 30, 30, 30}, {0, -10, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.extraWidth) + " x " + std::to_string(c.extraHeight));
    ASSERT_TRUE(instance_->OpenEditor(c.extraWidth, c.extraHeight));
    RECT r{};
    GetWindowRect(Editor(), &r);
    POINT origin{0, 0};
    ClientToScreen(instance_->PlugInWindow(), &origin);
    EXPECT_EQ(r.left - origin.x, c.x);
    EXPECT_EQ(r.top - origin.y, c.y);
    EXPECT_EQ(r.right - r.left, kProbeWidth);
    EXPECT_EQ(r.bottom - r.top, kProbeHeight);
    instance_->CloseEditor();
  }
  // The same rule on its own, for a client rectangle not at 0, 0.
  const POINT at = CTemplateWinUI::ChildPosition(RECT{0, 10, 500, 410}, 0, 400, 200);
  EXPECT_EQ(at.x, 50);
  EXPECT_EQ(at.y, 10 + 400 - 200 - 32);
}

TEST_F(RtasEditorTest, AWindowThatCannotBeMadeLeavesTheEditorClosed) {
  instance_->EditorRect();
  ASSERT_NE(frame(), nullptr);
  // A reference the host never gave out: no parent.
  EXPECT_EQ(shell().SetEditorWindow(0x7777), kPtNoErr);
  EXPECT_EQ(shell().GetWindowUI(), nullptr);
  EXPECT_FALSE(frame()->IsOpened());
  // A parent that is gone: the window system refuses the child, the error is caught.
  HWND gone = desktop::CreateHostWindow(500, 300);
  const PtWindowRef stale = ptsim::RegisterHostWindow(gone);
  DestroyWindow(gone);
  EXPECT_EQ(shell().SetEditorWindow(stale), kPtNoErr);
  EXPECT_EQ(shell().GetWindowUI(), nullptr);
  EXPECT_FALSE(frame()->IsOpened());
  EXPECT_FALSE(ClassRegistered());
  ptsim::ForgetHostWindow(stale);
  // The editor opens as usual afterwards.
  EXPECT_TRUE(instance_->OpenEditor());
  EXPECT_TRUE(frame()->IsOpened());
}

// A host that hands over another window without taking the first one away: the editor moves.
TEST_F(RtasEditorTest, ANewWindowWithoutTheOldOneTakenAwayMovesTheEditor) {
  ASSERT_TRUE(instance_->OpenEditor());
  HWND first = Editor();
  CwFrame* held = frame();
  HWND other = desktop::CreateHostWindow(kProbeWidth, kProbeHeight, 600, 300);
  const PtWindowRef ref = ptsim::RegisterHostWindow(other);
  RtasProbeLog().Clear();
  shell().SetEditorWindow(ref);
  EXPECT_FALSE(IsWindow(first));
  const std::vector<HWND> children = desktop::ChildWindows(other);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(frame(), held);
  EXPECT_EQ(frame()->GetWindow(), children[0]);
  EXPECT_EQ(guiHost()->GetChildWindow(), children[0]);
  EXPECT_TRUE(IsWindowVisible(children[0]));
  EXPECT_TRUE(Logged("knob refresh"));
  EXPECT_EQ(desktop::WindowPixel(children[0], 50, 70), Colour(kProbeKnobColour));
  shell().SetEditorWindow(0);
  EXPECT_TRUE(desktop::ChildWindows(other).empty());
  ptsim::ForgetHostWindow(ref);
}

TEST_F(RtasEditorTest, MissingImagesShowResourceErrorAndGiveNoEditor) {
  SetRtasProbeImagesMissing(true);
  const PtRect16 rect = instance_->EditorRect();
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_EQ(rect.right, 0);
  ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Resource error");
  EXPECT_EQ(desktop::MessageBoxes()[0].text, kResourceErrorText);
  EXPECT_TRUE(desktop::MessageBoxes()[0].flags & MB_ICONERROR);
  EXPECT_EQ(gGuiLoadFailed, 0);
  // The frame stays held and is not built again: the next request answers its size.
  EXPECT_NE(frame(), nullptr);
  const PtRect16 again = instance_->EditorRect();
  EXPECT_EQ(again.bottom, kProbeHeight);
  EXPECT_EQ(again.right, kProbeWidth);
  EXPECT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_EQ(Count("knob open"), 0);

  // The library's own view gets nothing either.
  auto other = MakeInstance(*type_);
  EXPECT_EQ(Shell(*other).CreateEditor(), nullptr);
  EXPECT_EQ(desktop::MessageBoxes().size(), 2u);
  EXPECT_EQ(gGuiLoadFailed, 0);
  EXPECT_FALSE(Shell(*other).GetEditorFrame()->IsOpened());
}

TEST_F(RtasEditorTest, TheLibrarysViewOpensTheFrameWithoutAWindow) {
  std::unique_ptr<CDialogView> view(shell().CreateEditor());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetProcess(), &instance_->Process());
  ASSERT_NE(frame(), nullptr);
  CwFrame* held = frame();
  EXPECT_TRUE(held->IsOpened());
  EXPECT_EQ(held->GetWindow(), nullptr);
  EXPECT_EQ(held->GetParamIFace(), params());
  EXPECT_TRUE(Logged("knob refresh"));
  // A second view reuses the frame.
  std::unique_ptr<CDialogView> second(shell().CreateEditor());
  EXPECT_EQ(frame(), held);
  EXPECT_EQ(Count("frame openframe"), 1);
  // A window handed over afterwards gets a child window, but the library's view keeps showing
  // the frame.
  const PtWindowRef ref = instance_->OpenPlugInWindow(kProbeWidth, kProbeHeight);
  shell().SetEditorWindow(ref);
  ASSERT_NE(shell().GetWindowUI(), nullptr);
  EXPECT_FALSE(IsWindowVisible(shell().GetWindowUI()->GetChildWindow()));
  EXPECT_EQ(held->GetWindow(), nullptr);
  instance_->CloseEditor();
  EXPECT_EQ(frame(), nullptr);
  EXPECT_TRUE(Logged("knob gone"));
}

TEST_F(RtasEditorTest, AHostMouseDownReachesTheViewUnderItsPoint) {
  ASSERT_TRUE(instance_->OpenEditor());
  struct Case {
    int h, v;
    const char* target;  // the view the frame found
    const char* down;    // what the view received, or null for nothing
  } cases[] = {
      {250, 150, "lamp", "lamp down 50,30"},   {35, 155, "label", "label down 5,5"},
      {25, 210, "strip", "strip down 5,70"},   {379, 219, "lamp", "lamp down 179,99"},
      {5, 5, "frame", "frame down 5,5"},       {-5, 30, "-", nullptr},
      {401, 30, "-", nullptr},                 {30, 241, "-", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
    RtasProbeLog().Clear();
    EXPECT_EQ(instance_->EditorMouseDown(c.h, c.v), kPtNoErr);
    EXPECT_TRUE(Logged(std::string("frame downview ") + c.target));
    if (c.down) {
      EXPECT_TRUE(Logged(c.down));
    } else {
      EXPECT_EQ(RtasProbeLog().calls.size(), 1u);
    }
  }
}

// The editor window's messages: what reaches the frame, and what the window answers.
TEST_F(RtasEditorTest, TheWindowTurnsItsMessagesIntoEventsForTheFrame) {
  ASSERT_TRUE(instance_->OpenEditor());
  HWND editor = Editor();
  const LPARAM lamp = MAKELPARAM(250, 150);
  const LPARAM background = MAKELPARAM(5, 5);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    const char* logged;  // a line the probes logged, or null for nothing at all
  } cases[] = {
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON, lamp, 1, "lamp down 50,30"},
      {"left down, right held", WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, lamp, 0, nullptr},
      {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, lamp, 1, "lamp down 50,30"},
      {"left up", WM_LBUTTONUP, 0, lamp, 1, "lamp up 50,30"},
      {"left up, right held", WM_LBUTTONUP, MK_RBUTTON, lamp, 0, nullptr},
      {"right down", WM_RBUTTONDOWN, MK_RBUTTON, lamp, 1, "lamp down 50,30"},
      {"right down, left held", WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, lamp, 0, nullptr},
      {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, lamp, 1, "lamp down 50,30"},
      {"right up", WM_RBUTTONUP, 0, lamp, 1, "lamp up 50,30"},
      {"down on the frame", WM_LBUTTONDOWN, MK_LBUTTON, background, 0, "frame down 5,5"},
      {"move", WM_MOUSEMOVE, 0, lamp, 0, "lamp move 50,30"},
      {"focus in", WM_SETFOCUS, 0, 0, 0, "lamp notify 11 arg 0"},
      {"focus out", WM_KILLFOCUS, 0, 0, 0, "lamp notify 12 arg 0"},
      {"edit focus in", WM_COMMAND, MAKEWPARAM(7, EN_SETFOCUS), 0x99, 0, "lamp notify 11 arg 0"},
      {"edit focus out", WM_COMMAND, MAKEWPARAM(7, EN_KILLFOCUS), 0x99, 0, "lamp notify 12 arg 0"},
      {"edit colour", WM_CTLCOLOREDIT, 0x55, 0x99, 0, "lamp notify 10 arg 0"},
      {"other command", WM_COMMAND, MAKEWPARAM(7, 0x300), 0x99, 0, nullptr},
      {"mapped key", WM_KEYDOWN, VK_LEFT, 0, 0, nullptr},
      {"unmapped key", WM_KEYDOWN, 'A', 0, 0, nullptr},
      {"character", WM_CHAR, 'a', 0, 0, nullptr},
      {"backspace character", WM_CHAR, 8, 0, 0, nullptr},
      {"activate", WM_ACTIVATE, 1, 0, 0, nullptr},
      {"timer", WM_TIMER, 1, 0, 0, nullptr},
      {"erase", WM_ERASEBKGND, 0, 0, 1, nullptr},
      // Everything else is the system's, with the system's answer.
      {"hit test", WM_NCHITTEST, 0, 0, HTCLIENT, nullptr},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"), TRUE, nullptr},
      {"text length", WM_GETTEXTLENGTH, 0, 0, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RtasProbeLog().Clear();
    EXPECT_EQ(SendMessageA(editor, c.message, c.wParam, c.lParam), c.result);
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    } else {
      EXPECT_TRUE(RtasProbeLog().calls.empty());
    }
  }
  // A double click carries its flag to the frame.
  SendMessageA(editor, WM_LBUTTONDBLCLK, MK_LBUTTON, lamp);
  EXPECT_EQ(frame()->IsDoubleClick(), 1);
  SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, lamp);
  EXPECT_EQ(frame()->IsDoubleClick(), 0);

  // Keys and characters go to the view with the keyboard focus; the characters of
  // Backspace, Tab and Enter come only from their key-down.
  SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(210, 50));
  ASSERT_EQ(frame()->GetKeyFocus(), Probe("entry"));
  RtasProbeLog().Clear();
  EXPECT_EQ(SendMessageA(editor, WM_CHAR, '7', 0), 0);
  EXPECT_EQ(SendMessageA(editor, WM_CHAR, '1', 0), 0);
  EXPECT_EQ(SendMessageA(editor, WM_KEYDOWN, VK_BACK, 0), 0);
  EXPECT_EQ(SendMessageA(editor, WM_CHAR, 8, 0), 0);
  EXPECT_EQ(RtasProbeLog().calls, (std::vector<std::string>{"entry key 55", "entry key 49", "entry key 256"}));
  EXPECT_EQ(static_cast<ProbeEntry*>(Probe("entry"))->text(), "7");

  // A paint request paints the frame.
  const int drawn = Probe("lamp")->draws;
  InvalidateRect(editor, nullptr, FALSE);
  EXPECT_EQ(SendMessageA(editor, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(Probe("lamp")->draws, drawn + 1);
}

TEST_F(RtasEditorTest, TheKeyMapTurnsHostKeysIntoEditorKeys) {
  for (int c = 0; c < 128; ++c) {
    int expected = 0;
    switch (c) {
      case 3:
      case 13:
        expected = CwKeyEnter;
        break;
      case 8:
        expected = CwKeyBackspace;
        break;
      case 9:
        expected = CwKeyTab;
        break;
      case 27:
        expected = CwKeyEscape;
        break;
      case 28:
        expected = CwKeyLeft;
        break;
      case 29:
        expected = CwKeyRight;
        break;
      case 30:
        expected = CwKeyUp;
        break;
      case 31:
        expected = CwKeyDown;
        break;
      case 127:
        expected = CwKeyDelete;
        break;
    }
    EXPECT_EQ(gRtasKeyMap[c], expected) << c;
  }
  EXPECT_EQ(RtasEditorKey(30), CwKeyUp);
  EXPECT_EQ(RtasEditorKey(65), 65);
  EXPECT_EQ(RtasEditorKey(200), 200);
  EXPECT_EQ(RtasEditorKey(127), CwKeyDelete);
}

TEST_F(RtasEditorTest, AKeyIsNotTakenWhenTheFocusedViewIgnoresIt) {
  // No editor: the host keeps every key.
  EXPECT_FALSE(instance_->EditorKeyDown('5'));
  ASSERT_TRUE(instance_->OpenEditor());
  // Into the text entry.
  instance_->EditorMouseDown(210, 50);
  ASSERT_EQ(frame()->GetKeyFocus(), Probe("entry"));
  struct Case {
    unsigned char character;
    bool taken;
    const char* logged;  // what the entry logged, or null
  } cases[] = {
      {'5', true, "entry key 53"}, {'x', false, nullptr},     {30, false, nullptr},
      {200, false, nullptr},       {8, true, "entry key 256"}, {'-', true, "entry key 45"},
      {'6', true, "entry key 54"}, {' ', false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    RtasProbeLog().Clear();
    EXPECT_EQ(instance_->EditorKeyDown(c.character), c.taken);
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
  }
  EXPECT_EQ(static_cast<ProbeEntry*>(Probe("entry"))->text(), "-6");
  // Enter (13, and the keypad's 3) commits the text and lets go of the focus.
  EXPECT_TRUE(instance_->EditorKeyDown(3));
  EXPECT_EQ(frame()->GetKeyFocus(), nullptr);
  EXPECT_EQ(params()->GetValue(kProbeEntryParam), -6.0f);
  // Without a focus view the frame takes every key.
  EXPECT_TRUE(instance_->EditorKeyDown('x'));
}

TEST_F(RtasEditorTest, TheControlAtAPointIsItsParametersHostControl) {
  EXPECT_EQ(instance_->ControlAtPoint(50, 70), 0);  // no editor yet
  ASSERT_TRUE(instance_->OpenEditor());
  struct Case {
    int h, v, control;
  } cases[] = {
      {50, 70, kKnobControl},
      {20, 40, kKnobControl},
      {130, 50, kSwitchControl},
      {35, 155, kProbeStripParam + 2},  // an unbound view inside a bound container
      {170, 210, kProbeStripParam + 2},
      {250, 150, 0},  // unbound
      {5, 5, 0},      // the frame
      {-10, -10, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(instance_->ControlAtPoint(c.h, c.v), c.control) << c.h << "," << c.v;
}

TEST_F(RtasEditorTest, IdleNotifiesTheEditorAtMostEvery75Milliseconds) {
  instance_->Idle(1000);
  ASSERT_TRUE(instance_->OpenEditor());
  RtasProbeLog().Clear();
  instance_->Idle(0);
  EXPECT_EQ(Count("lamp notify 4"), 1);
  instance_->Idle(74);
  EXPECT_EQ(Count("lamp notify 4"), 1);
  instance_->Idle(1);
  EXPECT_EQ(Count("lamp notify 4"), 2);
  instance_->Idle(75);
  EXPECT_EQ(Count("lamp notify 4"), 3);
  // Across the wrap of the clock at 2^32 ms.
  desktop::SetTickCount(0xFFFFFFF0u);
  instance_->Idle(0);
  EXPECT_EQ(Count("lamp notify 4"), 4);
  instance_->Idle(74);
  EXPECT_EQ(Count("lamp notify 4"), 4);
  instance_->Idle(1);
  EXPECT_EQ(Count("lamp notify 4"), 5);
  // None while the editor is closed.
  instance_->CloseEditor();
  RtasProbeLog().Clear();
  instance_->Idle(500);
  EXPECT_EQ(Count("lamp notify 4"), 0);
}

TEST_F(RtasEditorTest, IdleAndDrawingPaintTheEditor) {
  ASSERT_TRUE(instance_->OpenEditor());
  // Showing the window asks for an erase, which the window answers with a paint of its own.
  desktop::PumpMessages();
  ProbeView* lamp = Probe("lamp");
  const int drawn = lamp->draws;
  // An invalidated view waits for the window's own paint...
  lamp->Invalidate();
  instance_->Idle();
  EXPECT_EQ(lamp->draws, drawn);
  // ...unless it also marked itself dirty: then the idle call paints at once.
  lamp->SetDirty(1);
  ASSERT_TRUE(frame()->HasDirtyChildren());
  instance_->Idle();
  EXPECT_EQ(lamp->draws, drawn + 1);
  EXPECT_FALSE(frame()->HasDirtyChildren());
  // The host's drawing call repaints the whole editor.
  const int knobDrawn = Probe("knob")->draws;
  instance_->DrawEditor();
  EXPECT_GT(Probe("knob")->draws, knobDrawn);
}

// A drag on the knob as a person makes it: one touch, the values on the way (each written to
// the host control and set on the effect), one release; the preset manager holds the final
// value, and the whole drag is one undo step.
TEST_F(RtasEditorTest, AKnobDragIsOneTouchOfItsControl) {
  ASSERT_TRUE(instance_->OpenEditor());
  instance_->ClearGestures();
  const float min = Min(kProbeKnobParam);
  const float max = Max(kProbeKnobParam);
  const float mid = min + (max - min) * 0.5f;
  const POINT press = At(32, 60);  // knob (12, 20)
  desktop::MouseDown(desktop::MouseButton::Left, press.x, press.y);
  EXPECT_EQ(GetCapture(), Editor());
  EXPECT_TRUE(guiHost()->IsGestureOpen());
  const POINT top = At(32, 40);
  desktop::MouseMove(top.x, top.y);
  EXPECT_EQ(params()->GetValue(kProbeKnobParam), max);
  const POINT middle = At(32, 72);
  desktop::MouseMove(middle.x, middle.y);
  const POINT below = At(32, 400);  // far below the editor: still the knob's
  desktop::MouseMove(below.x, below.y);
  desktop::MouseUp(desktop::MouseButton::Left, below.x, below.y);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(guiHost()->IsGestureOpen());

  const std::vector<Gesture> expected = {
      {Gesture::kTouch, kKnobControl, 0},
      {Gesture::kWrite, kKnobControl, UnitsToControlValue(max, min, max)},
      {Gesture::kWrite, kKnobControl, UnitsToControlValue(mid, min, max)},
      {Gesture::kWrite, kKnobControl, UnitsToControlValue(min, min, max)},
      {Gesture::kRelease, kKnobControl, 0},
  };
  EXPECT_EQ(instance_->Gestures(), expected);
  EXPECT_EQ(shell().GetControlValue(kKnobControl), INT_MIN);
  EXPECT_EQ(params()->GetValue(kProbeKnobParam), min);
  EXPECT_EQ(presets()->GetValue(kProbeKnobParam), min);
  // One undo step takes the whole drag back.
  presets()->Undo();
  EXPECT_EQ(params()->GetValue(kProbeKnobParam), Default(kProbeKnobParam));
  EXPECT_EQ(Probe("knob")->GetValue(), Default(kProbeKnobParam));
}

TEST_F(RtasEditorTest, AControlThatIsNotTouchCapableWritesWithoutATouch) {
  ASSERT_TRUE(instance_->OpenEditor());
  instance_->ClearGestures();
  const float before = params()->GetValue(kProbeSwitchParam);
  instance_->EditorMouseDown(130, 50);
  EXPECT_EQ(params()->GetValue(kProbeSwitchParam), 1.0f - before);
  const std::vector<Gesture> expected = {
      {Gesture::kWrite, kSwitchControl, before > 0.0f ? INT_MIN : INT_MAX},
  };
  EXPECT_EQ(instance_->Gestures(), expected);
}

// A click or typed text is no gesture, but still one undo step: the change group is open
// before the host control applies its own value.
TEST_F(RtasEditorTest, AnEditOutsideAGestureIsOneUndoStep) {
  ASSERT_TRUE(instance_->OpenEditor());
  params()->SetValue(kProbeStripParam, 2.5f);
  const float before = params()->GetValue(kProbeSwitchParam);
  instance_->EditorMouseDown(130, 50);
  ASSERT_EQ(params()->GetValue(kProbeSwitchParam), 1.0f - before);
  // Undo takes back the click alone, not the edit before it.
  presets()->Undo();
  EXPECT_EQ(params()->GetValue(kProbeSwitchParam), before);
  EXPECT_EQ(Probe("switch")->GetValue(), before);
  EXPECT_EQ(params()->GetValue(kProbeStripParam), 2.5f);
}

TEST_F(RtasEditorTest, EndEditWithoutAnOpenGestureDoesNothing) {
  ASSERT_TRUE(instance_->OpenEditor());
  instance_->ClearGestures();
  presets()->SetValue(kProbeKnobParam, -7.0f);
  const int index = kProbeKnobParam;
  guiHost()->EndEdit(&index, 1);
  EXPECT_TRUE(instance_->Gestures().empty());
  EXPECT_EQ(presets()->GetValue(kProbeKnobParam), -7.0f);
}

// A second BeginEdit while a gesture is open first ends that gesture over the controls it
// touched, so the host is never left with a touch that is not released.
TEST_F(RtasEditorTest, ANestedBeginEditReleasesWhatTheOpenGestureTouched) {
  ASSERT_TRUE(instance_->OpenEditor());
  instance_->ClearGestures();
  const int first[] = {kProbeKnobParam, kProbeEntryParam};
  const int second[] = {kProbeStripParam};
  guiHost()->BeginEdit(first, 2);
  params()->SetValue(kProbeKnobParam, -20.0f);
  // The preset manager is told a value the effect does not hold; the end of the gesture puts
  // the effect's value back.
  presets()->SetValue(kProbeKnobParam, 5.0f);
  guiHost()->BeginEdit(second, 1);
  EXPECT_EQ(presets()->GetValue(kProbeKnobParam), -20.0f);
  params()->SetValue(kProbeStripParam, 3.0f);
  guiHost()->EndEdit(second, 1);
  EXPECT_FALSE(guiHost()->IsGestureOpen());

  const int knob = kKnobControl;
  const int entry = kProbeEntryParam + 2;
  const int strip = kProbeStripParam + 2;
  const std::vector<Gesture> expected = {
      {Gesture::kTouch, knob, 0},
      {Gesture::kTouch, entry, 0},
      {Gesture::kWrite, knob, shell().GetControlValue(knob)},
      {Gesture::kRelease, knob, 0},
      {Gesture::kRelease, entry, 0},
      {Gesture::kTouch, strip, 0},
      {Gesture::kWrite, strip, shell().GetControlValue(strip)},
      {Gesture::kRelease, strip, 0},
  };
  EXPECT_EQ(instance_->Gestures(), expected);
  // Each gesture was its own undo step, and no change group was left open: the next edit is a
  // step of its own.
  params()->SetValue(kProbeStripParam, 4.0f);
  presets()->Undo();
  EXPECT_EQ(params()->GetValue(kProbeStripParam), 3.0f);
  EXPECT_EQ(params()->GetValue(kProbeKnobParam), -20.0f);
}

TEST_F(RtasEditorTest, AValueOutsideTheRangeSendsTheControlTheRangesEnd) {
  ASSERT_TRUE(instance_->OpenEditor());
  instance_->ClearGestures();
  const float min = Min(kProbeKnobParam);
  const float max = Max(kProbeKnobParam);
  struct Case {
    float value;
    int control;
    float effect;
  } cases[] = {
      {max + 50.0f, INT_MAX, max},
      {min - 50.0f, INT_MIN, min},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    instance_->ClearGestures();
    params()->SetValue(kProbeKnobParam, c.value);
    EXPECT_EQ(shell().GetControlValue(kKnobControl), c.control);
    EXPECT_EQ(instance_->Gestures(), (std::vector<Gesture>{{Gesture::kWrite, kKnobControl, c.control}}));
    // The adapter passed the value on as it came; the effect keeps it within its range.
    EXPECT_EQ(presets()->GetValue(kProbeKnobParam), c.value);
    EXPECT_EQ(params()->GetValue(kProbeKnobParam), c.effect);
  }
  // A value that is not a number changes nothing.
  instance_->ClearGestures();
  params()->SetValue(kProbeKnobParam, std::nanf(""));
  EXPECT_TRUE(instance_->Gestures().empty());
  EXPECT_EQ(params()->GetValue(kProbeKnobParam), min);
}

TEST_F(RtasEditorTest, TheParameterSideReadsTheInstance) {
  ptsim::InstanceOptions options;
  options.sampleRate = 48000;
  auto stereo = MakeInstance(*MakeType(kPtRealTime, 1, 1, NewRtasProbeProcess), options);
  VnRTASParamIFace* p = Shell(*stereo).GetParamIFace();
  EXPECT_EQ(p->GetSampleRate(), 48000.0f);
  EXPECT_EQ(p->GetNumInputs(), 2);
  EXPECT_EQ(p->GetNumOutputs(), 2);
  EXPECT_STREQ(p->GetPlugName(), "Kelvarine 5");
  char program[32] = "old";
  EXPECT_EQ(p->GetProgramName(program), program);
  EXPECT_STREQ(program, "");
  EXPECT_STREQ(Shell(*stereo).GetGuiHostIFace()->GetHostName(), "RTAS");
  EXPECT_EQ(Shell(*stereo).GetGuiHostIFace()->GetTransportState(), 0);
  EXPECT_EQ(p->GetPresetMgr(), Shell(*stereo).GetHost()->GetPresetMgr());
  EXPECT_EQ(p->GetEffect(), Shell(*stereo).GetHost()->GetEffect());
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(p->GetDefaultValue(i), Default(i)) << i;
  char text[16] = "";
  p->SetValueFromText(kKvOutputLevel, "-4.5");
  EXPECT_EQ(p->GetValue(kKvOutputLevel), -4.5f);
  p->GetValueText(kKvOutputLevel, text, sizeof text);
  EXPECT_EQ(std::string(text).substr(0, 4), "-4.5");
}

TEST_F(RtasEditorTest, AFactoryPresetReachesEveryHostControl) {
  ASSERT_TRUE(instance_->OpenEditor());
  instance_->ClearGestures();
  params()->LoadFactoryPreset(1);
  const float* row = gPlugin->desc->factoryPresets[1].values;
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(params()->GetValue(i), row[i]) << i;
  const std::vector<Gesture> gestures = instance_->Gestures();
  ASSERT_EQ(gestures.size(), static_cast<size_t>(kKvParamCount));
  for (int i = 0; i < kKvParamCount; ++i) {
    EXPECT_EQ(gestures[static_cast<size_t>(i)].kind, Gesture::kWrite);
    EXPECT_EQ(gestures[static_cast<size_t>(i)].control, i + 2);
  }
}

TEST_F(RtasEditorTest, AutomationReachesTheEditorOnTheUserInterfaceThread) {
  ASSERT_TRUE(instance_->OpenEditor());
  const float min = Min(kProbeKnobParam);
  const float max = Max(kProbeKnobParam);
  RtasProbeLog().Clear();
  ASSERT_EQ(instance_->Automate(kKnobControl, 0), kPtNoErr);
  EXPECT_TRUE(Logged("knob notify 2 arg " + std::to_string(kProbeKnobParam)));
  EXPECT_EQ(Probe("knob")->GetValue(), static_cast<float>(ControlValueToUnits(0, min, max)));
  // From the host's automation thread: shown at the next idle, not before.
  RtasProbeLog().Clear();
  std::thread automation([&] { instance_->Automate(kKnobControl, INT_MAX); });
  automation.join();
  EXPECT_EQ(Count("knob notify 2"), 0);
  instance_->Idle(0);
  EXPECT_EQ(Count("knob notify 2"), 1);
  EXPECT_EQ(Probe("knob")->GetValue(), max);
}

TEST_F(RtasEditorTest, TwoInstancesWithEditorsOpenEachDriveTheirOwnProcess) {
  auto second = MakeInstance(*type_);
  ASSERT_TRUE(instance_->OpenEditor());
  ASSERT_TRUE(second->OpenEditor());
  HWND editorA = instance_->EditorWindow();
  HWND editorB = second->EditorWindow();
  ASSERT_NE(editorA, editorB);
  EXPECT_EQ(desktop::WindowClassName(editorA), desktop::WindowClassName(editorB));

  // The host's records and the windows' own messages each reach their own instance.
  second->EditorMouseDown(130, 50);
  const float switchA = params()->GetValue(kProbeSwitchParam);
  EXPECT_NE(Shell(*second).GetParamIFace()->GetValue(kProbeSwitchParam), switchA);
  SendMessageA(editorA, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(32, 60));
  SendMessageA(editorA, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(32, 40));
  SendMessageA(editorA, WM_LBUTTONUP, 0, MAKELPARAM(32, 40));
  EXPECT_EQ(params()->GetValue(kProbeKnobParam), Max(kProbeKnobParam));
  EXPECT_EQ(Shell(*second).GetParamIFace()->GetValue(kProbeKnobParam), Default(kProbeKnobParam));
  EXPECT_EQ(instance_->Gestures().front().kind, Gesture::kTouch);
  EXPECT_EQ(second->Gestures().size(), 1u);

  // The class stays while the other editor still has a window of it.
  instance_->CloseEditor();
  EXPECT_TRUE(ClassRegistered());
  EXPECT_TRUE(IsWindow(editorB));
  second->EditorMouseDown(130, 50);
  EXPECT_EQ(Shell(*second).GetParamIFace()->GetValue(kProbeSwitchParam), switchA);
  second->CloseEditor();
  EXPECT_FALSE(ClassRegistered());
}

// A host may delete an instance whose editor is still attached, even in the middle of a drag.
TEST_F(RtasEditorTest, DeletingTheProcessWithItsEditorAttachedLeavesNoWindow) {
  ASSERT_TRUE(instance_->OpenEditor());
  HWND plugInWindow = instance_->PlugInWindow();
  HWND editor = Editor();
  instance_->EditorMouseDown(32, 60);
  ASSERT_EQ(GetCapture(), editor);
  instance_->DeleteProcess();
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_TRUE(desktop::ChildWindows(plugInWindow).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(ClassRegistered());
  EXPECT_TRUE(Logged("knob gone"));
  const std::vector<Gesture> gestures = instance_->Gestures();
  ASSERT_FALSE(gestures.empty());
  EXPECT_EQ(gestures.back(), (Gesture{Gesture::kRelease, kKnobControl, 0}));
}

}  // namespace
