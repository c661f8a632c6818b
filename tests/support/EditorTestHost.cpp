/*
 * Implements the editor test host. A window class is shared by reference count, and two fakes
 * record each call before acting on the host. The host builds a host window and a child editor
 * window and routes the child's messages to the frame through CwEventFromWindowMessage. Parameter
 * setters reach Echo, which either dispatches CwNotifyParamChanged at once or queues it for Tick.
 * Tick runs from the 100 ms timer or from Idle and drains that queue before CwNotifyIdle.
 */
#include "tests/support/EditorTestHost.h"

#include "common/util/VnGlobals.h"
#include "gui/CwFrame.h"
#include "gui/CwWindowEvents.h"
#include "platform/win32/win32.h"

namespace {

constexpr char kWindowClass[] = "KvEditorTestHost";
constexpr UINT_PTR kTickTimer = 1;
// The idle tick of the VST and DirectX shells: at least this many ms apart.
constexpr uint32_t kTickMs = 100;

// The number of live hosts using the class: the first registers it and the last unregisters it, so
// overlapping hosts share one registration.
int gClassUsers = 0;

void RegisterEditorClass(WNDPROC proc) {
  // Post-increment: only the call that finds the count at 0 registers.
  if (gClassUsers++ > 0) return;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  // COLOR_BTNFACE + 1 is the Win32 way to name a system colour as a class brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
}

void UnregisterEditorClass() {
  if (--gClassUsers == 0) UnregisterClassA(kWindowClass, nullptr);
}

}  // namespace

// --- The interfaces ---

void EditorTestParams::SetValue(int index, float value) {
  // The call is logged first, so the log entry comes before any notification the echo dispatches.
  RecordingParamIFace::SetValue(index, value);
  host_->Echo(index);
}

void EditorTestParams::SetNormalized(int index, float value) {
  RecordingParamIFace::SetNormalized(index, value);
  host_->Echo(index);
}

void EditorTestParams::SetValueFromText(int index, const char* text) {
  RecordingParamIFace::SetValueFromText(index, text);
  host_->Echo(index);
}

void EditorTestGuiHost::CaptureMouse() {
  RecordingGuiHost::CaptureMouse();
  if (host_->window_) SetCapture(host_->window_);
}

void EditorTestGuiHost::ReleaseMouse() {
  RecordingGuiHost::ReleaseMouse();
  // Called whichever window holds the capture.
  ReleaseCapture();
}

void EditorTestGuiHost::CaptureKeyboard() {
  RecordingGuiHost::CaptureKeyboard();
  if (host_->window_) SetFocus(host_->window_);
}

// The keys already go to the editor window, which has no text-entry child to leave.
void EditorTestGuiHost::ReleaseKeyboard() { RecordingGuiHost::ReleaseKeyboard(); }

const char* EditorTestGuiHost::GetHostName() {
  switch (gHostKind) {
    case kHostProTools:
      return "RTAS";
    case kHostDirectX:
      return "DirectX";
    // Any host kind not listed, VST's 0 included, reports "VST".
    default:
      return "VST";
  }
}

// --- The host ---

EditorTestHost::EditorTestHost(CwFrame* frame) : EditorTestHost(frame, Options{}) {}

// The members are built in declaration order, so logUsed_ is settled before params_ and guiHost_
// receive it.
EditorTestHost::EditorTestHost(CwFrame* frame, Options options)
    : options_(options),
      logUsed_(options.log ? options.log : &ownLog_),
      params_(logUsed_, this),
      guiHost_(logUsed_, this),
      frame_(frame) {
  // Saved so that the destructor can put it back.
  savedHostKind_ = gHostKind;
  gHostKind = options_.hostKind;
  RegisterEditorClass(&EditorTestHost::WindowProc);
  CwRect rect{0, 0, 0, 0};
  // Without a frame the rect stays empty, and both windows are zero-sized.
  if (frame_) frame_->GetRect(&rect);
  hostWindow_ = desktop::CreateHostWindow(rect.Width(), rect.Height());
  // this goes in as lpCreateParams; WindowProc stores it on WM_CREATE, before CreateWindowExA
  // returns.
  window_ = CreateWindowExA(0, kWindowClass, "Editor", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rect.Width(),
                            rect.Height(), hostWindow_, nullptr, nullptr, this);
  // This baseline makes the first timer tick wait a full kTickMs.
  lastTick_ = GetTickCount();
  SetFocus(window_);
  if (options_.open) Open();
}

EditorTestHost::~EditorTestHost() {
  // As a shell closes its editor: the window goes first, without reaching the frame again.
  if (window_) {
    // With no host pointer, the messages sent during DestroyWindow go to DefWindowProcA rather
    // than to the frame.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  window_ = nullptr;
  delete frame_;
  frame_ = nullptr;
  if (hostWindow_) DestroyWindow(hostWindow_);
  UnregisterEditorClass();
  gHostKind = savedHostKind_;
}

void EditorTestHost::Open() {
  if (!frame_) return;
  // A borrowed interface bypasses params_, so Echo never runs for its sets.
  CwParamIFace* params = options_.paramIFace ? options_.paramIFace : &params_;
  frame_->Open(window_, params, options_.withGuiHost ? &guiHost_ : nullptr);
  // The refresh goes before the first paint, so views draw from current values.
  Notify(CwNotifyRefreshAll);
  RepaintAll();
}

LRESULT CALLBACK EditorTestHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // Messages before WM_CREATE (such as WM_NCCREATE) find no host pointer and get default
    // handling.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    SetTimer(window, kTickTimer, kTickMs, nullptr);
    return 0;
  }
  auto* host = reinterpret_cast<EditorTestHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!host || !host->frame_) return DefWindowProcA(window, message, wParam, lParam);
  return host->Handle(message, wParam, lParam);
}

// As the VST shell's window procedure answers.
LRESULT EditorTestHost::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      // The unsigned difference survives GetTickCount wrapping. Tick resets lastTick_, so after an
      // Idle 60 ms before the timer fires, that firing is skipped (60 < 100).
      if (static_cast<uint32_t>(GetTickCount() - lastTick_) >= kTickMs) Tick();
      return 0;
    case WM_ERASEBKGND:
      // Nonzero means the background is handled, so nothing is erased under the frame's drawing.
      return 1;
    case WM_PAINT:
      ++paintCount_;
      // The message is counted, then falls through to become a paint event.
      break;
    default:
      break;
  }
  CwEvent event;
  if (!CwEventFromWindowMessage(message, wParam, lParam, nullptr, &event)) {
    // Unmapped keys skip DefWindowProcA and leave lastResult_ unchanged.
    if (message == WM_KEYDOWN || message == WM_CHAR) return 1;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
      lastResult_ = -1;
      return 0;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
  }
  int result = frame_->Dispatch(&event);
  // Notifications and paints leave lastResult_ alone, so it reflects input events only.
  if (event.type != CwEventNotify && event.type != CwEventPaint) lastResult_ = result;
  // For these messages the frame's answer is whatever it left in event.arg, not the dispatch
  // result.
  if (message == WM_COMMAND || message == WM_CTLCOLOREDIT) return static_cast<LRESULT>(event.arg);
  if (event.type == CwEventMouseDown || event.type == CwEventMouseUp) return result;
  return 0;
}

void EditorTestHost::Tick() {
  lastTick_ = GetTickCount();
  if (!frame_) return;
  // The queue drains first in, first out, and fully, before the idle notification.
  while (!pendingEchoes_.empty()) {
    int index = pendingEchoes_.front();
    pendingEchoes_.pop_front();
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyParamChanged;
    event.arg = index;
    frame_->Dispatch(&event);
  }
  Notify(CwNotifyIdle);
}

void EditorTestHost::Echo(int index) {
  // ParamEcho::None neither queues nor dispatches.
  if (options_.echo == ParamEcho::AtIdle) {
    pendingEchoes_.push_back(index);
  } else if (options_.echo == ParamEcho::Immediate && frame_) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyParamChanged;
    event.arg = index;
    frame_->Dispatch(&event);
  }
}

POINT EditorTestHost::Screen(int x, int y) const { return desktop::ScreenPoint(window_, x, y); }

void EditorTestHost::Move(int x, int y) {
  POINT p = Screen(x, y);
  desktop::MouseMove(p.x, p.y);
}

void EditorTestHost::Press(int x, int y, desktop::MouseButton button) {
  POINT p = Screen(x, y);
  desktop::MouseDown(button, p.x, p.y);
}

void EditorTestHost::Release(int x, int y, desktop::MouseButton button) {
  POINT p = Screen(x, y);
  desktop::MouseUp(button, p.x, p.y);
}

void EditorTestHost::Click(int x, int y, desktop::MouseButton button) {
  Press(x, y, button);
  Release(x, y, button);
}

void EditorTestHost::DoubleClick(int x, int y, desktop::MouseButton button) {
  POINT p = Screen(x, y);
  desktop::DoubleClick(button, p.x, p.y);
}

void EditorTestHost::Drag(int x0, int y0, int x1, int y1, int steps, desktop::MouseButton button) {
  // Integer steps: (0,0) to (10,5) in 3 steps moves to (3,1), (6,3), (10,5), so the last move
  // lands exactly on the end point.
  if (steps < 1) steps = 1;
  Press(x0, y0, button);
  for (int i = 1; i <= steps; ++i) Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  Release(x1, y1, button);
}

void EditorTestHost::Key(int virtualKey) { desktop::PressKey(virtualKey); }

void EditorTestHost::Type(const std::string& text) { desktop::TypeText(text); }

void EditorTestHost::Hold(int virtualKey, bool down) {
  if (down)
    desktop::KeyDown(virtualKey);
  else
    desktop::KeyUp(virtualKey);
}

void EditorTestHost::Idle() {
  Tick();
  // Tick first, so the paint covers what the tick invalidated.
  if (window_) UpdateWindow(window_);
}

void EditorTestHost::AdvanceClock(uint32_t ms) { desktop::AdvanceClock(ms); }

// GetHostName reads gHostKind on every call, so the name changes with it.
void EditorTestHost::SetHostKind(int hostKind) { gHostKind = hostKind; }

int EditorTestHost::Dispatch(const CwEvent& event) { return frame_ ? frame_->Dispatch(&event) : 0; }

int EditorTestHost::Notify(int code, intptr_t arg, void* sender, intptr_t aux) {
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = code;
  event.arg = arg;
  event.sender = sender;
  event.aux = aux;
  return Dispatch(event);
}

void EditorTestHost::Paint() {
  if (window_) UpdateWindow(window_);
}

void EditorTestHost::RepaintAll() {
  if (!window_) return;
  // FALSE: no background erase is requested.
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
}

uint32_t EditorTestHost::Pixel(int x, int y) const {
  COLORREF c = desktop::WindowPixel(window_, x, y);
  // A point that yields CLR_INVALID maps to 0xFFFFFFFF, which no 0xRRGGBB value can equal.
  if (c == CLR_INVALID) return 0xFFFFFFFFu;
  // COLORREF holds red in its low byte; this repacks it, so RGB(255,0,0) becomes 0xFF0000.
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

desktop::WindowImage EditorTestHost::Capture() const { return desktop::CaptureWindow(window_); }

bool EditorTestHost::SavePng(const std::string& path) const { return desktop::SaveWindowPng(window_, path); }
