// Host face: the host application's window and a look at the live windows.
#include "platform/win32/desktop.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

// The class name to register; CreateHostWindow spells the same string out rather than using this
// constant, so the two must change together.
constexpr char kHostClassName[] = "HostWindow";

// Adds no behaviour of its own: every message goes to DefWindowProcA, so a host window keeps the
// default handling and paints with its class background.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterHostClass() {
  // The background is given as COLOR_BTNFACE + 1 cast to a brush, the Win32 way of naming a system
  // colour as a class brush, and the cursor is the system arrow; this must run before
  // CreateHostWindow can find the class.
  RegisterSystemClass(kHostClassName, HostWindowProc, 0,
                      reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)),
                      LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace win32sim

namespace desktop {

HWND CreateHostWindow(int width, int height, int x, int y, const char* title) {
  // A visible overlapping top-level window with no parent, menu, instance or creation data.
  return CreateWindowExA(0, "HostWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                         nullptr, nullptr, nullptr);
}

std::vector<HWND> TopLevelWindows() { return win32sim::TopLevelWindowsInOrder(); }

// Returns a copy of the child handle list, or an empty list for a handle that does not resolve.
std::vector<HWND> ChildWindows(HWND parent) {
  win32sim::Window* w = win32sim::LookupWindow(parent);
  return w ? w->children : std::vector<HWND>{};
}

std::string WindowClassName(HWND window) {
  win32sim::Window* w = win32sim::LookupWindow(window);
  return w ? w->windowClass->name : std::string();
}

std::string WindowText(HWND window) {
  win32sim::Window* w = win32sim::LookupWindow(window);
  return w ? w->text : std::string();
}

// The window count narrowed to int.
int LiveWindowCount() { return static_cast<int>(win32sim::WindowCount()); }

}  // namespace desktop
