// Host face of the window system: the screen, a host application's window, the message loop,
// and a look at what windows exist.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32/win32_window.h"

namespace desktop {

// The screen that GetSystemMetrics reports (1920 x 1080 on a fresh desktop).
void SetScreenSize(int width, int height);

// A visible top-level window such as a host application gives a plug-in to open its editor
// in: client area `width` x `height` at screen point (x, y). Its class is "HostWindow".
HWND CreateHostWindow(int width, int height, int x = 100, int y = 80, const char* title = "Host");

// Runs the message loop until it is idle: delivers the posted messages, fires timers that are
// due, then paints every shown window with an update region (parents first). Returns how many
// messages it delivered.
int PumpMessages();
size_t PendingMessageCount();

// Live windows: top-level windows, topmost first, and the children of one window in sibling
// order (top first).
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ChildWindows(HWND parent);
std::string WindowClassName(HWND window);
std::string WindowText(HWND window);

// Windows of a class that are still registered, for checks that nothing was left behind.
int LiveWindowCount();

// Timers set and not killed (windows' timers go with their window).
int ActiveTimerCount();

// Milliseconds between two presses that still make a double click (500 on a fresh desktop).
void SetDoubleClickTime(unsigned ms);

}  // namespace desktop
