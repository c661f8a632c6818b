// Window classes and windows: registration, creation and destruction, geometry, texts and
// window data. Messages, painting, input and timers live in their own sources.
#include "platform/win32/window.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"

namespace win32sim {
namespace {

// Answered by GetSystemMetrics until desktop::SetScreenSize overrides them; ResetWindows restores
// them.
constexpr int kDefaultScreenWidth = 1920;
constexpr int kDefaultScreenHeight = 1080;
// Where CW_USEDEFAULT places and sizes a top-level window.
constexpr int kDefaultX = 64, kDefaultY = 48, kDefaultWidth = 640, kDefaultHeight = 480;
// Total width and height of the rectangle within which two presses make a double click.
constexpr int kDoubleClickBox = 4;
// Registered class atoms start here, as on the real platform.
constexpr ATOM kFirstClassAtom = 0xC000;

// Unlike LiveHandles it has no lock. The map owns each Window and is keyed by its handle value;
// topLevels lists only top-level windows, front to back, while each window keeps its own children
// list in sibling order.
struct WindowSystem {
  std::map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<HWND> topLevels;  // topmost first
  ATOM nextAtom = kFirstClassAtom;
  int screenWidth = kDefaultScreenWidth;
  int screenHeight = kDefaultScreenHeight;
  bool systemClassesMade = false;
};

// A function-local static is built on first use, so it exists before any other global can call
// into it.
WindowSystem& Sys() {
  static WindowSystem system;
  return system;
}

// Starts at 0x10000 and grows by 4, so no window handle ever passes IS_INTRESOURCE, and no value
// is handed out twice, even across ResetWindows, which leaves the counter alone.
std::atomic<uintptr_t> gNextHandle{0x10000};

// Live window handles, readable from any thread (PostMessageA may be called from one).
struct LiveHandles {
  // Guards only the handle set; the state in WindowSystem has no lock.
  std::mutex mutex;
  std::set<uintptr_t> handles;
};

LiveHandles& Live() {
  static LiveHandles live;
  return live;
}

// Called as a window enters Sys().windows and as it leaves, so the set mirrors the map for threads
// that must not touch the map.
void SetLive(HWND h, bool live) {
  LiveHandles& l = Live();
  std::lock_guard lock(l.mutex);
  if (live)
    l.handles.insert(reinterpret_cast<uintptr_t>(h));
  else
    l.handles.erase(reinterpret_cast<uintptr_t>(h));
}

// Compares byte by byte through std::tolower, so "Edit" matches "EDIT"; a difference in length
// fails at once.
bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Application classes of `instance` first, then global application classes, then the system's.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  auto& classes = Sys().classes;
  // A numeric name matches any class with that atom, whatever its instance or kind.
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& c : classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  // A text name walks the list three times in the order stated above, so an instance's own class
  // hides a global or system class of the same name.
  for (auto& c : classes)
    if (!c->system && c->instance == instance && SameName(c->name, name)) return c;
  for (auto& c : classes)
    if (!c->system && (c->style & CS_GLOBALCLASS) && SameName(c->name, name)) return c;
  for (auto& c : classes)
    if (c->system && SameName(c->name, name)) return c;
  return nullptr;
}

// Fails with ERROR_INVALID_PARAMETER for a missing, numeric or empty name, a missing procedure or
// negative extra sizes. A duplicate is judged only among classes of the same kind, and for
// application classes only within one instance, so two instances may each register the same name.
ATOM AddClass(const WNDCLASSEXA& wc, bool system) {
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || !wc.lpfnWndProc ||
      wc.cbClsExtra < 0 || wc.cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& sys = Sys();
  for (auto& c : sys.classes)
    if (c->system == system && (system || c->instance == wc.hInstance) && SameName(c->name, wc.lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  auto c = std::make_shared<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = sys.nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->classExtraBytes = wc.cbClsExtra;
  c->windowExtraBytes = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->smallIcon = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // A numeric menu name is dropped; only a text name is kept.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) c->menuName = wc.lpszMenuName;
  c->system = system;
  sys.classes.push_back(c);
  return c->atom;
}

// A window with no parent, or whose parent is no longer in the map, is removed from the top-level
// list.
void RemoveFromSiblings(const Window& w) {
  auto& sys = Sys();
  std::vector<HWND>* list = &sys.topLevels;
  if (w.parent)
    if (Window* p = LookupWindow(w.parent)) list = &p->children;
  list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
}

// Flags the whole subtree before any message goes out, so a DestroyWindow call made by a handler
// during the teardown answers FALSE instead of starting over.
void MarkDestroying(HWND h) {
  if (Window* w = LookupWindow(h)) {
    w->destroying = true;
    for (HWND c : w->children) MarkDestroying(c);
  }
}

// The window gets WM_DESTROY before its children do, while they still exist.
void SendDestroyMessages(HWND h) {
  if (!LookupWindow(h)) return;
  SendMessageA(h, WM_DESTROY, 0, 0);
  // Looked up again because the WM_DESTROY handler may already have freed the window.
  Window* w = LookupWindow(h);
  if (!w) return;
  // The children are copied because a handler may create or destroy windows and so change the list
  // while it is walked.
  std::vector<HWND> children = w->children;
  for (HWND c : children) SendDestroyMessages(c);
}

// Children are freed first; each window gets WM_NCDESTROY as the last message it ever sees.
void FreeWindowTree(HWND h) {
  Window* w = LookupWindow(h);
  if (!w) return;
  // Copied for the same reason: freeing a child changes this list.
  std::vector<HWND> children = w->children;
  for (HWND c : children) FreeWindowTree(c);
  SendMessageA(h, WM_NCDESTROY, 0, 0);
  TimersWindowDestroyed(h);
  ControlsWindowDestroyed(h);
  DialogsWindowDestroyed(h);
  // WM_NCDESTROY handlers and the cleanup hooks may have freed the window, so it is looked up
  // again; erasing the map entry, which owns the Window, comes last.
  w = LookupWindow(h);
  if (!w) return;
  RemoveFromSiblings(*w);
  // Keeps UnregisterClassA from removing a class while a window of it is alive.
  w->windowClass->windowCount--;
  SetLive(h, false);
  Sys().windows.erase(reinterpret_cast<uintptr_t>(h));
}

// A zero width or height leaves an empty buffer. On allocation failure it answers false and the
// old surface stays; otherwise the old pixels go through PixelBufferCopyOverlap into the new
// buffer, which then replaces the surface.
bool ResizeSurface(Window& w, int width, int height) {
  PixelBuffer fresh;
  if (width > 0 && height > 0 && !PixelBufferAllocate(fresh, width, height, false)) return false;
  PixelBufferCopyOverlap(w.surface, fresh);
  w.surface = std::move(fresh);
  return true;
}

// A size cut so that the window ends at the end of the int range at the latest.
int FitSize(int position, int size) { return static_cast<int>(std::min<int64_t>(size, int64_t{INT32_MAX} - position)); }

// Clamps a 64-bit sum into LONG: 2147483000 + 1000 gives 2147483647 rather than wrapping to a
// negative value.
LONG Saturate(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The slot must lie wholly inside the extra bytes: with 12 bytes and an 8-byte LONG_PTR, indexes 0
// to 4 pass and 5 fails; unaligned indexes pass, since the readers and writers copy with memcpy.
bool ValidIndexIntoExtra(const Window& w, int index) {
  return index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w.extraBytes.size();
}

}  // namespace

// Counts every window still in the map, including any already marked as being destroyed.
size_t WindowCount() { return Sys().windows.size(); }

// Takes the lock, so unlike LookupWindow it may be asked from any thread.
bool IsLiveWindowHandle(HWND window) {
  LiveHandles& l = Live();
  std::lock_guard lock(l.mutex);
  return l.handles.count(reinterpret_cast<uintptr_t>(window)) != 0;
}

// Relaxed ordering is enough because only the uniqueness of each value matters.
uintptr_t NewHandleValue() { return gNextHandle.fetch_add(4, std::memory_order_relaxed); }

// Null, and any handle not in the map, answer nullptr without touching the last error.
Window* LookupWindow(HWND window) {
  if (!window) return nullptr;
  auto& windows = Sys().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(window));
  return it == windows.end() ? nullptr : it->second.get();
}

Window* LookupWindowOrFail(HWND window) {
  Window* w = LookupWindow(window);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// The whole window rectangle is client area; a right below left gives 0, never a negative width.
int ClientWidth(const Window& w) { return std::max<LONG>(0, w.rect.right - w.rect.left); }
int ClientHeight(const Window& w) { return std::max<LONG>(0, w.rect.bottom - w.rect.top); }

// A child's rect is relative to its parent's client origin, so the origins are summed up the chain
// in 64 bits and then saturated: a child at (5, 7) in a top-level window at (100, 200) lies at
// (105, 207).
POINT ScreenOrigin(const Window& w) {
  int64_t x = w.rect.left, y = w.rect.top;
  for (Window* parent = LookupWindow(w.parent); parent; parent = LookupWindow(parent->parent)) {
    x += parent->rect.left;
    y += parent->rect.top;
  }
  return POINT{Saturate(x), Saturate(y)};
}

// A window counts as hidden when any ancestor lacks WS_VISIBLE, even if its own bit is set.
bool IsShownOnScreen(HWND window) {
  Window* w = LookupWindow(window);
  if (!w) return false;
  for (; w; w = LookupWindow(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// Climbs parents until none is left or a parent handle is no longer in the map, and answers the
// last window reached.
HWND TopLevelAncestor(HWND window) {
  Window* w = LookupWindow(window);
  if (!w) return nullptr;
  while (w->parent) {
    Window* p = LookupWindow(w->parent);
    if (!p) break;
    w = p;
  }
  return w->handle;
}

// Looks strictly below: a window with a proper parent chain is not its own descendant.
bool IsDescendant(HWND ancestor, HWND window) {
  for (Window* w = LookupWindow(window); w; w = LookupWindow(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

// Answers a copy, so a caller may destroy windows while it walks the list.
std::vector<HWND> TopLevelWindowsInOrder() { return Sys().topLevels; }

// Moves a listed top-level window to the front, where WindowAtScreenPoint looks first; an unlisted
// handle changes nothing.
void BringToTop(HWND topLevel) {
  auto& list = Sys().topLevels;
  auto it = std::find(list.begin(), list.end(), topLevel);
  if (it == list.end()) return;
  list.erase(it);
  list.insert(list.begin(), topLevel);
}

// Only the first visible top-level window, in front-to-back order, that holds the point is
// searched, and it is answered when no child holds the point. Each step converts the point into
// the child's coordinates: with a top-level window at (100, 100) and a 20 by 20 child at (10, 10),
// the screen point (115, 115) becomes (15, 15) and then (5, 5), and the child is answered. A
// disabled top-level window is still answered.
HWND WindowAtScreenPoint(POINT screen) {
  for (HWND top : Sys().topLevels) {
    Window* w = LookupWindow(top);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (screen.x < w->rect.left || screen.x >= w->rect.right || screen.y < w->rect.top || screen.y >= w->rect.bottom)
      continue;
    // Descend into the first shown child (in sibling order) that holds the point.
    POINT local{screen.x - w->rect.left, screen.y - w->rect.top};
    for (bool descended = true; descended;) {
      descended = false;
      for (HWND c : w->children) {
        Window* cw = LookupWindow(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        if (local.x < cw->rect.left || local.x >= cw->rect.right || local.y < cw->rect.top ||
            local.y >= cw->rect.bottom)
          continue;
        // The break ends the inner loop with descended still false, so the outer loop stops and
        // the current window is answered.
        if (cw->style & WS_DISABLED) break;  // the parent takes the point
        local.x -= cw->rect.left;
        local.y -= cw->rect.top;
        w = cw;
        descended = true;
        break;
      }
    }
    return w->handle;
  }
  return nullptr;
}

// The flag is set before the registrations, so a nested call made while the classes are being
// added returns at once; ResetWindows clears it.
void EnsureSystemClasses() {
  auto& sys = Sys();
  if (sys.systemClassesMade) return;
  sys.systemClassesMade = true;
  RegisterControlClasses();
  RegisterDialogClass();
  RegisterHostClass();
}

// System classes have no instance and always carry CS_GLOBALCLASS.
void RegisterSystemClass(const char* name, WNDPROC proc, UINT style, HBRUSH background, HCURSOR cursor) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.hCursor = cursor;
  wc.lpszClassName = name;
  wc.cbWndExtra = 0;
  AddClass(wc, true);
}

// Like RegisterSystemClass, but for a system class with per-window extra bytes, with the
// button-face colour as its background.
void RegisterSystemClassWithExtra(const char* name, WNDPROC proc, int extraBytes) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = name;
  AddClass(wc, true);
}

// Only brush values 1 to 31 are read as COLOR_x + 1: a brush of 16 gives GetSysColor(15), RGB(240,
// 240, 240); any other value answers false and leaves color untouched.
bool SystemBrushColor(HBRUSH brush, COLORREF* color) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value == 0 || value > 31) return false;
  *color = GetSysColor(static_cast<int>(value - 1));
  return true;
}

// Drops every window and class at once: no WM_DESTROY, WM_NCDESTROY or cleanup hook runs, and the
// handle counter is not rewound.
void ResetWindows() {
  auto& sys = Sys();
  sys.windows.clear();
  {
    std::lock_guard lock(Live().mutex);
    Live().handles.clear();
  }
  sys.classes.clear();
  sys.topLevels.clear();
  sys.nextAtom = kFirstClassAtom;
  sys.screenWidth = kDefaultScreenWidth;
  sys.screenHeight = kDefaultScreenHeight;
  sys.systemClassesMade = false;
}

}  // namespace win32sim

using namespace win32sim;

// The system classes are made first, so they take the lowest atoms and exist before any
// application class can hide their names in FindClass.
ATOM RegisterClassA(const WNDCLASSA* wndClass) {
  if (!wndClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  EnsureSystemClasses();
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  ex.style = wndClass->style;
  ex.lpfnWndProc = wndClass->lpfnWndProc;
  ex.cbClsExtra = wndClass->cbClsExtra;
  ex.cbWndExtra = wndClass->cbWndExtra;
  ex.hInstance = wndClass->hInstance;
  ex.hIcon = wndClass->hIcon;
  ex.hCursor = wndClass->hCursor;
  ex.hbrBackground = wndClass->hbrBackground;
  ex.lpszMenuName = wndClass->lpszMenuName;
  ex.lpszClassName = wndClass->lpszClassName;
  return AddClass(ex, false);
}

// cbSize must match exactly, so a WNDCLASSA passed here as a WNDCLASSEXA is refused.
ATOM RegisterClassExA(const WNDCLASSEXA* wndClass) {
  if (!wndClass || wndClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  EnsureSystemClasses();
  return AddClass(*wndClass, false);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  auto& classes = Sys().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    const WindowClass& c = **it;
    // Only application classes of exactly this instance can match; a global class registered by
    // another instance is not removed.
    if (c.system || c.instance != instance) continue;
    // A numeric name, null included, is compared as an atom.
    bool match = IS_INTRESOURCE(className) ? c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
                                           : (className && SameName(c.name, className));
    if (!match) continue;
    if (c.windowCount > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

// Reports ERROR_CLASS_DOES_NOT_EXIST both for an unknown class and for a null wndClass.
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wndClass) {
  EnsureSystemClasses();
  auto c = FindClass(className, instance);
  if (!c || !wndClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wndClass->style = c->style;
  wndClass->lpfnWndProc = c->proc;
  wndClass->cbClsExtra = c->classExtraBytes;
  wndClass->cbWndExtra = c->windowExtraBytes;
  wndClass->hInstance = c->instance;
  wndClass->hIcon = c->icon;
  wndClass->hCursor = c->cursor;
  wndClass->hbrBackground = c->background;
  wndClass->lpszMenuName = nullptr;
  wndClass->lpszClassName = className;
  wndClass->hIconSm = c->smallIcon;
  // The atom is the success answer; it is nonzero since atoms start at kFirstClassAtom.
  return c->atom;
}

// Truncates: a class named "BUTTON" read with capacity 4 gives "BUT" and answers 3.
int GetClassNameA(HWND window, LPSTR className, int capacity) {
  Window* w = LookupWindowOrFail(window);
  if (!w || !className || capacity <= 0) return 0;
  size_t n = std::min(w->windowClass->name.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(className, w->windowClass->name.data(), n);
  className[n] = 0;
  return static_cast<int>(n);
}

// The checks run in a fixed order that decides the error code: unknown class, then WS_CHILD
// without a parent, then a parent that is no longer in the map.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  EnsureSystemClasses();
  auto cls = FindClass(className, instance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  if (child && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (parent && !LookupWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // CW_USEDEFAULT in x or width overrides the paired y or height too: a top-level window with both
  // gets (64, 48) and 640 by 480, while a child gets (0, 0) and an empty size.
  if (!child) {
    if (x == CW_USEDEFAULT) x = kDefaultX, y = kDefaultY;
    if (width == CW_USEDEFAULT) width = kDefaultWidth, height = kDefaultHeight;
  } else {
    if (x == CW_USEDEFAULT) x = 0, y = 0;
    if (width == CW_USEDEFAULT) width = 0, height = 0;
  }
  // Negative sizes become 0, and sizes are cut so that right and bottom stay within the int range.
  width = FitSize(x, std::max(0, width));
  height = FitSize(y, std::max(0, height));

  auto w = std::make_unique<Window>();
  HWND h = reinterpret_cast<HWND>(NewHandleValue());
  w->handle = h;
  w->windowClass = cls;
  w->proc = cls->proc;
  w->extraBytes.assign(static_cast<size_t>(cls->windowExtraBytes), 0);
  w->rect = RECT{x, y, x + width, y + height};
  w->style = style;
  w->exStyle = exStyle;
  w->instance = instance;
  // For a child, menuOrId carries the control id; a top-level window given a parent is owned by
  // that parent's top-level ancestor and has no parent.
  if (child) {
    w->parent = parent;
    w->id = static_cast<LONG_PTR>(reinterpret_cast<intptr_t>(menuOrId));
  } else {
    w->owner = parent ? TopLevelAncestor(parent) : nullptr;
  }
  // Fails before the window is entered anywhere, so nothing has to be undone.
  if (!ResizeSurface(*w, width, height)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto& sys = Sys();
  // The window is listed, live and counted before WM_NCCREATE, so the procedure can already use
  // its handle; a child goes to the end of its parent's children, a top-level window to the front.
  sys.windows[reinterpret_cast<uintptr_t>(h)] = std::move(w);
  SetLive(h, true);
  cls->windowCount++;
  if (child)
    LookupWindow(parent)->children.push_back(h);  // later siblings lie below earlier ones
  else
    sys.topLevels.insert(sys.topLevels.begin(), h);

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A zero from WM_NCCREATE tears the window down with WM_NCDESTROY only, never WM_DESTROY.
  if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (LookupWindow(h)) {
      MarkDestroying(h);
      FreeWindowTree(h);
    }
    return nullptr;
  }
  // Any send may run code that destroys the window, so it is looked up again after each one, and a
  // vanished window answers nullptr.
  if (!LookupWindow(h)) return nullptr;
  // -1 from WM_CREATE goes through DestroyWindow, so WM_DESTROY is sent as well.
  if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  Window* made = LookupWindow(h);
  if (!made) return nullptr;
  SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  if (!LookupWindow(h)) return nullptr;
  SendMessageA(h, WM_MOVE, 0, MAKELPARAM(x, y));
  made = LookupWindow(h);
  if (!made) return nullptr;
  // A window created with WS_VISIBLE gets WM_SHOWWINDOW and a full invalidation; one created
  // hidden gets neither until ShowWindow.
  if (made->style & WS_VISIBLE) {
    SendMessageA(h, WM_SHOWWINDOW, TRUE, 0);
    InvalidateRect(h, nullptr, TRUE);
  }
  return LookupWindow(h) ? h : nullptr;
}

// FALSE for an unknown handle or for one already being destroyed, which stops re-entry from
// handlers.
BOOL DestroyWindow(HWND window) {
  Window* w = LookupWindowOrFail(window);
  if (!w || w->destroying) return FALSE;
  // Owned windows (a dialog over this one) go first.
  for (HWND top : TopLevelWindowsInOrder()) {
    // Each owned window is looked up afresh, since destroying an earlier one may already have
    // removed it.
    Window* t = LookupWindow(top);
    if (t && t->owner == window && !t->destroying) DestroyWindow(top);
  }
  w = LookupWindow(window);
  // An owned window's handler may have destroyed this window already; that still counts as
  // success.
  if (!w) return TRUE;
  MarkDestroying(window);
  // Hidden before any message goes out, so IsWindowVisible answers false during WM_DESTROY.
  w->style &= ~WS_VISIBLE;
  InputWindowDestroying(window);
  SendDestroyMessages(window);
  FreeWindowTree(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return LookupWindow(window) ? TRUE : FALSE; }

BOOL IsChild(HWND parent, HWND window) { return LookupWindow(parent) && IsDescendant(parent, window) ? TRUE : FALSE; }

// Only a change of visibility sends WM_SHOWWINDOW, before the style bit flips; the answer is the
// visibility before the call, even if the handler destroyed the window.
BOOL ShowWindow(HWND window, int command) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (show != wasVisible) {
    SendMessageA(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    w = LookupWindow(window);
    if (!w) return wasVisible ? TRUE : FALSE;
    if (show) {
      w->style |= WS_VISIBLE;
      InvalidateRect(window, nullptr, TRUE);
    } else {
      w->style &= ~WS_VISIBLE;
    }
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) { return IsShownOnScreen(window) ? TRUE : FALSE; }

// Answers the earlier disabled state, and sends no WM_ENABLE when nothing changes. On disabling, a
// focus held by the window or a descendant is dropped before WM_ENABLE goes out.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window loses the keyboard focus.
    HWND focus = GetFocus();
    if (focus == window || IsDescendant(window, focus)) SetFocus(nullptr);
  }
  SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = LookupWindowOrFail(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Sizes are fitted as in CreateWindowExA. If the new surface cannot be allocated the call fails
// with the rect unchanged. WM_SIZE follows only a size change and WM_MOVE only a move, both sent
// after the rect is stored.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return FALSE;
  width = FitSize(x, std::max(0, width));
  height = FitSize(y, std::max(0, height));
  bool sized = width != ClientWidth(*w) || height != ClientHeight(*w);
  bool moved = x != w->rect.left || y != w->rect.top;
  if (sized && !ResizeSurface(*w, width, height)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  w->rect = RECT{x, y, x + width, y + height};
  // Cuts the pending update region to the new client area so it never reaches past the window.
  if (sized) RegionClipToRect(w->update, RECT{0, 0, width, height});
  if (sized) SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  if (moved && LookupWindow(window)) SendMessageA(window, WM_MOVE, 0, MAKELPARAM(x, y));
  if (repaint && LookupWindow(window)) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  Window* w = LookupWindowOrFail(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
  return TRUE;
}

// Screen coordinates, saturated, so a window near the int limit gets a clipped right or bottom
// instead of a wrapped one.
BOOL GetWindowRect(HWND window, LPRECT rect) {
  Window* w = LookupWindowOrFail(window);
  if (!w || !rect) return FALSE;
  POINT o = ScreenOrigin(*w);
  *rect = RECT{o.x, o.y, Saturate(int64_t{o.x} + ClientWidth(*w)), Saturate(int64_t{o.y} + ClientHeight(*w))};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  Window* w = LookupWindowOrFail(window);
  if (!w || !point) return FALSE;
  POINT o = ScreenOrigin(*w);
  *point = POINT{Saturate(int64_t{point->x} + o.x), Saturate(int64_t{point->y} + o.y)};
  return TRUE;
}

// The inverse of ClientToScreen except where saturation clips: (105, 207) in screen space maps
// back to (5, 7) in a window whose origin is (100, 200).
BOOL ScreenToClient(HWND window, LPPOINT point) {
  Window* w = LookupWindowOrFail(window);
  if (!w || !point) return FALSE;
  POINT o = ScreenOrigin(*w);
  *point = POINT{Saturate(int64_t{point->x} - o.x), Saturate(int64_t{point->y} - o.y)};
  return TRUE;
}

// A child answers its parent, a WS_POPUP window its owner, and any other top-level window null
// even when it has an owner.
HWND GetParent(HWND window) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// With two children of the same id, the earlier-created one wins.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = LookupWindowOrFail(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = LookupWindow(c); cw && cw->id == id) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

// Answers 0 for a window without WS_CHILD, whatever id it stores; the stored LONG_PTR is cut to
// int.
int GetDlgCtrlID(HWND window) {
  Window* w = LookupWindowOrFail(window);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // A child answers its parent, a top-level window its owner or null.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  // Negative indexes other than those named above fail here too, since ValidIndexIntoExtra refuses
  // any index below 0.
  if (!ValidIndexIntoExtra(*w, index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, w->extraBytes.data() + index, sizeof value);
  return value;
}

// Answers the previous value, so a failure and a previous value of 0 both answer 0; only the last
// error tells them apart.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  Window* w = LookupWindowOrFail(window);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused, so a window always keeps a procedure to call.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      // A style set here sends no message and causes no repaint or resize.
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    // Neither the parent nor the owner can be changed this way.
    case GWLP_HWNDPARENT:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    default:
      break;
  }
  if (!ValidIndexIntoExtra(*w, index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&old, w->extraBytes.data() + index, sizeof old);
  std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
  return old;
}

// The window procedure decides where the text is kept; the answer is its WM_SETTEXT result turned
// into a BOOL.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!LookupWindowOrFail(window)) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int capacity) {
  // The buffer is emptied before the handle check, so even a failure leaves a terminated empty
  // string.
  if (!text || capacity <= 0) return 0;
  text[0] = 0;
  if (!LookupWindowOrFail(window)) return 0;
  return static_cast<int>(
      SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) {
  if (!LookupWindowOrFail(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return Sys().screenWidth;
    case SM_CYSCREEN:
      return Sys().screenHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickBox;
    default:
      return 0;
  }
}

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    default:
      return RGB(192, 192, 192);
  }
}

namespace desktop {

// Each side is clamped to at least 1; windows that already exist keep their rectangles.
void SetScreenSize(int width, int height) {
  Sys().screenWidth = std::max(1, width);
  Sys().screenHeight = std::max(1, height);
}

}  // namespace desktop
