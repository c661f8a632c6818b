// The Pro Tools editor's window: a child window of the editor's size that the shell makes
// inside the host's plug-in window, centred across it and at its bottom (lifted above the
// host's own controls when the plug-in window leaves room for them). Its window procedure,
// RtasEditorWndProc, turns the window system's messages into events for the editor frame of
// the window's process; each window object keeps its own parent and process, so editors of
// several instances can be open at once.
//
// User-interface thread only.
#pragma once

#include "platform/win32/win32_window.h"
#include "shells/protools/ITemplateWinUI.h"

class CTemplateWinUI : public ITemplateWinUI {
 public:
  // How far the editor is lifted from the bottom of a plug-in window with more than
  // kRoomForHostControls pixels of height to spare.
  static constexpr int kLiftAboveHostControls = 32;
  static constexpr int kRoomForHostControls = 72;

  CTemplateWinUI() = default;
  // Forgets the parent, the process and the window (destroying a window still there) and
  // unregisters the window class; another editor's window still using it keeps it.
  ~CTemplateWinUI() override;

  // False for a null parent or process. Otherwise registers the window class (one already
  // registered is taken as it is) and makes the child window; a failure of either forgets the
  // parent and the process and throws the window system's error code (unsigned long).
  bool CreateChild(HWND parent, ITemplateProcess* process, int left, int top, int right, int bottom) override;
  // False without a parent; else shows the window and paints it at once.
  bool Show() override;
  // True when the window was destroyed.
  bool Destroy() override;
  HWND GetChildWindow() override { return child_; }
  HWND GetTextChild() override { return nullptr; }
  CwFrame* GetFrame() override;

  // Where a child of width x height goes in a parent whose client rectangle is client.
  static POINT ChildPosition(const RECT& client, int left, int width, int height);

 private:
  HWND parent_ = nullptr;
  ITemplateProcess* process_ = nullptr;
  HWND child_ = nullptr;
  WNDCLASSEXA windowClass_{};
  ATOM classAtom_ = 0;
};

// A new window object; null when memory runs out.
ITemplateWinUI* NewTemplateWinUI();

// The editor window's procedure: finds its window object in the window's user data and hands
// the messages to that object's frame as events.
LRESULT CALLBACK RtasEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
