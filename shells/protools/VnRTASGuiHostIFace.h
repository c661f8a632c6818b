// The editor's window and host side in the Pro Tools shell: mouse capture on the editor's
// window, and the edit gestures. A gesture touches the host controls of its parameters (so
// Pro Tools records the user's move as one touch) and opens a change group of the preset
// manager (so the move is one undo step); its end releases them and stores the final values
// in the preset manager.
//
// User-interface thread only. Made by the process at set-up and owned by it.
#pragma once

#include <memory>

#include "gui/CwGuiHostIFace.h"
#include "platform/win32/win32_types.h"

class CTemplateProcess;
class VnFxHostC;

class VnRTASGuiHostIFace : public CwGuiHostIFace {
 public:
  // Room for one touched control per parameter of the adapter.
  VnRTASGuiHostIFace(CTemplateProcess* process, VnFxHostC* host);
  ~VnRTASGuiHostIFace() override;

  int GetTransportState() override { return 0; }
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void CaptureKeyboard() override {}
  void ReleaseKeyboard() override {}
  // Touches the controls of indices (parameters only, at most one per parameter count) and
  // opens a change group. A gesture still open is first ended over the controls it touched.
  void BeginEdit(const int* indices, int count) override;
  // Nothing without an open gesture. Otherwise releases the controls of indices, closes the
  // gesture, stores each one's current value in the frame's preset manager and closes the
  // change group.
  void EndEdit(const int* indices, int count) override;
  void SetLatencySeconds(float) override {}
  const char* GetHostName() override { return "RTAS"; }

  // The editor's window and its text-entry child (null in this shell); null while detached.
  void SetWindows(HWND child, HWND textChild);
  HWND GetChildWindow() const { return child_; }
  bool IsMouseCaptured() const { return mouseCaptured_ != 0; }
  bool IsGestureOpen() const { return gestureOpen_ != 0; }

 private:
  // Calls each(index) for the indices that are parameters, at most one per parameter count.
  template <class Each>
  void ForEachParam(const int* indices, int count, Each&& each);

  HWND child_ = nullptr;
  HWND textChild_ = nullptr;
  VnFxHostC* host_;
  int mouseCaptured_ = 0;
  CTemplateProcess* process_;
  int gestureOpen_ = 0;
  // What the open gesture touched.
  std::unique_ptr<int[]> touched_;
  int touchedCount_ = 0;
  int capacity_ = 0;
};
