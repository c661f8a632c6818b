// Internal: the window handle table shared by the window, message, paint, input, timer, control
// and dialog sources. Handles are never reused, so a stale handle simply is not found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/region.h"
#include "platform/win32/surface.h"
#include "platform/win32/win32_window.h"

namespace win32sim {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  bool system = false;
  int windowCount = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extraBytes;
  HWND parent = nullptr;       // child windows
  HWND owner = nullptr;        // top-level windows
  std::vector<HWND> children;  // first = top of the sibling order
  RECT rect{};                 // in the parent's client coordinates, or on the screen
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  Region update;
  bool erasePending = false;
  PixelBuffer surface;
  bool destroying = false;
};

// Every handle of the stand-in (windows, menus, device contexts, GDI objects) comes from here,
// so a handle of one kind is never a valid handle of another.
uintptr_t NewHandleValue();

size_t WindowCount();
// Whether a handle names a live window; safe from any thread.
bool IsLiveWindowHandle(HWND window);

Window* LookupWindow(HWND window);
// Sets ERROR_INVALID_WINDOW_HANDLE when the handle is not a live window.
Window* LookupWindowOrFail(HWND window);

int ClientWidth(const Window& w);
int ClientHeight(const Window& w);
// Screen position of the window's top-left corner (windows have no non-client area here).
POINT ScreenOrigin(const Window& w);
// Visible itself and all its ancestors.
bool IsShownOnScreen(HWND window);
HWND TopLevelAncestor(HWND window);
bool IsDescendant(HWND ancestor, HWND window);

// Top-level windows, topmost first.
std::vector<HWND> TopLevelWindowsInOrder();
void BringToTop(HWND topLevel);
// The window a person would hit at a screen point: the topmost shown top-level window that
// contains it, then its deepest shown child; disabled children pass the point to their parent.
HWND WindowAtScreenPoint(POINT screen);

// Makes the system classes exist ("EDIT", "STATIC", "BUTTON", the dialog class, the host class).
void EnsureSystemClasses();
// Registers a class the system itself provides.
void RegisterSystemClass(const char* name, WNDPROC proc, UINT style, HBRUSH background, HCURSOR cursor);
// A system class whose windows carry `extraBytes` of window data (the dialog class).
void RegisterSystemClassWithExtra(const char* name, WNDPROC proc, int extraBytes);

// Background colour of a class background brush given as a system colour index + 1; false
// for anything else.
bool SystemBrushColor(HBRUSH brush, COLORREF* color);

// Messages posted and not yet delivered.
size_t PendingPostedMessages();
// Delivers posted messages, then paints windows that are invalid. Returns how many messages
// (posted and paint) were delivered.
int PumpPostedAndPaint();

void ResetWindows();
void ResetMessageQueue();
// Fires, once each, the timers whose due time the clock has reached.
void FireDueTimers();

// Hooks into the other sources, run while a window is being destroyed (before WM_DESTROY)
// and when the desktop is reset.
void InputWindowDestroying(HWND window);
void TimersWindowDestroyed(HWND window);
void ResetInput();
void ResetTimers();
void ResetControls();
void ControlsWindowDestroyed(HWND window);
void DialogsWindowDestroyed(HWND window);
void ResetDialogs();

}  // namespace win32sim

namespace win32sim {

// Class registration of the system's own windows, run once per fresh desktop.
void RegisterControlClasses();
void RegisterDialogClass();
void RegisterHostClass();

// Keyboard navigation of a modal dialog (Tab, Enter, Escape), run before a key reaches the
// focus window. true when the dialog took the key.
bool DialogTakesKey(HWND focus, UINT virtualKey);

// Device contexts on a window's surface (see gdi.cpp). `clip` null: the whole client area.
HDC CreateWindowDc(HWND window, const Region* clip);
BOOL ReleaseWindowDc(HDC dc);
// Fills a rectangle given in the DC's logical coordinates, within its clip.
void FillDcRect(HDC dc, const RECT& rect, COLORREF color);
void ResetGdi();
void ResetMenus();
void ResetShell();
void ResetFileDialogs();

}  // namespace win32sim
