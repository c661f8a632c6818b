/*
 * Checks CwEventFromWindowMessage, which turns one Win32 message into a CwEvent and returns 1 if
 * it made one. The table covers mapped keys, typed characters, mouse messages for the left and
 * right buttons, focus changes (including those of an edit control), edit colouring, and messages
 * it ignores. Each row lists the fields the record must hold; unmade rows expect every field zero,
 * so the record is cleared whether or not an event is made.
 */
#include "gui/CwWindowEvents.h"

#include <gtest/gtest.h>

namespace {

TEST(CwWindowEvents, MessagesBecomeTheRecordsEveryShellDispatches) {
  // Plain distinct handle values; textEntry is passed as the window whose gaining focus the
  // conversion ignores.
  HWND textEntry = reinterpret_cast<HWND>(intptr_t{0x1000});
  HWND other = reinterpret_cast<HWND>(intptr_t{0x1400});
  LPARAM edit = 0x2000;
  WPARAM dc = 0x3000;
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int made;
    // Key and mouse rows use these fields as key or flags, x and y; notification rows use them as
    // flags, code and arg.
    int type, flagsOrKey, xOrCode;
    intptr_t yOrArg;
    intptr_t sender, reserved0;
  };
  const Case cases[] = {
      {"Backspace", WM_KEYDOWN, VK_BACK, 0, 1, CwEventKeyDown, CwKeyBackspace, 0, 0, 0, 0},
      {"Delete", WM_KEYDOWN, VK_DELETE, 0, 1, CwEventKeyDown, CwKeyDelete, 0, 0, 0, 0},
      {"Tab", WM_KEYDOWN, VK_TAB, 0, 1, CwEventKeyDown, CwKeyTab, 0, 0, 0, 0},
      {"Enter", WM_KEYDOWN, VK_RETURN, 0, 1, CwEventKeyDown, CwKeyEnter, 0, 0, 0, 0},
      {"Left", WM_KEYDOWN, VK_LEFT, 0, 1, CwEventKeyDown, CwKeyLeft, 0, 0, 0, 0},
      {"Right", WM_KEYDOWN, VK_RIGHT, 0, 1, CwEventKeyDown, CwKeyRight, 0, 0, 0, 0},
      {"Up", WM_KEYDOWN, VK_UP, 0, 1, CwEventKeyDown, CwKeyUp, 0, 0, 0, 0},
      {"Down", WM_KEYDOWN, VK_DOWN, 0, 1, CwEventKeyDown, CwKeyDown, 0, 0, 0, 0},
      {"Escape", WM_KEYDOWN, VK_ESCAPE, 0, 1, CwEventKeyDown, CwKeyEscape, 0, 0, 0, 0},
      {"a letter key", WM_KEYDOWN, 'A', 0, 0, 0, 0, 0, 0, 0, 0},
      {"Shift", WM_KEYDOWN, VK_SHIFT, 0, 0, 0, 0, 0, 0, 0, 0},
      {"key up", WM_KEYUP, VK_TAB, 0, 0, 0, 0, 0, 0, 0, 0},
      {"character", WM_CHAR, 'a', 0, 1, CwEventKeyDown, 'a', 0, 0, 0, 0},
      {"character above 127", WM_CHAR, 200, 0, 1, CwEventKeyDown, 200, 0, 0, 0, 0},
      {"backspace character", WM_CHAR, 8, 0, 0, 0, 0, 0, 0, 0, 0},
      {"tab character", WM_CHAR, 9, 0, 0, 0, 0, 0, 0, 0, 0},
      {"return character", WM_CHAR, 13, 0, 0, 0, 0, 0, 0, 0, 0},
      {"move, signed", WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, -70), 1, CwEventMouseMove, 0, -5, -70, 0, 0},
      {"left press", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), 1, CwEventMouseDown, 0, 10, 20, 0, 0},
      {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 20), 1, CwEventMouseDown, 16, 10, 20, 0, 0},
      {"left press, right held", WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0, 0, 0, 0, 0, 0, 0, 0},
      {"left release", WM_LBUTTONUP, 0, MAKELPARAM(3, 4), 1, CwEventMouseUp, 0, 3, 4, 0, 0},
      {"left release, right held", WM_LBUTTONUP, MK_RBUTTON, 0, 0, 0, 0, 0, 0, 0, 0},
      {"right press", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), 1, CwEventMouseDown, 0, 1, 2, 0, 0},
      {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(1, 2), 1, CwEventMouseDown, 16, 1, 2, 0, 0},
      {"right press, left held", WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, 0, 0, 0, 0, 0, 0, 0, 0},
      {"right release", WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(1, 2), 1, CwEventMouseUp, 0, 1, 2, 0, 0},
      {"right release, left held", WM_RBUTTONUP, MK_LBUTTON, 0, 0, 0, 0, 0, 0, 0, 0},
      {"middle press", WM_MBUTTONDOWN, MK_MBUTTON, 0, 0, 0, 0, 0, 0, 0, 0},
      {"paint", WM_PAINT, 0, 0, 1, CwEventPaint, 0, 0, 0, 0, 0},
      {"focus in", WM_SETFOCUS, 0, 0, 1, CwEventNotify, 0, CwNotifyFocusIn, 0, 0, 0},
      {"focus out", WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0, 1, CwEventNotify, 0, CwNotifyFocusOut, 0, 0, 0},
      {"focus out to the text entry", WM_KILLFOCUS, reinterpret_cast<WPARAM>(textEntry), 0, 0, 0, 0, 0, 0, 0, 0},
      {"edit focus in", WM_COMMAND, MAKEWPARAM(7, EN_SETFOCUS), edit, 1, CwEventNotify, 0, CwNotifyFocusIn, 0, edit,
       0},
      {"edit focus out", WM_COMMAND, MAKEWPARAM(7, EN_KILLFOCUS), edit, 1, CwEventNotify, 0, CwNotifyFocusOut, 0,
       edit, 0},
      {"other command", WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), edit, 0, 0, 0, 0, 0, 0, 0},
      {"edit colour", WM_CTLCOLOREDIT, dc, edit, 1, CwEventNotify, 0, CwNotifyEditColor, 0, edit,
       static_cast<intptr_t>(dc)},
      {"timer", WM_TIMER, 1, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CwEvent e;
    // Starts aux at 99 so the check that it ends 0 shows the function resets the record, even for
    // messages it doesn't convert.
    e.aux = 99;  // whatever the record held before
    EXPECT_EQ(CwEventFromWindowMessage(c.message, c.wParam, c.lParam, textEntry, &e), c.made) << c.name;
    EXPECT_EQ(e.type, c.type) << c.name;
    EXPECT_EQ(e.flags, c.flagsOrKey) << c.name;
    EXPECT_EQ(e.x, c.xOrCode) << c.name;
    EXPECT_EQ(e.y, c.yOrArg) << c.name;
    EXPECT_EQ(e.aux, 0) << c.name;
    EXPECT_EQ(reinterpret_cast<intptr_t>(e.sender), c.sender) << c.name;
    EXPECT_EQ(e.reserved[0], c.reserved0) << c.name;
    EXPECT_EQ(e.reserved[1], 0) << c.name;
  }
}

}  // namespace
