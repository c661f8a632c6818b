// The VST editor in-process, on a plug-in object whose editor is a bare frame: the window and
// its text-entry child on the window stand-in, the records made of window messages, idle
// ticks, gestures, and the editor's lifetime against the effect's.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPresetMgr.h"
#include "common/util/VnGlobals.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvFactoryPresets.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKelvarinePluginC.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "shells/vst/CsFXShellVST.h"
#include "shells/vst/CsShellVstEdit.h"
#include "shells/vst/VstModule.h"
#include "tests/support/TestDesktop.h"
#include "platform/vst/vst_host.h"

namespace {

// The product with an editor that is a frame and nothing else.
class FramePlugin : public VnKelvarinePluginC {
 public:
  using VnKelvarinePluginC::VnKelvarinePluginC;
  CwFrame* CreateEditor() override { return new CwFrame(); }
};
FramePlugin gFramePlugin{&gKelvarineDesc};

AEffect* MakeInstance(audioMasterCallback host) { return VstCreateInstance(host, &gFramePlugin); }

struct Record {
  CsEditorEvent event;
  std::thread::id thread;
};

// Stands for the frame's event entry: keeps every record, answers `answer` (in y for
// notifications, as the result for the rest).
struct Recorder {
  std::vector<Record> records;
  intptr_t answer = 0;
  static intptr_t Dispatch(CwFrame*, CsEditorEvent* event, void* context) {
    auto* self = static_cast<Recorder*>(context);
    self->records.push_back({*event, std::this_thread::get_id()});
    if (event->type == kCsEventNotify) {
      if (self->answer) event->y = self->answer;
      return 0;
    }
    return self->answer;
  }
  int Count(int type, int codeOrKey = -1) const {
    int n = 0;
    for (const Record& r : records)
      if (r.event.type == type &&
          (codeOrKey < 0 || (type == kCsEventNotify ? r.event.x : r.event.flags) == codeOrKey))
        ++n;
    return n;
  }
};

class VstEditorTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    VstModuleAttach(&gFramePlugin);
    parent_ = desktop::CreateHostWindow(900, 600);
  }
  void TearDown() override {
    instances_.clear();
    EXPECT_EQ(gVstClassUseCount, 0);
    VstModuleDetach();
    gGuiLoadFailed = 0;
    DesktopTest::TearDown();
  }
  // A new instance, resumed, its editor recording into the recorder.
  struct Instance {
    vsthost::Host host;
    CsFXShellVST* fx = nullptr;
    CsShellVstEdit* editor = nullptr;
  };
  Instance& NewInstance() {
    instances_.emplace_back(new Instance);
    Instance& i = *instances_.back();
    AEffect* effect = i.host.Instantiate(&MakeInstance);
    EXPECT_NE(effect, nullptr);
    i.fx = static_cast<CsFXShellVST*>(static_cast<AudioEffect*>(effect->object));
    i.editor = i.fx->GetShellEditor();
    i.editor->SetFrameDispatch(&Recorder::Dispatch, &recorder_);
    i.host.Start(44100.0f, 256);
    return i;
  }
  bool Open(Instance& i) { return i.host.Dispatch(effEditOpen, 0, 0, parent_) == 1; }
  bool ClassRegistered() {
    WNDCLASSEXA wc{};
    return GetClassInfoExA(gModuleInstance, "VornhelmKelvarineWC", &wc) != FALSE;
  }

  HWND parent_ = nullptr;
  Recorder recorder_;
  std::vector<std::unique_ptr<Instance>> instances_;
};

TEST_F(VstEditorTest, OpenMakesTheWindowAndItsHiddenTextEntry) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  HWND window = vst.editor->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), parent_);
  EXPECT_EQ(desktop::WindowClassName(window), "VornhelmKelvarineWC");
  EXPECT_EQ(desktop::WindowText(window), "Vornhelm VST Shell Window");
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 783);
  EXPECT_EQ(client.bottom, 465);
  EXPECT_TRUE(IsWindowVisible(window));
  HWND edit = vst.editor->GetEditWindow();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), window);
  EXPECT_EQ(desktop::WindowClassName(edit), "EDIT");
  EXPECT_EQ(desktop::WindowText(edit), "Vornhelm VST TextEdit Window");
  EXPECT_FALSE(IsWindowVisible(edit));
  // Still an edit control underneath: its text is kept.
  SetWindowTextA(edit, "-3.5");
  EXPECT_EQ(desktop::WindowText(edit), "-3.5");

  CwFrame* frame = vst.editor->GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsOpened());
  EXPECT_EQ(frame->GetWindow(), window);
  EXPECT_EQ(frame->GetParamIFace(), static_cast<CwParamIFace*>(vst.editor));
  EXPECT_EQ(frame->GetGuiHostIFace(), static_cast<CwGuiHostIFace*>(vst.editor));
  EXPECT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyRefreshAll), 1);
  EXPECT_TRUE(vst.fx->getEditor()->isOpen());
  EXPECT_FALSE(vst.editor->IsClosed());

  // Closing keeps the frame for the next open, which gives it a new window.
  vst.host.Dispatch(effEditClose);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_TRUE(vst.editor->IsClosed());
  EXPECT_FALSE(ClassRegistered());
  ASSERT_TRUE(Open(vst));
  EXPECT_EQ(vst.editor->GetFrame(), frame);
  EXPECT_EQ(frame->GetWindow(), vst.editor->GetWindow());
  EXPECT_TRUE(IsWindow(vst.editor->GetWindow()));
  EXPECT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyRefreshAll), 2);
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, EditorsOfTheModuleShareOneWindowClass) {
  Instance& a = NewInstance();
  Instance& b = NewInstance();
  ASSERT_TRUE(Open(a));
  ASSERT_TRUE(Open(b));
  EXPECT_EQ(gVstClassUseCount, 2);
  a.host.Dispatch(effEditClose);
  EXPECT_TRUE(ClassRegistered());
  EXPECT_TRUE(IsWindow(b.editor->GetWindow()));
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
  HWND window = vst.editor->GetWindow();
  vst.host.Close();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
  EXPECT_FALSE(ClassRegistered());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
}

TEST_F(VstEditorTest, IdleTicksComeAtMostEveryHundredMilliseconds) {
  // Also across the clock's wrap at 2^32 ms.
  for (uint32_t start : {5000u, 0xFFFFFF00u}) {
    SCOPED_TRACE(start);
    desktop::SetTickCount(start);
    recorder_.records.clear();
    Instance& vst = NewInstance();
    ASSERT_TRUE(Open(vst));
    for (int step = 0; step < 20; ++step) {
      desktop::AdvanceClock(30);  // fires the window's 100 ms timer on the way
      vst.host.Dispatch(effEditIdle);
      SendMessageA(vst.editor->GetWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    }
    EXPECT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyIdle), 6);
    vst.host.Close();
  }
}

struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
  int type;  // 0: no record
  int flagsOrCode;
  intptr_t x;
  intptr_t y;
};

TEST_F(VstEditorTest, WindowMessagesBecomeEditorRecords) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  HWND window = vst.editor->GetWindow();
  HWND edit = vst.editor->GetEditWindow();
  recorder_.answer = 7;
  const LPARAM negative = MAKELPARAM(-4, -9);
  const MessageCase cases[] = {
      {"move", WM_MOUSEMOVE, 0, negative, 0, kCsEventMouseMove, 0, -4, -9},
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), 7, kCsEventMouseDown, 0, 10, 20},
      {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 20), 7, kCsEventMouseDown, 16, 10, 20},
      {"right down", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4), 7, kCsEventMouseDown, 0, 3, 4},
      {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(3, 4), 7, kCsEventMouseDown, 16, 3, 4},
      {"left up", WM_LBUTTONUP, 0, MAKELPARAM(11, 21), 7, kCsEventMouseUp, 0, 11, 21},
      {"right up", WM_RBUTTONUP, 0, MAKELPARAM(11, 21), 7, kCsEventMouseUp, 0, 11, 21},
      {"right while left held", WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0, 0, 0, 0, 0, 0},
      {"left up while right held", WM_LBUTTONUP, MK_RBUTTON, 0, 0, 0, 0, 0, 0},
      {"tab key", WM_KEYDOWN, VK_TAB, 0, 0, kCsEventKeyDown, kCsKeyTab, 0, 0},
      {"escape key", WM_KEYDOWN, VK_ESCAPE, 0, 0, kCsEventKeyDown, kCsKeyEscape, 0, 0},
      {"backspace key", WM_KEYDOWN, VK_BACK, 0, 0, kCsEventKeyDown, kCsKeyBackspace, 0, 0},
      {"delete key", WM_KEYDOWN, VK_DELETE, 0, 0, kCsEventKeyDown, kCsKeyDelete, 0, 0},
      {"enter key", WM_KEYDOWN, VK_RETURN, 0, 0, kCsEventKeyDown, kCsKeyEnter, 0, 0},
      {"left key", WM_KEYDOWN, VK_LEFT, 0, 0, kCsEventKeyDown, kCsKeyLeft, 0, 0},
      {"right key", WM_KEYDOWN, VK_RIGHT, 0, 0, kCsEventKeyDown, kCsKeyRight, 0, 0},
      {"up key", WM_KEYDOWN, VK_UP, 0, 0, kCsEventKeyDown, kCsKeyUp, 0, 0},
      {"down key", WM_KEYDOWN, VK_DOWN, 0, 0, kCsEventKeyDown, kCsKeyDown, 0, 0},
      {"F1 key", WM_KEYDOWN, VK_F1, 0, 1, 0, 0, 0, 0},
      {"character", WM_CHAR, 'k', 0, 0, kCsEventKeyDown, 'k', 0, 0},
      {"tab character", WM_CHAR, 9, 0, 1, 0, 0, 0, 0},
      {"enter character", WM_CHAR, 13, 0, 1, 0, 0, 0, 0},
      {"backspace character", WM_CHAR, 8, 0, 1, 0, 0, 0, 0},
      {"erase", WM_ERASEBKGND, 0, 0, 1, 0, 0, 0, 0},
      {"paint", WM_PAINT, 0, 0, 0, kCsEventPaint, 0, 0, 0},
      {"focus in", WM_SETFOCUS, 0, 0, 0, kCsEventNotify, kCsNotifyFocusIn, kCsNotifyFocusIn, 0},
      {"focus out", WM_KILLFOCUS, 0, 0, 0, kCsEventNotify, kCsNotifyFocusOut, kCsNotifyFocusOut, 0},
      {"focus to the text entry", WM_KILLFOCUS, reinterpret_cast<WPARAM>(edit), 0, 0, 0, 0, 0, 0},
      {"timer", WM_TIMER, 1, 0, 0, 0, 0, 0, 0},
      {"activate", WM_ACTIVATE, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.records.clear();
    EXPECT_EQ(SendMessageA(window, c.message, c.wParam, c.lParam), c.result);
    if (!c.type) {
      EXPECT_TRUE(recorder_.records.empty());
      continue;
    }
    ASSERT_EQ(recorder_.records.size(), 1u);
    const CsEditorEvent& e = recorder_.records[0].event;
    EXPECT_EQ(e.type, c.type);
    if (c.type == kCsEventNotify) {
      EXPECT_EQ(e.x, c.flagsOrCode);
      EXPECT_EQ(e.sender, 0);
    } else {
      EXPECT_EQ(e.flags, c.flagsOrCode);
      EXPECT_EQ(e.x, c.x);
      EXPECT_EQ(e.y, c.y);
    }
    EXPECT_EQ(e.aux, 0);
    EXPECT_EQ(e.reserved1, 0);
  }

  // Notifications from the text entry carry its handle; their answer comes back.
  recorder_.records.clear();
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(0, EN_SETFOCUS), reinterpret_cast<LPARAM>(edit)), 7);
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(0, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit)), 7);
  HDC dc = reinterpret_cast<HDC>(0x1234);
  EXPECT_EQ(SendMessageA(window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)), 7);
  ASSERT_EQ(recorder_.records.size(), 3u);
  EXPECT_EQ(recorder_.records[0].event.x, kCsNotifyFocusIn);
  EXPECT_EQ(recorder_.records[1].event.x, kCsNotifyFocusOut);
  EXPECT_EQ(recorder_.records[2].event.x, kCsNotifyEditColor);
  for (const Record& r : recorder_.records) EXPECT_EQ(r.event.sender, reinterpret_cast<intptr_t>(edit));
  EXPECT_EQ(recorder_.records[2].event.reserved1, reinterpret_cast<intptr_t>(dc));
  recorder_.records.clear();
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  EXPECT_TRUE(recorder_.records.empty());
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, ThePersonsMouseAndKeysReachTheEditor) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  HWND window = vst.editor->GetWindow();
  recorder_.records.clear();
  POINT p = desktop::ScreenPoint(window, 40, 50);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  desktop::MouseDown(desktop::MouseButton::Right, p.x, p.y);  // ignored while left is held
  desktop::MouseUp(desktop::MouseButton::Right, p.x, p.y);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);
  EXPECT_EQ(recorder_.Count(kCsEventMouseDown), 1);
  EXPECT_EQ(recorder_.Count(kCsEventMouseUp), 1);

  // With the keyboard captured, the hidden text entry takes the keys: Tab as the Tab key, its
  // character swallowed; letters as characters.
  vst.editor->CaptureKeyboard();
  EXPECT_EQ(GetFocus(), vst.editor->GetEditWindow());
  EXPECT_EQ(SendMessageA(vst.editor->GetEditWindow(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  recorder_.records.clear();
  desktop::PressKey(VK_TAB);
  desktop::TypeText("a");
  ASSERT_EQ(recorder_.Count(kCsEventKeyDown), 2);
  EXPECT_EQ(recorder_.Count(kCsEventKeyDown, kCsKeyTab), 1);
  EXPECT_EQ(recorder_.Count(kCsEventKeyDown, 'a'), 1);
  EXPECT_EQ(desktop::WindowText(vst.editor->GetEditWindow()), "Vornhelm VST TextEdit Window");
  recorder_.records.clear();
  vst.editor->ReleaseKeyboard();
  EXPECT_EQ(GetFocus(), window);
  // The text entry lost the focus: its own notice, then its parent's edit notification.
  ASSERT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyFocusOut), 2);
  EXPECT_EQ(recorder_.records[0].event.sender, 0);
  EXPECT_EQ(recorder_.records[1].event.sender, reinterpret_cast<intptr_t>(vst.editor->GetEditWindow()));
  vst.editor->CaptureMouse();
  EXPECT_EQ(GetCapture(), window);
  vst.editor->ReleaseMouse();
  EXPECT_EQ(GetCapture(), nullptr);
  vst.host.Dispatch(effEditClose);
}

TEST_F(VstEditorTest, ADragIsOneGestureForTheHost) {
  Instance& vst = NewInstance();
  ASSERT_TRUE(Open(vst));
  const int indices[] = {3, 5};
  vst.editor->BeginEdit(indices, 2);
  vst.editor->SetNormalized(3, 0.25f);
  vst.editor->SetNormalized(5, 0.75f);
  vst.editor->EndEdit(indices, 2);
  // Outside a gesture each set is a gesture of its own.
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

TEST_F(VstEditorTest, HostChangesReachTheFrameOnlyWhileOpenAndOnlyOnItsThread) {
  Instance& vst = NewInstance();
  vst.host.SetParameter(12, 0.5f);
  EXPECT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyParamChanged), 0);  // closed: no frame yet
  ASSERT_TRUE(Open(vst));
  recorder_.records.clear();
  vst.host.SetParameter(12, 0.25f);
  ASSERT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyParamChanged), 1);
  EXPECT_EQ(recorder_.records[0].event.y, 12);

  // From another thread: nothing reaches the frame there; the next idle brings it, on the
  // user-interface thread.
  recorder_.records.clear();
  std::thread automation([&] { vst.host.SetParameter(13, 0.75f); });
  automation.join();
  EXPECT_TRUE(recorder_.records.empty());
  EXPECT_FLOAT_EQ(vst.host.GetParameter(13), 0.75f);
  vst.host.Dispatch(effEditIdle);
  ASSERT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyParamChanged), 1);
  EXPECT_EQ(recorder_.records[0].event.y, 13);
  EXPECT_EQ(recorder_.records[0].thread, std::this_thread::get_id());
  // ...and with it the preset record.
  float units = 0.0f;
  vst.fx->GetHost()->NormalizedToValue(13, 0.75f, &units);
  EXPECT_FLOAT_EQ(vst.fx->GetHost()->GetPresetMgr()->GetValue(13), units);

  vst.host.Dispatch(effEditClose);
  recorder_.records.clear();
  vst.host.SetParameter(12, 0.125f);
  EXPECT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyParamChanged), 0);
  ASSERT_TRUE(Open(vst));
  EXPECT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyRefreshAll), 1);

  // A program change tells the frame to match the preset name again.
  recorder_.records.clear();
  vst.host.Dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(recorder_.Count(kCsEventNotify, kCsNotifyPresetChanged), 1);
  vst.host.Dispatch(effEditClose);
}

}  // namespace
