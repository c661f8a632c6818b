/*
 * Shows a frame in a child window of a host window. The window procedure finds the frame through
 * the window's user data, turns each message it can map into a frame event and dispatches it.
 * Anything else goes to default handling. Opening registers the class, attaches the frame before
 * opening it and pumps the first messages. Closing detaches the frame so later messages never
 * reach a deleted one.
 */
#include "bench/BenchEditorWindow.h"

#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwWindowEvents.h"
#include "platform/win32/desktop.h"

namespace {

constexpr const char* kClassName = "KvBenchEditor";

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CwFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // A nonzero answer reports the background as erased, so default erasing does not clear the
  // window before the frame paints.
  if (message == WM_ERASEBKGND) return 1;
  CwEvent event;
  if (frame && CwEventFromWindowMessage(message, wParam, lParam, nullptr, &event)) {
    frame->Dispatch(&event);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND BenchOpenEditorWindow(CwFrame* frame, int width, int height, CwParamIFace* params) {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EditorProc;
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  HWND host = desktop::CreateHostWindow(width, height);
  HWND window =
      CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, host, nullptr, nullptr, nullptr);
  // The frame is attached before Open so messages raised from Open onward already reach it.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
  frame->Open(window, params, nullptr);
  desktop::PumpMessages();
  return window;
}

void BenchCloseEditorWindow(HWND window) {
  // With user data cleared, the procedure's null check sends every later message to default
  // handling.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  UnregisterClassA(kClassName, nullptr);
}

void BenchNotify(CwFrame* frame, int code, std::intptr_t arg) {
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = code;
  event.arg = arg;
  frame->Dispatch(&event);
}
