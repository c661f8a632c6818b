// A window procedure that writes down every message it receives, for tests that check what a
// window saw and in which order.
#pragma once

#include <functional>
#include <vector>

#include "platform/win32/win32.h"

struct LoggedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Everything LoggingWndProc received since the last clear.
std::vector<LoggedMessage>& MessageLog();
void ClearMessageLog();
// Forgets every reaction set with ReactTo.
void ClearReactions();
// The logged messages of `window` whose number is in `messages`, in order.
std::vector<LoggedMessage> LoggedOf(HWND window, std::initializer_list<UINT> messages);
// Numbers only, for order checks.
std::vector<UINT> LoggedNumbers(HWND window, std::initializer_list<UINT> messages);

// Logs, runs the reaction set for the message (if any), else DefWindowProcA.
LRESULT CALLBACK LoggingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A reaction of LoggingWndProc to one message number; returning its result instead of
// DefWindowProcA's.
void ReactTo(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> reaction);

// Registers a class using LoggingWndProc for the program (instance NULL).
ATOM RegisterLoggingClass(const char* name, UINT style = 0);
