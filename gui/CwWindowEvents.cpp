/*
 * Translates Win32 window messages into CwEvent records. A return of 1 means the event was filled,
 * and 0 means the views get nothing. Navigation keys come from WM_KEYDOWN through a fixed table,
 * and other characters come from WM_CHAR. Mouse presses and releases are dropped while the other
 * button is held, and focus changes become CwNotifyFocusIn or CwNotifyFocusOut notifications.
 */
#include "gui/CwWindowEvents.h"

namespace {

struct KeyMapping {
  int virtualKey;
  CwKeyCode key;
};

constexpr KeyMapping kKeys[] = {
    {VK_BACK, CwKeyBackspace}, {VK_DELETE, CwKeyDelete}, {VK_TAB, CwKeyTab},
    {VK_RETURN, CwKeyEnter},   {VK_LEFT, CwKeyLeft},     {VK_RIGHT, CwKeyRight},
    {VK_UP, CwKeyUp},          {VK_DOWN, CwKeyDown},     {VK_ESCAPE, CwKeyEscape},
};

int Mouse(CwEventType type, int32_t flags, LPARAM lParam, CwEvent* out) {
  out->type = type;
  out->flags = flags;
  // GET_X_LPARAM keeps the sign, so points left of or above the client area come out negative.
  out->x = GET_X_LPARAM(lParam);
  out->y = GET_Y_LPARAM(lParam);
  return 1;
}

int Notify(CwNotifyCode code, void* sender, CwEvent* out) {
  out->type = CwEventNotify;
  out->code = code;
  out->sender = sender;
  return 1;
}

}  // namespace

int CwKeyFromVirtualKey(int virtualKey) {
  for (const KeyMapping& m : kKeys)
    if (m.virtualKey == virtualKey) return m.key;
  // 0 marks a key without a mapping, and the caller then drops the WM_KEYDOWN.
  return 0;
}

int CwEventFromWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, HWND textEntry, CwEvent* out) {
  if (!out) return 0;
  *out = CwEvent{};
  const bool leftHeld = (wParam & MK_LBUTTON) != 0;
  const bool rightHeld = (wParam & MK_RBUTTON) != 0;
  switch (message) {
    case WM_KEYDOWN: {
      int key = CwKeyFromVirtualKey(static_cast<int>(wParam));
      if (!key) return 0;
      out->type = CwEventKeyDown;
      out->key = key;
      return 1;
    }
    case WM_CHAR:
      // Backspace, tab and return are skipped as characters because WM_KEYDOWN already yields them
      // through the key table.
      if (wParam == 8 || wParam == 9 || wParam == 13) return 0;
      out->type = CwEventKeyDown;
      out->key = static_cast<int32_t>(wParam);
      return 1;
    case WM_MOUSEMOVE:
      return Mouse(CwEventMouseMove, 0, lParam, out);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press or release while the other button is held produces no event.
      if (rightHeld) return 0;
      return Mouse(CwEventMouseDown, message == WM_LBUTTONDBLCLK ? kCwDoubleClickFlag : 0, lParam, out);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (leftHeld) return 0;
      return Mouse(CwEventMouseDown, message == WM_RBUTTONDBLCLK ? kCwDoubleClickFlag : 0, lParam, out);
    case WM_LBUTTONUP:
      if (rightHeld) return 0;
      return Mouse(CwEventMouseUp, 0, lParam, out);
    case WM_RBUTTONUP:
      if (leftHeld) return 0;
      return Mouse(CwEventMouseUp, 0, lParam, out);
    case WM_PAINT:
      out->type = CwEventPaint;
      return 1;
    case WM_SETFOCUS:
      return Notify(CwNotifyFocusIn, nullptr, out);
    case WM_KILLFOCUS:
      // wParam names the window gaining focus. When focus moves into the text entry window, no
      // focus-out is reported.
      if (textEntry && reinterpret_cast<HWND>(wParam) == textEntry) return 0;
      return Notify(CwNotifyFocusOut, nullptr, out);
    case WM_COMMAND:
      // For edit-control notifications, lParam is the control's window handle and becomes the
      // sender.
      if (HIWORD(wParam) == EN_SETFOCUS) return Notify(CwNotifyFocusIn, reinterpret_cast<void*>(lParam), out);
      if (HIWORD(wParam) == EN_KILLFOCUS) return Notify(CwNotifyFocusOut, reinterpret_cast<void*>(lParam), out);
      return 0;
    case WM_CTLCOLOREDIT:
      Notify(CwNotifyEditColor, reinterpret_cast<void*>(lParam), out);
      // wParam of WM_CTLCOLOREDIT is the edit control's device context, which is kept in
      // reserved[0].
      out->reserved[0] = static_cast<intptr_t>(wParam);
      return 1;
    default:
      return 0;
  }
}
