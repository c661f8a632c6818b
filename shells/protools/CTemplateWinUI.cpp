#include "shells/protools/CTemplateWinUI.h"

#include <new>

#include "common/VnPluginC.h"
#include "common/util/VnGlobals.h"
#include "gui/CwFrame.h"
#include "gui/CwWindowEvents.h"
#include "platform/win32/win32.h"
#include "shells/protools/ITemplateProcess.h"

namespace {

ITemplateWinUI* WindowObjectOf(HWND window) {
  return reinterpret_cast<ITemplateWinUI*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace

CTemplateWinUI::~CTemplateWinUI() {
  // A window object deleted without Destroy still leaves no window behind.
  if (child_ && IsWindow(child_)) DestroyWindow(child_);
  child_ = nullptr;
  parent_ = nullptr;
  process_ = nullptr;
  // Fails while an editor of another instance still has a window of the class; that one
  // unregisters it when it goes.
  if (windowClass_.lpszClassName) UnregisterClassA(windowClass_.lpszClassName, gModuleInstance);
}

POINT CTemplateWinUI::ChildPosition(const RECT& client, int left, int width, int height) {
  const int clientWidth = client.right - client.left;
  const int clientHeight = client.bottom - client.top;
  POINT at{0, 0};
  at.x = width == clientWidth ? left : (clientWidth - width) / 2;
  at.y = client.top + clientHeight - height;
  if (clientHeight - height > kRoomForHostControls) at.y -= kLiftAboveHostControls;
  return at;
}

bool CTemplateWinUI::CreateChild(HWND parent, ITemplateProcess* process, int left, int top, int right, int bottom) {
  if (!parent || !process) return false;
  parent_ = parent;
  process_ = process;

  windowClass_ = WNDCLASSEXA{};
  windowClass_.cbSize = sizeof windowClass_;
  windowClass_.style = CS_DBLCLKS;
  windowClass_.lpfnWndProc = RtasEditorWndProc;
  windowClass_.hInstance = gModuleInstance;
  windowClass_.lpszClassName = gPlugin->GetWindowClassName();
  classAtom_ = RegisterClassExA(&windowClass_);
  if (!classAtom_) {
    const DWORD error = GetLastError();
    // Another instance's editor registered it: every editor of the module shares the class.
    if (error != ERROR_CLASS_ALREADY_EXISTS) {
      windowClass_ = WNDCLASSEXA{};
      parent_ = nullptr;
      process_ = nullptr;
      throw error;
    }
  }

  const int width = right - left;
  const int height = bottom - top;
  RECT client{0, 0, 0, 0};
  GetClientRect(parent, &client);
  const POINT at = ChildPosition(client, left, width, height);
  child_ = CreateWindowExA(0, windowClass_.lpszClassName, "", WS_CHILD, at.x, at.y, width, height, parent, nullptr,
                           gModuleInstance, static_cast<ITemplateWinUI*>(this));
  if (!child_) {
    const DWORD error = GetLastError();
    parent_ = nullptr;
    process_ = nullptr;
    throw error;
  }
  return true;
}

bool CTemplateWinUI::Show() {
  if (!parent_) return false;
  ShowWindow(child_, SW_SHOWNORMAL);
  InvalidateRect(child_, nullptr, FALSE);
  UpdateWindow(child_);
  return true;
}

bool CTemplateWinUI::Destroy() {
  const bool destroyed = child_ && DestroyWindow(child_);
  child_ = nullptr;
  return destroyed;
}

CwFrame* CTemplateWinUI::GetFrame() { return process_ ? process_->GetEditorFrame() : nullptr; }

ITemplateWinUI* NewTemplateWinUI() { return new (std::nothrow) CTemplateWinUI(); }

LRESULT CALLBACK RtasEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create ? create->lpCreateParams : nullptr));
    return 0;
  }
  ITemplateWinUI* ui = WindowObjectOf(window);
  CwFrame* frame = ui ? ui->GetFrame() : nullptr;
  CwEvent event;
  const bool made = CwEventFromWindowMessage(message, wParam, lParam, ui ? ui->GetTextChild() : nullptr, &event) != 0;
  switch (message) {
    case WM_ACTIVATE:
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEMOVE:
      if (made && frame) frame->Dispatch(&event);
      return 0;
    case WM_PAINT: {
      // A paint that the frame does not make on this window is done with all the same, or the
      // system would ask again at once.
      const bool painted = made && frame && frame->GetWindow() == window && frame->Dispatch(&event);
      if (!painted) ValidateRect(window, nullptr);
      return 0;
    }
    case WM_ERASEBKGND:
      // The frame paints every pixel: no erase, which would flicker.
      InvalidateRect(window, nullptr, FALSE);
      return 1;
    case WM_KEYDOWN:
    case WM_CHAR:
      // Keys the editor has no code for, and the characters of Backspace, Tab and Enter (their
      // key-down gave them), are the system's.
      if (!made) return DefWindowProcA(window, message, wParam, lParam);
      if (frame) frame->Dispatch(&event);
      return 0;
    case WM_COMMAND:
      if (!made) return DefWindowProcA(window, message, wParam, lParam);
      if (frame) frame->Dispatch(&event);
      return static_cast<LRESULT>(event.arg);
    case WM_TIMER:
      UpdateWindow(window);
      return 0;
    case WM_CTLCOLOREDIT:
      if (frame) frame->Dispatch(&event);
      return static_cast<LRESULT>(event.arg);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
      // One button at a time: the other one's press or release while one is held gives none.
      return made && frame ? frame->Dispatch(&event) : 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
