// A host interface for tests that logs every call it receives, with the loading flag each
// edit gesture saw.
#pragma once

#include <vector>

#include "gui/CwGuiHostIFace.h"
#include "tests/support/CallLog.h"

class RecordingGuiHost : public CwGuiHostIFace {
 public:
  explicit RecordingGuiHost(CallLog* log) : log_(log) {}

  int GetTransportState() override { return 0; }
  void CaptureMouse() override { log_->Add("CaptureMouse"); }
  void ReleaseMouse() override { log_->Add("ReleaseMouse"); }
  void CaptureKeyboard() override { log_->Add("CaptureKeyboard"); }
  void ReleaseKeyboard() override { log_->Add("ReleaseKeyboard"); }
  // "BeginEdit <count> loading <flag>"
  void BeginEdit(const int* indices, int count) override;
  void EndEdit(const int* indices, int count) override;
  void SetLatencySeconds(float seconds) override;
  const char* GetHostName() override { return "VST"; }

  // The indices of the last BeginEdit and EndEdit.
  std::vector<int> beginIndices;
  std::vector<int> endIndices;

 private:
  CallLog* log_;
};
