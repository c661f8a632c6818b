/*
 * Carries the editor's parameter edits to the host. BeginEdit touches each edited parameter's host
 * control and opens a preset change. EndEdit releases those controls, copies their current values
 * into the frame's preset manager and closes the change. The object also keeps the editor's window
 * for mouse capture.
 */
#include "shells/protools/VnRTASGuiHostIFace.h"


#include "common/VnFxHostC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "gui/CwFrame.h"
#include "platform/win32/win32.h"
#include "shells/protools/CTemplateProcess.h"

VnRTASGuiHostIFace::VnRTASGuiHostIFace(CTemplateProcess* process, VnFxHostC* host) : host_(host), process_(process) {
  const int count = host ? host->GetParamCount() : 0;
  if (count > 0) {
    // With no parameters, touched_ stays null and capacity_ stays 0, so ForEachParam then visits
    // nothing.
    touched_.reset(new int[static_cast<size_t>(count)]);
    capacity_ = count;
  }
}

VnRTASGuiHostIFace::~VnRTASGuiHostIFace() = default;

void VnRTASGuiHostIFace::SetWindows(HWND child, HWND textChild) {
  child_ = child;
  textChild_ = textChild;
}

void VnRTASGuiHostIFace::CaptureMouse() {
  mouseCaptured_ = 1;
  SetCapture(child_);
}

void VnRTASGuiHostIFace::ReleaseMouse() {
  mouseCaptured_ = 0;
  ReleaseCapture();
}

template <class Each>
void VnRTASGuiHostIFace::ForEachParam(const int* indices, int count, Each&& each) {
  int taken = 0;
  for (int k = 0; indices && k < count && taken < capacity_; ++k) {
    // Out-of-range indices are skipped without counting, and taken < capacity_ keeps writes into
    // touched_ within its size.
    if (indices[k] < 0 || indices[k] >= capacity_) continue;
    each(indices[k]);
    ++taken;
  }
}

void VnRTASGuiHostIFace::BeginEdit(const int* indices, int count) {
  // The host must never be left with a touch that is not released.
  if (gestureOpen_) EndEdit(touched_.get(), touchedCount_);
  gestureOpen_ = 1;
  touchedCount_ = 0;
  ForEachParam(indices, count, [this](int index) {
    touched_[static_cast<size_t>(touchedCount_++)] = index;
    // Host control numbers are the parameter index plus 2; for example, parameter 0 is control 2.
    process_->TouchControl(index + 2);
  });
  host_->BeginPresetChange();
}

void VnRTASGuiHostIFace::EndEdit(const int* indices, int count) {
  if (!gestureOpen_) return;
  ForEachParam(indices, count, [this](int index) { process_->ReleaseControl(index + 2); });
  gestureOpen_ = 0;
  touchedCount_ = 0;
  CwFrame* frame = process_->GetEditorFrame();
  // Without a frame or preset manager the copy is skipped, but the host's preset change is still
  // closed below.
  if (VnPresetMgr* presets = frame ? frame->presetMgr : nullptr) {
    ForEachParam(indices, count, [this, presets](int index) {
      float value = 0.0f;
      if (host_->GetParamValue(index, &value) == VnFxOk) presets->SetValue(index, value);
    });
  }
  host_->EndPresetChange();
}
