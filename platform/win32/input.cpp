// Input: keyboard focus, mouse capture, the key-state table, cursors, and the host face that
// plays a person at the mouse and keyboard.
#include <atomic>
#include <cstdlib>
#include <map>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

constexpr UINT kDefaultDoubleClickMs = 500;

// The last press that could start a double click; valid goes false after a double click, after a
// press with no target, or when its window is destroyed.
struct LastPress {
  bool valid = false;
  desktop::MouseButton button = desktop::MouseButton::Left;
  HWND window = nullptr;
  DWORD time = 0;
  POINT point{};
};

// Pointer, focus and cursor state shared by the Win32 entry points and the desktop host face;
// ResetInput puts every field back to these defaults.
struct InputState {
  HWND focus = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  // Filled lazily by LoadCursorA, so each accepted cursor number maps to one handle until reset.
  std::map<int, HCURSOR> systemCursors;  // cursor number -> handle
  POINT mouse{};
  LastPress lastPress;
  UINT doubleClickMs = kDefaultDoubleClickMs;
};

InputState& Input() {
  static InputState state;
  return state;
}

// Read from any thread (GetAsyncKeyState), so kept apart from the rest.
std::atomic<uint8_t> gKeyDown[256];
std::atomic<uint8_t> gKeyToggled[256];

// Out-of-range keys read as up instead of indexing past the tables.
bool Down(int vk) { return vk >= 0 && vk < 256 && gKeyDown[vk].load(std::memory_order_relaxed) != 0; }

bool ShiftDown() { return Down(VK_SHIFT) || Down(VK_LSHIFT) || Down(VK_RSHIFT); }
bool ControlDown() { return Down(VK_CONTROL) || Down(VK_LCONTROL) || Down(VK_RCONTROL); }
bool AltDown() { return Down(VK_MENU) || Down(VK_LMENU) || Down(VK_RMENU); }

// The generic Shift, Control and Menu keys count as down when either side is held, so VK_SHIFT
// reads down after only VK_LSHIFT was pressed; every other key, the side keys included, is checked
// alone.
bool EffectiveDown(int vk) {
  switch (vk) {
    case VK_SHIFT:
      return ShiftDown();
    case VK_CONTROL:
      return ControlDown();
    case VK_MENU:
      return AltDown();
    default:
      return Down(vk);
  }
}

void SetDown(int vk, bool down) {
  if (vk >= 0 && vk < 256) gKeyDown[vk].store(down ? 1 : 0, std::memory_order_relaxed);
}

// The wParam of mouse messages, built from the key table; Alt has no MK_ flag and is left out.
WPARAM MouseFlags() {
  WPARAM flags = 0;
  if (Down(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (ShiftDown()) flags |= MK_SHIFT;
  if (ControlDown()) flags |= MK_CONTROL;
  return flags;
}

int ButtonKey(desktop::MouseButton b) {
  switch (b) {
    case desktop::MouseButton::Left:
      return VK_LBUTTON;
    case desktop::MouseButton::Right:
      return VK_RBUTTON;
    default:
      return VK_MBUTTON;
  }
}

UINT DownMessage(desktop::MouseButton b, bool doubleClick) {
  switch (b) {
    case desktop::MouseButton::Left:
      return doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case desktop::MouseButton::Right:
      return doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    default:
      return doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
  }
}

UINT UpMessage(desktop::MouseButton b) {
  switch (b) {
    case desktop::MouseButton::Left:
      return WM_LBUTTONUP;
    case desktop::MouseButton::Right:
      return WM_RBUTTONUP;
    default:
      return WM_MBUTTONUP;
  }
}

// The window that receives a mouse message at the current point: the capture window, else
// the window under the point unless its top-level window is disabled (under a modal dialog).
HWND MouseTarget() {
  InputState& in = Input();
  // Capture wins even when the captured window's top-level window is disabled; a captured handle
  // that no longer resolves is passed over but not cleared.
  if (in.capture && LookupWindow(in.capture)) return in.capture;
  HWND hit = WindowAtScreenPoint(in.mouse);
  if (!hit) return nullptr;
  Window* top = LookupWindow(TopLevelAncestor(hit));
  // A hit inside a disabled top-level window gives null, and callers then send nothing.
  if (!top || (top->style & WS_DISABLED)) return nullptr;
  return hit;
}

void SendMouse(HWND target, UINT message, WPARAM flags) {
  InputState& in = Input();
  // WM_SETCURSOR goes first, and only when nothing holds capture, with HTCLIENT and the mouse
  // message in lParam; its handler may destroy the target, hence the recheck.
  if (!in.capture) {
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
    if (!LookupWindow(target)) return;
  }
  Window* w = LookupWindow(target);
  if (!w) return;
  POINT o = ScreenOrigin(*w);
  // Client coordinates from the screen point, each cut to a signed 16-bit word: a point 5 pixels
  // left of the client origin packs as 0xFFFB in the low word.
  int x = in.mouse.x - o.x, y = in.mouse.y - o.y;
  SendMessageA(target, message, flags,
               MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))));
}

// The character TranslateMessage makes of a key on a US keyboard, or 0 for none.
int CharacterForKey(int vk, bool shift, bool control, bool capsLock) {
  if (vk >= 'A' && vk <= 'Z') {
    // Control with a letter gives the codes 1 to 26 whatever Shift says, e.g. Ctrl+C gives 3.
    if (control) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other, so Shift+A with Caps Lock on types 'a'.
    bool upper = shift != capsLock;
    return upper ? vk : vk - 'A' + 'a';
  }
  if (control) {
    switch (vk) {
      case VK_RETURN:
        return '\n';
      case VK_BACK:
        return 0x7F;
      case VK_ESCAPE:
        return 0x1B;
      default:
        return 0;
    }
  }
  // Shifted digits index the symbol string by digit, so Shift+2 gives '@' and Shift+0 gives ')'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  // Keypad digits ignore Shift and Num Lock.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 0x1B;
    case VK_OEM_1:
      return shift ? ':' : ';';
    case VK_OEM_PLUS:
      return shift ? '+' : '=';
    case VK_OEM_COMMA:
      return shift ? '<' : ',';
    case VK_OEM_MINUS:
      return shift ? '_' : '-';
    case VK_OEM_PERIOD:
      return shift ? '>' : '.';
    case VK_OEM_2:
      return shift ? '?' : '/';
    case VK_OEM_3:
      return shift ? '~' : '`';
    case VK_OEM_4:
      return shift ? '{' : '[';
    case VK_OEM_5:
      return shift ? '|' : '\\';
    case VK_OEM_6:
      return shift ? '}' : ']';
    case VK_OEM_7:
      return shift ? '"' : '\'';
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    default:
      return 0;
  }
}

// The key and Shift state that type character `c`, or false when no key gives it.
bool KeyForCharacter(char c, int* vk, bool* shift) {
  *shift = false;
  // Letters map directly; every other character is found by asking CharacterForKey about each
  // candidate.
  if (c >= 'a' && c <= 'z') return *vk = c - 'a' + 'A', true;
  if (c >= 'A' && c <= 'Z') return *vk = c, *shift = true, true;
  static const int kCandidates[] = {
      '0',          '1',           '2',       '3',      '4',      '5',       '6',      '7',         '8',
      '9',          VK_SPACE,      VK_RETURN, VK_TAB,   VK_BACK,  VK_ESCAPE, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA,
      VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2,  VK_OEM_3, VK_OEM_4, VK_OEM_5,  VK_OEM_6, VK_OEM_7};
  // The unshifted pass runs first, so a character either state could give takes the key without
  // Shift; '+' comes from Shift with VK_OEM_PLUS since VK_ADD is no candidate, and '\n' matches
  // nothing because VK_RETURN gives '\r' without Control.
  for (bool withShift : {false, true})
    for (int candidate : kCandidates)
      if (CharacterForKey(candidate, withShift, false, false) == static_cast<unsigned char>(c)) {
        *vk = candidate;
        *shift = withShift;
        return true;
      }
  return false;
}

LPARAM KeyLParam(bool up, bool wasDown) {
  // Bit 30 holds the previous key state and bit 31 marks a release: a repeated KeyDown gives
  // 0x40000001 and every KeyUp 0xC0000001.
  DWORD value = 1;  // repeat count
  if (wasDown || up) value |= 1u << 30;
  if (up) value |= 1u << 31;
  return static_cast<LPARAM>(value);
}

}  // namespace

// Must run while the window and its parent still resolve, since focus moves to the parent looked
// up here; releasing capture sends WM_CAPTURECHANGED to the dying window.
void InputWindowDestroying(HWND window) {
  InputState& in = Input();
  if (in.capture && (in.capture == window || IsDescendant(window, in.capture))) ReleaseCapture();
  if (in.focus && (in.focus == window || IsDescendant(window, in.focus))) {
    // A child's focus falls back to its parent; a top-level window's focus is simply lost.
    Window* w = LookupWindow(window);
    HWND parent = w ? w->parent : nullptr;
    Window* p = LookupWindow(parent);
    // A parent that is itself being destroyed gets no focus; focus is cleared instead.
    SetFocus(p && !p->destroying ? parent : nullptr);
  }
  if (in.lastPress.window == window) in.lastPress.valid = false;
}

// Also forgets the cursor handles, so LoadCursorA makes new ones, and restores the default
// double-click time.
void ResetInput() {
  InputState& in = Input();
  in = InputState{};
  for (auto& k : gKeyDown) k.store(0);
  for (auto& k : gKeyToggled) k.store(0);
}

}  // namespace win32sim

using namespace win32sim;

HWND SetCapture(HWND window) {
  if (!LookupWindowOrFail(window)) return nullptr;
  InputState& in = Input();
  HWND old = in.capture;
  // Capture is updated before WM_CAPTURECHANGED, so the losing window already sees the new holder;
  // setting the same window again sends nothing.
  in.capture = window;
  if (old && old != window && LookupWindow(old))
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  // A previous capture that no longer resolves is reported as null.
  return LookupWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
  InputState& in = Input();
  HWND old = in.capture;
  in.capture = nullptr;
  if (old && LookupWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  HWND capture = Input().capture;
  return LookupWindow(capture) ? capture : nullptr;
}

HWND SetFocus(HWND window) {
  if (window && !LookupWindowOrFail(window)) return nullptr;
  InputState& in = Input();
  HWND old = LookupWindow(in.focus) ? in.focus : nullptr;
  // Focusing the window that already has focus sends no messages.
  if (old == window) return old;
  if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may destroy the window about to get focus; focus then ends up empty
  // and no WM_SETFOCUS is sent.
  if (window && !LookupWindow(window)) {
    in.focus = nullptr;
    return old;
  }
  in.focus = window;
  // The old window may also have died during WM_KILLFOCUS, in which case WM_SETFOCUS carries null.
  if (window) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(LookupWindow(old) ? old : nullptr), 0);
  return old;
}

HWND GetFocus() {
  HWND focus = Input().focus;
  return LookupWindow(focus) ? focus : nullptr;
}

UINT GetDoubleClickTime() { return Input().doubleClickMs; }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = Input().mouse;
  return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // Only the high bit; the toggle bit is reported by GetKeyState alone.
  return EffectiveDown(virtualKey) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  SHORT toggled = gKeyToggled[virtualKey].load(std::memory_order_relaxed) ? 1 : 0;
  // Caps Lock toggled on and not held gives 0x0001; held it gives 0x8001, a negative SHORT.
  return static_cast<SHORT>((EffectiveDown(virtualKey) ? 0x8000 : 0) | toggled);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Only the system's cursors exist; a module has no cursor resources here.
  if (instance || !IS_INTRESOURCE(name) || !name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  static const int kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32642,
                                       32643, 32644, 32645, 32646, 32648, 32649};
  bool known = false;
  for (int c : kSystemCursors) known = known || c == id;
  if (!known) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto& cursors = Input().systemCursors;
  auto it = cursors.find(id);
  if (it != cursors.end()) return it->second;
  // A fresh handle value that is no GDI or window object, only a key into systemCursors.
  HCURSOR cursor = reinterpret_cast<HCURSOR>(NewHandleValue());
  cursors[id] = cursor;
  return cursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
  InputState& in = Input();
  HCURSOR old = in.cursor;
  // Null is accepted and clears the cursor; a handle LoadCursorA did not make is refused and the
  // cursor stays, though the old one is returned either way.
  if (cursor) {
    bool known = false;
    for (auto& [id, handle] : in.systemCursors) known = known || handle == cursor;
    if (!known) return old;
  }
  in.cursor = cursor;
  return old;
}

HCURSOR GetCursor() { return Input().cursor; }

namespace desktop {

// No range check; with 0 only a second press at the same tick count pairs.
void SetDoubleClickTime(unsigned ms) { Input().doubleClickMs = ms; }

POINT ScreenPoint(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

POINT MousePosition() { return Input().mouse; }

void MouseMove(int x, int y) {
  Input().mouse = POINT{x, y};
  if (HWND target = MouseTarget()) SendMouse(target, WM_MOUSEMOVE, MouseFlags());
}

void MouseDown(MouseButton button, int x, int y) {
  InputState& in = Input();
  // Moving to a new point first sends WM_MOUSEMOVE, before the press.
  if (in.mouse.x != x || in.mouse.y != y) MouseMove(x, y);
  // The button is marked down before the message, so MouseFlags already includes its MK_ flag.
  SetDown(ButtonKey(button), true);
  HWND target = MouseTarget();
  if (!target) {
    in.lastPress.valid = false;
    return;
  }
  DWORD now = GetTickCount();
  LastPress& last = in.lastPress;
  bool isDouble = last.valid && last.button == button && last.window == target &&
                  static_cast<DWORD>(now - last.time) <= in.doubleClickMs &&
                  std::abs(x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                  std::abs(y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (isDouble) {
    last.valid = false;  // a third press starts a new click
  } else {
    last = LastPress{true, button, target, now, POINT{x, y}};
  }
  Window* w = LookupWindow(target);
  // Pairing happens for any class; a class without CS_DBLCLKS gets a plain down for the second
  // press, which still uses up the pair.
  bool classTakesDouble = w && (w->windowClass->style & CS_DBLCLKS);
  SendMouse(target, DownMessage(button, isDouble && classTakesDouble), MouseFlags());
}

void MouseUp(MouseButton button, int x, int y) {
  InputState& in = Input();
  if (in.mouse.x != x || in.mouse.y != y) MouseMove(x, y);
  SetDown(ButtonKey(button), false);
  if (HWND target = MouseTarget()) SendMouse(target, UpMessage(button), MouseFlags());
}

void Click(MouseButton button, int x, int y) {
  MouseDown(button, x, y);
  MouseUp(button, x, y);
}

void DoubleClick(MouseButton button, int x, int y) {
  // The second press counts as a double click only if GetTickCount says it came within the
  // double-click time of the first.
  Click(button, x, y);
  Click(button, x, y);
}

void KeyDown(int virtualKey) {
  // Key 0 and keys past 255 are ignored and leave the key table untouched.
  if (virtualKey <= 0 || virtualKey > 255) return;
  bool wasDown = Down(virtualKey);
  SetDown(virtualKey, true);
  // Caps Lock toggles only on a fresh press, not on repeated KeyDown calls while held.
  if (virtualKey == VK_CAPITAL && !wasDown) gKeyToggled[VK_CAPITAL].store(gKeyToggled[VK_CAPITAL].load() ? 0 : 1);
  HWND focus = GetFocus();
  if (!focus) return;
  // A key the dialog takes is consumed: its state is already recorded but no key message is sent.
  if (DialogTakesKey(focus, static_cast<UINT>(virtualKey))) return;
  // Alt without Control makes system keystrokes; Ctrl+Alt keys go as ordinary ones.
  bool system = AltDown() && !ControlDown();
  SendMessageA(focus, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), KeyLParam(false, wasDown));
  // The character uses the state after the WM_KEYDOWN handler ran, and is sent only if the focus
  // window survived it.
  int ch = CharacterForKey(virtualKey, ShiftDown(), ControlDown(),
                           gKeyToggled[VK_CAPITAL].load(std::memory_order_relaxed) != 0);
  if (ch && LookupWindow(focus))
    SendMessageA(focus, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), KeyLParam(false, wasDown));
}

void KeyUp(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return;
  // Decided before the key is released, so releasing a side Alt key still sees Alt down; VK_MENU
  // itself always goes as a system key.
  bool system = AltDown() && !ControlDown();
  SetDown(virtualKey, false);
  if (virtualKey == VK_MENU) system = true;
  if (HWND focus = GetFocus())
    SendMessageA(focus, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtualKey), KeyLParam(true, true));
}

void PressKey(int virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

void TypeText(const std::string& text) {
  for (char c : text) {
    int vk;
    bool shift;
    if (!KeyForCharacter(c, &vk, &shift)) {
      // Characters no key gives, such as '\n' or bytes above 127, go as WM_CHAR alone with no key
      // messages.
      if (HWND focus = GetFocus()) SendMessageA(focus, WM_CHAR, static_cast<unsigned char>(c), KeyLParam(false, false));
      continue;
    }
    // Shift is adjusted per character: a Shift the caller holds is released around an unshifted
    // character and pressed again afterwards, on the same side.
    bool pressShift = shift && !ShiftDown();
    bool releaseShift = !shift && ShiftDown();
    int heldShift = Down(VK_LSHIFT) ? VK_LSHIFT : Down(VK_RSHIFT) ? VK_RSHIFT : VK_SHIFT;
    if (pressShift) KeyDown(VK_SHIFT);
    if (releaseShift) KeyUp(heldShift);
    PressKey(vk);
    if (pressShift) KeyUp(VK_SHIFT);
    if (releaseShift) KeyDown(heldShift);
  }
}

// Changes the key table only; no messages are sent.
void SetKeyState(int virtualKey, bool down) { SetDown(virtualKey, down); }

void SetKeyToggled(int virtualKey, bool on) {
  if (virtualKey >= 0 && virtualKey < 256) gKeyToggled[virtualKey].store(on ? 1 : 0);
}

HCURSOR CurrentCursor() { return Input().cursor; }

// Gives 0 when no cursor is set or the current one did not come from LoadCursorA.
int CurrentCursorId() {
  InputState& in = Input();
  for (auto& [id, handle] : in.systemCursors)
    if (handle == in.cursor && in.cursor) return id;
  return 0;
}

}  // namespace desktop
