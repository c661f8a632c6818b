// The mapping every shell makes from its editor window's messages to CwEvent records: the
// keys that are not characters, characters, the left and right buttons, mouse moves, paint,
// focus in and out (also from the hidden text-entry child) and WM_CTLCOLOREDIT. What a window
// procedure answers for each message stays with its shell.
#pragma once

#include "gui/CwEvent.h"
#include "platform/win32/win32.h"

// The CwKeyCode of a Windows virtual key (Backspace, Delete, Tab, Enter, the arrows,
// Escape), or 0 for any other key.
int CwKeyFromVirtualKey(int virtualKey);

// Fills out (every field it does not name is 0) and answers 1 when the message becomes a
// record; 0 otherwise (out is then all zero):
// - WM_KEYDOWN of a mapped key: key down with its CwKeyCode;
// - WM_CHAR: key down with the character, except 8, 9 and 13, which only the key-down
//   mapping gives (as Backspace, Tab and Enter);
// - WM_MOUSEMOVE: mouse move at the signed low and high words of lParam;
// - WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP and the right-button messages: mouse
//   down (flags 16 for the double click) or up at that point, but nothing while the other
//   button is held (its MK_ flag in wParam);
// - WM_PAINT: paint;
// - WM_SETFOCUS: focus-in; WM_KILLFOCUS: focus-out, unless the focus goes to textEntry (the
//   shell's hidden text-entry child, or null);
// - WM_COMMAND with EN_SETFOCUS or EN_KILLFOCUS: focus-in or focus-out with sender = the
//   control's window (lParam);
// - WM_CTLCOLOREDIT: edit-colour with sender = the edit window (lParam) and reserved[0] =
//   its device context (wParam); after the dispatch, arg holds the brush to answer (or 0).
int CwEventFromWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, HWND textEntry, CwEvent* out);
