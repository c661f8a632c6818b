// Opens any editor frame the way a host shell does, so a test can use the editor as a person
// at the screen would. The frame goes into a child window of a host window on the window
// stand-in, with a parameter store of the product's 103 parameters (their ranges, starting at
// the defaults) and a host interface, both logging every call into one CallLog. A window
// procedure turns the window's messages into CwEvent records exactly as the shells do
// (CwEventFromWindowMessage), so mouse, keyboard, focus, capture, timers and painting all go
// through the stand-in's message path.
//
// Coordinates are the editor window's client coordinates (the frame's absolute rects); they
// may lie outside the editor, where a press reaches the editor only while it holds the mouse
// capture. Use it inside a DesktopTest (a fresh desktop per test).
//
//   auto* frame = new CwFrame(&rect);        // build the tree before the host opens it
//   frame->AddChild(knob);
//   EditorTestHost host(frame);              // owns the frame from here on
//   host.Drag(20, 50, 20, 0);                // press, move, release
//   EXPECT_EQ(host.log().Count("BeginEdit"), 1);
//   host.SavePng("/tmp/editor.png");
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "gui/CwEvent.h"
#include "platform/win32/desktop.h"
#include "tests/support/CallLog.h"
#include "tests/support/RecordingGuiHost.h"
#include "tests/support/RecordingParamIFace.h"

class CwFrame;
class CwParamIFace;
class EditorTestHost;

// How the simulated shell answers a value the editor sets: not at all, at once with a
// CwNotifyParamChanged (sender null) for that parameter, or with that notification queued
// until the next idle tick (as a host that reports changes on its user-interface thread).
enum class ParamEcho { None, Immediate, AtIdle };

// The store the frame gets as its CwParamIFace: RecordingParamIFace with the echo.
class EditorTestParams : public RecordingParamIFace {
 public:
  EditorTestParams(CallLog* log, EditorTestHost* host) : RecordingParamIFace(log), host_(host) {}
  void SetValue(int index, float value) override;
  void SetNormalized(int index, float value) override;
  void SetValueFromText(int index, const char* text) override;

 private:
  EditorTestHost* host_;
};

// The frame's CwGuiHostIFace: RecordingGuiHost that also does what a shell does with the
// window: mouse capture on the editor window, the system keyboard focus to it when a view
// takes the focus. Its host name follows
// the host kind ("VST", "DirectX", "RTAS").
class EditorTestGuiHost : public RecordingGuiHost {
 public:
  EditorTestGuiHost(CallLog* log, EditorTestHost* host) : RecordingGuiHost(log), host_(host) {}
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void CaptureKeyboard() override;
  void ReleaseKeyboard() override;
  const char* GetHostName() override;

 private:
  EditorTestHost* host_;
};

class EditorTestHost {
 public:
  struct Options {
    int hostKind = 0;  // gHostKind while the host lives: 0 VST, 5 DirectX, 6 Pro Tools
    ParamEcho echo = ParamEcho::None;
    // false: the window is made but the frame is not opened until Open().
    bool open = true;
    // false: the frame is opened without a host interface (capture falls back to the window).
    bool withGuiHost = true;
    // Where both interfaces log (say, the log the test's views write to, so that one log
    // shows the order across views and interfaces); null: the host's own.
    CallLog* log = nullptr;
    // The frame's parameter interface instead of the host's own store (say, one over a real
    // effect, FxHostParamIFace); not owned, and the echo does not apply to it.
    CwParamIFace* paramIFace = nullptr;
  };

  // Takes ownership of frame. Makes the host window (screen point 100, 80) and the editor
  // window as large as the frame's rect, gives the editor window the keyboard focus and,
  // unless told otherwise, opens the frame.
  explicit EditorTestHost(CwFrame* frame);
  EditorTestHost(CwFrame* frame, Options options);
  // Destroys the editor window, deletes the frame, then the host window; gHostKind returns
  // to what it was.
  ~EditorTestHost();
  EditorTestHost(const EditorTestHost&) = delete;
  EditorTestHost& operator=(const EditorTestHost&) = delete;

  // As a shell opens an editor: CwFrame::Open with both interfaces, CwNotifyRefreshAll, then
  // the window is painted.
  void Open();

  CwFrame* frame() const { return frame_; }
  HWND window() const { return window_; }
  HWND hostWindow() const { return hostWindow_; }
  EditorTestParams& params() { return params_; }
  EditorTestGuiHost& guiHost() { return guiHost_; }
  CallLog& log() { return *logUsed_; }

  // The mouse, in editor client coordinates. The button messages reach the editor window
  // (or the window under the point) as the stand-in's input makes them.
  void Move(int x, int y);
  void Press(int x, int y, desktop::MouseButton button = desktop::MouseButton::Left);
  void Release(int x, int y, desktop::MouseButton button = desktop::MouseButton::Left);
  void Click(int x, int y, desktop::MouseButton button = desktop::MouseButton::Left);
  // Two clicks at one point without the clock moving; the second press has the double-click
  // flag.
  void DoubleClick(int x, int y, desktop::MouseButton button = desktop::MouseButton::Left);
  // Press at (x0, y0), `steps` moves along the straight line ending at (x1, y1), release
  // there.
  void Drag(int x0, int y0, int x1, int y1, int steps = 1,
            desktop::MouseButton button = desktop::MouseButton::Left);
  // The frame's Dispatch result for the last mouse or key event the window procedure
  // dispatched; -1 after a mouse message that dispatched nothing (a button ignored while the
  // other one is held). Key messages that map to nothing leave it unchanged.
  int lastResult() const { return lastResult_; }

  // The keyboard, to the window with the focus (the editor window unless a test moved it).
  // Key: the key goes down and up, with the character TranslateMessage makes of it.
  void Key(int virtualKey);
  void Type(const std::string& text);
  // Holds or lets go of a key (modifiers: VK_SHIFT, VK_CONTROL, VK_MENU) with its messages.
  void Hold(int virtualKey, bool down);

  // One idle tick now: the queued echoes, CwNotifyIdle, then the paint of what it
  // invalidated (as the VST shell's idle).
  void Idle();
  // The clock moves on; the editor window's 100 ms timer gives an idle tick each time it
  // fires, and invalidated areas are painted as the message loop runs.
  void AdvanceClock(uint32_t ms);
  // gHostKind from now on (the guiHost's name follows).
  void SetHostKind(int hostKind);

  // A record straight to the frame, as a shell's own calls make them.
  int Dispatch(const CwEvent& event);
  // A notification record (every other field 0).
  int Notify(int code, intptr_t arg = 0, void* sender = nullptr, intptr_t aux = 0);

  // Paints what is invalidated (UpdateWindow); RepaintAll invalidates the whole window first.
  void Paint();
  void RepaintAll();
  // WM_PAINT messages the editor window has received.
  int paintCount() const { return paintCount_; }
  // What the screen shows at an editor client point, as 0xRRGGBB (0xFFFFFFFF outside).
  uint32_t Pixel(int x, int y) const;
  desktop::WindowImage Capture() const;
  bool SavePng(const std::string& path) const;

 private:
  friend class EditorTestParams;
  friend class EditorTestGuiHost;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Tick();
  void Echo(int index);
  POINT Screen(int x, int y) const;

  Options options_;
  CallLog ownLog_;
  CallLog* logUsed_;
  EditorTestParams params_;
  EditorTestGuiHost guiHost_;
  CwFrame* frame_;
  HWND hostWindow_ = nullptr;
  HWND window_ = nullptr;
  int savedHostKind_ = 0;
  int lastResult_ = -1;
  int paintCount_ = 0;
  uint32_t lastTick_ = 0;
  std::deque<int> pendingEchoes_;
};
