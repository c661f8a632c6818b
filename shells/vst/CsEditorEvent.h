// The record the VST editor window makes of each window message, idle tick and host
// notification for the editor frame: the toolkit's event record field by field, with the
// toolkit's type, key and notification numbers, pointer-sized where a field may carry a
// handle. Every field the shell does not set is 0.
#pragma once

#include <cstdint>

enum CsEditorEventType {
  kCsEventMouseDown = 1,  // flags 16 for a double click
  kCsEventMouseUp = 2,
  kCsEventMouseMove = 3,
  kCsEventKeyDown = 4,  // flags = character below 256 or a CsEditorKey
  kCsEventNotify = 6,   // x = CsEditorNotify code
  kCsEventPaint = 7,
};

// Keys that are not characters.
enum CsEditorKey {
  kCsKeyBackspace = 256,
  kCsKeyDelete = 257,
  kCsKeyTab = 258,
  kCsKeyEnter = 259,
  kCsKeyLeft = 260,
  kCsKeyRight = 261,
  kCsKeyUp = 262,
  kCsKeyDown = 263,
  kCsKeyEscape = 264,
};

// Notification codes a shell sends.
enum CsEditorNotify {
  kCsNotifyRefreshAll = 1,
  kCsNotifyParamChanged = 2,  // y = parameter index
  kCsNotifyIdle = 4,
  kCsNotifyEditColor = 10,  // sender = the edit window, reserved1 = its DC; y may receive a brush
  kCsNotifyFocusIn = 11,    // sender = null (editor window) or the edit window
  kCsNotifyFocusOut = 12,
  kCsNotifyPresetChanged = 106,  // aux = preset index + 1, or 0 to match the name again
};

// A double click in a mouse-down record's flags.
inline constexpr int kCsMouseDoubleClick = 16;

struct CsEditorEvent {
  int type;
  int flags;     // mouse flags, or the key of a key event
  int x;         // mouse x, or the notification code
  intptr_t y;    // mouse y, or the notification's argument and result
  intptr_t aux;
  intptr_t sender;
  intptr_t reserved1;
  intptr_t reserved2;
};
