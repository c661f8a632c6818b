// The record a shell hands to CwFrame::Dispatch and that views broadcast down the tree and
// send up their parent chain, with its three enumerations: event types, the key codes of keys
// that are not characters, and the notification codes.
//
// A shell fills a record with every field 0 (CwEvent ev{}) except those it sets. The fields
// that can carry a pointer or a handle (arg, aux, sender, reserved) are pointer-sized.
#pragma once

#include <cstdint>

enum CwEventType : int32_t {
  CwEventMouseDown = 1,  // left or right button pressed; flags 16 for a double click
  CwEventMouseUp = 2,
  CwEventMouseMove = 3,
  CwEventKeyDown = 4,  // key = a character below 256 or a CwKeyCode
  CwEventKeyUp = 5,    // routed like key down; no shell of this system sends it
  CwEventNotify = 6,   // code and arguments in code, arg, aux and sender
  CwEventPaint = 7,
};

// Keys that are not characters. The shells map these Windows virtual keys: Backspace (8),
// Delete (46), Tab (9), Enter (13), Left (37), Right (39), Up (38), Down (40), Escape (27).
enum CwKeyCode : int32_t {
  CwKeyBackspace = 256,
  CwKeyDelete = 257,
  CwKeyTab = 258,
  CwKeyEnter = 259,
  CwKeyLeft = 260,
  CwKeyRight = 261,
  CwKeyUp = 262,
  CwKeyDown = 263,
  CwKeyEscape = 264,
};

enum CwNotifyCode : int32_t {
  CwNotifyRefreshAll = 1,     // every bound control re-reads its parameter
  CwNotifyParamChanged = 2,   // arg = parameter index; sender = the control that set it, or null
  CwNotifyIdle = 4,           // the shells' periodic tick
  CwNotifyEditColor = 10,     // sender = text-entry window, reserved[0] = its DC; arg may get a brush
  CwNotifyFocusIn = 11,       // sender null (editor window) or the text-entry window
  CwNotifyFocusOut = 12,      // from a shell: as focus-in; from a text view: sender = the view
  CwNotifyToolbar = 100,      // arg = button index (aux = the tools command)
  CwNotifySliderPress = 101,  // arg = the slider's message argument, sender = the slider
  CwNotifySliderRelease = 102,
  CwNotifyPeakReset = 103,     // sender = the peak read-out
  CwNotifyButtonStep = 104,    // arg = 1 step forward, 0 step backward
  CwNotifyTabClick = 105,      // arg = tab index, reserved[0] = address of the click point
  CwNotifyPresetChanged = 106  // aux = preset index + 1, or 0 = match the preset name again
};

// Double click in the flags of a mouse-down.
constexpr int32_t kCwDoubleClickFlag = 16;

struct CwEvent {
  CwEventType type;
  union {
    int32_t flags;  // mouse events
    int32_t key;    // key events
  };
  union {
    int32_t x;     // mouse events: window client coordinates
    int32_t code;  // notifications: a CwNotifyCode
  };
  union {
    intptr_t y;    // mouse events
    intptr_t arg;  // notifications; also a result slot (code 10 returns a brush here)
  };
  intptr_t aux;
  // The CwView that sent it (stored as CwView*), or a window handle from a shell (codes 10 to
  // 12), or null.
  void* sender;
  intptr_t reserved[2];
};
