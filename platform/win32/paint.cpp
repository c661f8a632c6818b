// Invalidation and painting: each window keeps an update region; BeginPaint takes it over as
// the paint DC's clip and asks for the background to be erased only when an invalidation
// asked for it.
#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

using namespace win32sim;

namespace {

RECT ClientRectOf(const Window& w) { return RECT{0, 0, ClientWidth(w), ClientHeight(w)}; }

void InvalidateOne(Window& w, const RECT* rect, BOOL erase) {
  RECT area = rect ? RectIntersection(*rect, ClientRectOf(w)) : ClientRectOf(w);
  if (!RectIsEmpty(area)) RegionAddRect(w.update, area);
  if (erase) w.erasePending = true;
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (HWND top : TopLevelWindowsInOrder())
      if (Window* w = LookupWindow(top)) InvalidateOne(*w, nullptr, erase);
    return TRUE;
  }
  Window* w = LookupWindowOrFail(window);
  if (!w) return FALSE;
  InvalidateOne(*w, rect, erase);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return FALSE;
  if (rect)
    RegionSubtractRect(w->update, *rect);
  else
    w->update = Region{};
  if (RegionIsEmpty(w->update)) w->erasePending = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return FALSE;
  if (rect) *rect = RegionBounds(w->update);
  return RegionIsEmpty(w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return FALSE;
  if (!RegionIsEmpty(w->update) && IsShownOnScreen(window)) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  Window* w = LookupWindowOrFail(window);
  if (!w || !paint) return nullptr;
  Region area = std::move(w->update);
  w->update = Region{};
  bool erase = w->erasePending;
  w->erasePending = false;
  HDC dc = CreateWindowDc(window, &area);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = RegionBounds(area);
  // A WM_ERASEBKGND handler may invalidate again; that adds to the next paint without asking
  // for another erase, so erasing never loops.
  if (erase && dc) paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  return ReleaseWindowDc(paint->hdc);
}
