// The VST editor: towards the host the effect's AEffEditor (size, open inside the host's
// window, idle, close); towards the editor frame both editor-host interfaces over the VST
// effect and its adapter. It creates the frame through the plug-in object, makes the editor
// window (a child of the host's window, as large as the frame) with a hidden text-entry child,
// turns window messages into event records for the frame and produces the idle tick at most
// every 100 ms.
//
// User-interface thread only; the window class use count is shared by every editor of the
// module and changed under the module's lock.
#pragma once

#include <cstdint>

#include "gui/CwEvent.h"
#include "gui/CwGuiHostIFace.h"
#include "gui/CwParamIFace.h"
#include "platform/vst/AEffEditor.h"
#include "platform/win32/win32_window.h"

class CwFrame;
class VnFXEffectVST;

class CsShellVstEdit : public AEffEditor, public CwParamIFace, public CwGuiHostIFace {
 public:
  // Registers itself as the effect's editor; closed.
  explicit CsShellVstEdit(VnFXEffectVST* effect);
  // Closes an open window, then deletes the frame.
  ~CsShellVstEdit() override;

  // --- AEffEditor ---
  // 783 x 465 at 0, 0 (the descriptor's editor size).
  bool getRect(ERect** rect) override;
  // Attaches the frame to a new window (or keeps the open one when the parent is the same),
  // opens it with this editor as both interfaces, refreshes every control and paints. Open in
  // another parent, the editor moves there. False without a frame, after an image failed to
  // load, or when the parent is not a window (an open editor then stays where it is).
  bool open(void* parent) override;
  void close() override;
  void idle() override;
  // Every bound control re-reads its parameter.
  virtual void Refresh();

  // --- CwParamIFace ---
  float GetValue(int index) override;
  float GetDefaultValue(int index) override;
  void SetValue(int index, float value) override;
  float GetNormalized(int index) override;
  void SetNormalized(int index, float value) override;
  void GetValueText(int index, char* buffer, int size) override;
  void SetValueFromText(int index, const char* text) override;
  void GetParamName(int index, char* buffer, int size) override;
  const char* GetPlugName() override;
  char* GetProgramName(char* buffer) override;
  void LoadFactoryPreset(int row) override;
  VnPresetMgr* GetPresetMgr() override;
  VnfxC* GetEffect() override;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override;
  float GetSampleRate() override;
  int GetNumInputs() override;
  int GetNumOutputs() override;

  // --- CwGuiHostIFace ---
  int GetTransportState() override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void CaptureKeyboard() override;
  void ReleaseKeyboard() override;
  // At most one gesture is open: a new one ends the old one first. Only indices of
  // parameters reach the host, at most one per parameter count.
  void BeginEdit(const int* indices, int count) override;
  void EndEdit(const int* indices, int count) override;
  void SetLatencySeconds(float seconds) override;
  const char* GetHostName() override { return "VST"; }

  // --- The effect's side ---
  // A parameter changed by the host or the effect; reaches the frame only while open.
  void NotifyParamChanged(int index);
  void NotifyPresetChanged();
  // When 100 ms or more have passed since the last tick, the idle notification. Its callers
  // (the host's idle through the effect's dispatcher, the window's messages) have taken the
  // values other threads sent, whose notifications reach the frame on this thread.
  void PostTimerTick();

  CwFrame* GetFrame() const { return frame; }
  HWND GetWindow() const { return window; }
  HWND GetEditWindow() const { return editWindow; }
  bool IsClosed() const { return closed; }
  bool IsGestureOpen() const { return gestureOpen; }

  // The window procedures of the editor window and of its text-entry child.
  static LRESULT CALLBACK VstEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK VstEditChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // The frame's answer; 0 without a frame. A notification may carry an answer back in arg.
  int Dispatch(CwEvent* event);
  // A notification record; answers its arg after the dispatch.
  intptr_t Notify(CwNotifyCode code, intptr_t arg = 0, void* sender = nullptr);
  LRESULT OnEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnTextEntryMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool AcquireWindowClass();
  void ReleaseWindowClass();

  VnFXEffectVST* vst;
  int gestureCount = 0;
  CwFrame* frame = nullptr;
  ERect rect{};
  bool gestureOpen = false;
  int* gestureIndices = nullptr;
  int gestureCapacity = 0;
  bool closed = true;
  HWND window = nullptr;
  HWND editWindow = nullptr;
  DWORD lastTick = 0;
};
