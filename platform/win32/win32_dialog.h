// Dialog boxes of the API face. A dialog is built from a dialog description that the module
// adds to its resources (our own record format in place of a compiled template), runs its
// dialog procedure, and returns what EndDialog gave.
#pragma once

#include "platform/win32/win32_window.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Dialog window data slots.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 48

// Dialog styles.
#define DS_3DLOOK 0x0004L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_CENTER 0x0800L

// Default push button messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// One control of a dialog description: position and size in dialog units, the window class
// ("STATIC", "EDIT", "BUTTON"), its style bits and text. imageId names the image of a
// bitmap static (SS_BITMAP); 0 otherwise.
struct DialogItemTemplate {
  int id;
  const char* className;
  const char* text;
  DWORD style;
  short x, y, cx, cy;
  int imageId;
};

// A dialog description: the resource id DialogBoxParamA finds it by, caption, window style,
// font (which sets the size of a dialog unit) and size in dialog units.
struct DialogTemplate {
  int id;
  const char* caption;
  DWORD style;
  const char* fontFace;
  int fontPoints;
  short cx, cy;
  const DialogItemTemplate* items;
  int itemCount;
};

// Adds a dialog description to the resources of `module` (NULL: the program), replacing one
// with the same id. Modules add their descriptions when they load; the descriptions must stay
// alive while the module is loaded. Resources belong to the module, so a desktop reset keeps
// them.
BOOL AddDialogResource(HINSTANCE module, const DialogTemplate* dialog);
BOOL RemoveDialogResource(HINSTANCE module, int id);

// Runs a modal dialog over `owner` (whose top-level window is disabled meanwhile). Answers
// EndDialog's value, or -1 when the description is missing or the dialog could not be made.
INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Converts a rectangle from the dialog's units to pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
