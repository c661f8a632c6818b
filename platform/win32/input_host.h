// Host face of input: a person's mouse and keyboard, given the way the system would turn them
// into messages, and what the person sees of the cursor.
#pragma once

#include <string>

#include "platform/win32/win32_window.h"

namespace desktop {

enum class MouseButton { Left, Right, Middle };

// Screen coordinates. The window under the point (or the capture window) receives the
// message with client coordinates, MK_ flags from the buttons and keys held, and the class's
// WM_SETCURSOR first when no window has the capture. A press first moves the mouse to its
// point when the mouse is elsewhere.
void MouseMove(int x, int y);
void MouseDown(MouseButton button, int x, int y);
void MouseUp(MouseButton button, int x, int y);
void Click(MouseButton button, int x, int y);
// Two clicks at the same point without the clock moving: a double click for a class with
// CS_DBLCLKS (its second press arrives as WM_xBUTTONDBLCLK).
void DoubleClick(MouseButton button, int x, int y);
// The screen point of client point (x, y) of `window`.
POINT ScreenPoint(HWND window, int x, int y);
POINT MousePosition();

// A key goes down: WM_KEYDOWN (WM_SYSKEYDOWN while Alt is held) to the focus window, followed
// by the WM_CHAR (WM_SYSCHAR) that TranslateMessage would make of it with the current Shift,
// Ctrl and Caps Lock state (a US keyboard). In a modal dialog, Tab, Enter and Escape work the
// dialog unless the focus control asks for them.
void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
void PressKey(int virtualKey);
// Types text key by key, holding Shift where a character needs it. Characters that no key
// of the keyboard gives arrive as WM_CHAR alone.
void TypeText(const std::string& text);

// The key-state table behind GetAsyncKeyState and GetKeyState, without any message.
void SetKeyState(int virtualKey, bool down);
void SetKeyToggled(int virtualKey, bool on);

// The cursor last set with SetCursor (NULL when hidden or never set), and the system cursor
// number it shows (32512 for IDC_ARROW; 0 for none).
HCURSOR CurrentCursor();
int CurrentCursorId();

}  // namespace desktop
