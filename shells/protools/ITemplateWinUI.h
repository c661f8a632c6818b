// The shell's window of the Pro Tools editor, as the process sees it: a child window of its
// own inside the host's plug-in window, through which the window system's messages reach the
// process's editor frame.
#pragma once

#include "platform/win32/win32_types.h"

class CwFrame;
class ITemplateProcess;

class ITemplateWinUI {
 public:
  ITemplateWinUI() = default;
  ITemplateWinUI(const ITemplateWinUI&) = delete;
  ITemplateWinUI& operator=(const ITemplateWinUI&) = delete;

  // Operations in slot order.
  virtual ~ITemplateWinUI() = default;
  // Makes the child window of the rectangle's size inside parent, for process's editor.
  virtual bool CreateChild(HWND parent, ITemplateProcess* process, int left, int top, int right, int bottom) = 0;
  virtual bool Show() = 0;
  virtual bool Destroy() = 0;
  virtual HWND GetChildWindow() = 0;
  // The hidden text-entry child; null for a window that has none.
  virtual HWND GetTextChild() = 0;
  // The editor frame of the window's process; null while it has none.
  virtual CwFrame* GetFrame() = 0;
};
