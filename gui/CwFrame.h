// The root view of every editor: a shell attaches it to a window it made and hands it the
// shell's parameter and host interfaces. This holds what the rest of the framework reaches
// through a frame: the interfaces, the window and the instance's preset manager.
// User-interface thread only.
#pragma once

#include "platform/win32/win32_types.h"

class CwParamIFace;
class CwGuiHostIFace;
class VnPresetMgr;
struct CwRect;

class CwFrame {
 public:
  explicit CwFrame(const CwRect* rect = nullptr) { (void)rect; }
  CwFrame(const CwFrame&) = delete;
  CwFrame& operator=(const CwFrame&) = delete;
  virtual ~CwFrame() = default;

  // Stores the window and both interfaces; no interface is called before this.
  void Open(HWND window, CwParamIFace* params, CwGuiHostIFace* host) {
    window_ = window;
    params_ = params;
    host_ = host;
    opened_ = true;
  }

  CwParamIFace* GetParamIFace() const { return params_; }
  CwGuiHostIFace* GetGuiHostIFace() const { return host_; }
  HWND GetWindow() const { return window_; }
  bool IsOpened() const { return opened_; }

  // The instance's preset manager, not owned: null until the preset frame opens.
  VnPresetMgr* presetMgr = nullptr;

 private:
  CwParamIFace* params_ = nullptr;
  CwGuiHostIFace* host_ = nullptr;
  HWND window_ = nullptr;
  bool opened_ = false;
};
