// Messages: synchronous sends, the posted-message queue that the host face pumps, and the
// default window procedure.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Posting is the one window call other threads may make, so the queue has its own lock.
struct PostQueue {
  std::mutex mutex;
  std::deque<PostedMessage> messages;
};

PostQueue& Queue() {
  static PostQueue queue;
  return queue;
}

bool PopPosted(PostedMessage* out) {
  PostQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  if (q.messages.empty()) return false;
  *out = q.messages.front();
  q.messages.pop_front();
  return true;
}

// A procedure that posts a message for every message it receives would keep a pump busy
// forever; one pump delivers at most this many.
constexpr int kMaxMessagesPerPump = 100000;

void CollectInvalid(HWND h, std::vector<HWND>& out) {
  Window* w = LookupWindow(h);
  if (!w || !(w->style & WS_VISIBLE)) return;
  if (!RegionIsEmpty(w->update)) out.push_back(h);
  for (HWND c : w->children) CollectInvalid(c, out);
}

}  // namespace

size_t PendingPostedMessages() {
  PostQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  return q.messages.size();
}

void FireDueTimers();

int PumpPostedAndPaint() {
  int delivered = 0;
  PostedMessage m;
  while (delivered < kMaxMessagesPerPump && PopPosted(&m)) {
    ++delivered;
    // A message for no window, or for one destroyed since, reaches nobody.
    if (m.window && LookupWindow(m.window)) SendMessageA(m.window, m.message, m.wParam, m.lParam);
  }
  FireDueTimers();
  // Parents paint before their children, top-level windows from the top down.
  std::vector<HWND> invalid;
  for (HWND top : TopLevelWindowsInOrder()) CollectInvalid(top, invalid);
  for (HWND h : invalid) {
    Window* w = LookupWindow(h);
    if (!w || RegionIsEmpty(w->update)) continue;
    SendMessageA(h, WM_PAINT, 0, 0);
    ++delivered;
  }
  return delivered;
}

void ResetMessageQueue() {
  PostQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.messages.clear();
}

}  // namespace win32sim

using namespace win32sim;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = LookupWindowOrFail(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !IsLiveWindowHandle(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PostQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.messages.push_back({window, message, wParam, lParam});
  return TRUE;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = LookupWindow(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      COLORREF color;
      if (!SystemBrushColor(w->windowClass->background, &color)) return 0;
      FillDcRect(reinterpret_cast<HDC>(wParam), RECT{0, 0, ClientWidth(*w), ClientHeight(*w)}, color);
      return 1;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETCURSOR: {
      // The parent may choose the cursor first; else the class cursor in the client area.
      if (w->parent && (w->style & WS_CHILD)) {
        HWND parent = w->parent;
        if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        w = LookupWindow(window);
        if (!w) return FALSE;
      }
      if (LOWORD(lParam) == HTCLIENT && w->windowClass->cursor) SetCursor(w->windowClass->cursor);
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_NCHITTEST:
      return HTCLIENT;
    default:
      return 0;
  }
}

namespace desktop {

int PumpMessages() { return PumpPostedAndPaint(); }

size_t PendingMessageCount() { return PendingPostedMessages(); }

}  // namespace desktop
