// The editor's window and host side of its host shell: mouse and keyboard capture, the
// begin and end of an edit gesture, latency and the host's name. Each shell implements it
// and hands it to CwFrame::Open. User-interface thread only.
#pragma once

class CwGuiHostIFace {
 public:
  CwGuiHostIFace() = default;
  CwGuiHostIFace(const CwGuiHostIFace&) = delete;
  CwGuiHostIFace& operator=(const CwGuiHostIFace&) = delete;

  // Operations in slot order.
  virtual ~CwGuiHostIFace() = default;
  // 1 playing, 2 stopped, 0 when the host does not tell.
  virtual int GetTransportState() = 0;
  // While captured the shell keeps delivering mouse events, even outside the editor window.
  virtual void CaptureMouse() = 0;
  virtual void ReleaseMouse() = 0;
  // A view took the keyboard focus while none had it: typed keys must reach the frame.
  virtual void CaptureKeyboard() = 0;
  virtual void ReleaseKeyboard() = 0;
  // One user gesture over these parameters; every caller pairs the two calls, and the host
  // treats the values set between them as one touch.
  virtual void BeginEdit(const int* indices, int count) {
    (void)indices;
    (void)count;
  }
  virtual void EndEdit(const int* indices, int count) {
    (void)indices;
    (void)count;
  }
  virtual void SetLatencySeconds(float seconds) { (void)seconds; }
  // "RTAS", "DirectX" or "VST".
  virtual const char* GetHostName() = 0;

  // 1 while the preset frame applies a preset, copies or switches caches, so that the
  // parameter changes this causes do not mark the preset name as modified. No shell reads it.
  int loading = 0;
};
