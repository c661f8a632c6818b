/*
 * One plug-in instance's controls and the paths a new value takes through them. Controls are owned
 * in a vector and addressed by number from 1. SetControlValue and SetChunk both end in
 * StoreControlValue, which stores the value and then runs ApplyControl and ControlChanged. Only
 * SetControlValue also reports the write to the gesture sink. The chunk methods turn the controls
 * into id and value pairs for PtControlsChunk and back.
 */
#include "platform/protools/CProcess.h"

#include "platform/protools/CPluginControl.h"
#include "platform/protools/CPluginControl_Linear.h"
#include "platform/protools/PtControlsChunk.h"
#include "platform/protools/protools_host.h"

CProcess::CProcess() = default;

CProcess::~CProcess() = default;

ComponentResult CProcess::AddControl(CPluginControl* control) {
  if (!control) return kPtErrOutOfMemory;
  // The vector owns the control from here. Its number is its index plus one.
  controls_.emplace_back(control);
  return kPtNoErr;
}

void CProcess::DefineMasterBypassControlIndex(int control) { bypassControl_ = control; }

CPluginControl* CProcess::GetControl(int control) const {
  // Numbers run from 1, so 0 and anything past the count give null.
  if (control < 1 || control > GetNumControls()) return nullptr;
  return controls_[static_cast<size_t>(control - 1)].get();
}

int CProcess::GetControlValue(int control) const {
  const CPluginControl* c = GetControl(control);
  return c ? c->GetValue() : 0;
}

int CProcess::GetDiscreteValue(int control) const {
  const auto* c = dynamic_cast<const CPluginControl_Discrete*>(GetControl(control));
  return c ? c->GetDiscreteValue() : 0;
}

double CProcess::GetContinuousValue(int control) const {
  const auto* c = dynamic_cast<const CPluginControl_Continuous*>(GetControl(control));
  return c ? c->GetContinuousValue() : 0.0;
}

bool CProcess::IsBypassed() const {
  // bypassControl_ starts at 0, which GetControl rejects, so nothing is bypassed until a bypass
  // control is defined.
  const CPluginControl* c = GetControl(bypassControl_);
  return c && c->GetValue() > 0;
}

ComponentResult CProcess::StoreControlValue(int control, int value, bool tellHost) {
  CPluginControl* c = GetControl(control);
  if (!c) return kPtErrBadControl;
  c->SetValue(value);
  // The host hears the value the control holds after SetValue, not the value passed in.
  if (tellHost && gestureSink_) gestureSink_->Written(control, c->GetValue());
  // The value is applied before it is shown, and both come after the host was told.
  ApplyControl(control);
  ControlChanged(control);
  return kPtNoErr;
}

ComponentResult CProcess::SetControlValue(int control, int value) { return StoreControlValue(control, value, true); }

ComponentResult CProcess::TouchControl(int control) {
  if (!GetControl(control)) return kPtErrBadControl;
  if (gestureSink_) gestureSink_->Touched(control);
  return kPtNoErr;
}

ComponentResult CProcess::ReleaseControl(int control) {
  if (!GetControl(control)) return kPtErrBadControl;
  if (gestureSink_) gestureSink_->Released(control);
  return kPtNoErr;
}

ComponentResult CProcess::GetChunkSize(OSType chunkId, int* size) const {
  if (chunkId != kPtControlsChunkId || !size) return kPtErrBadChunk;
  *size = PtControlsChunkSize(GetNumControls());
  // PtControlsChunkSize answers -1 for a count it cannot hold.
  return *size < 0 ? kPtErrBadChunk : kPtNoErr;
}

ComponentResult CProcess::GetChunk(OSType chunkId, void* buffer, int size) const {
  if (chunkId != kPtControlsChunkId) return kPtErrBadChunk;
  std::vector<PtControlState> states;
  states.reserve(controls_.size());
  // Entries follow control order, so entry i belongs to control i + 1.
  for (const auto& c : controls_) states.push_back({c->GetID(), c->GetValue()});
  return PtWriteControlsChunk(states, buffer, size) ? kPtNoErr : kPtErrBadChunk;
}

ComponentResult CProcess::SetChunk(OSType chunkId, const void* buffer, int size) {
  std::vector<PtControlState> states;
  if (chunkId != kPtControlsChunkId || !PtReadControlsChunk(buffer, size, &states)) return kPtErrBadChunk;
  // A control whose number or id differs (a chunk of another version of the plug-in) keeps
  // its value.
  for (size_t i = 0; i < states.size() && i < controls_.size(); ++i) {
    // Values from the chunk are not reported to the host. Entries beyond either count are ignored,
    // and the call still answers kPtNoErr.
    if (controls_[i]->GetID() == states[i].id) StoreControlValue(static_cast<int>(i + 1), states[i].value, false);
  }
  return kPtNoErr;
}
