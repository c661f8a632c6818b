/*
 * Gives the effect process its base behaviour. Channel numbers from 1 map onto the fixed input and
 * output tables. Connecting or disconnecting the key channel, the one after the audio inputs,
 * switches the key-input flag through the overridable hooks. Every editor hook answers as if there
 * is no editor.
 */
#include "platform/protools/CEffectProcess.h"

#include <new>

CEffectProcess::CEffectProcess() = default;

CEffectProcess::~CEffectProcess() = default;

PtChannel* CEffectProcess::Input(int channel) {
  // Channel 1 is entry 0; channel 0, negative channels and channels from 49 up give null.
  return channel >= 1 && channel <= kMaxChannels ? &inputs_[channel - 1] : nullptr;
}

PtChannel* CEffectProcess::Output(int channel) {
  return channel >= 1 && channel <= kMaxChannels ? &outputs_[channel - 1] : nullptr;
}

ComponentResult CEffectProcess::ConnectInput(int channel, float* buffer) {
  PtChannel* record = Input(channel);
  if (!record || !buffer) return kPtErrBadChannel;
  *record = {buffer, 0};
  // With 2 audio inputs the key channel is 3. The hook's result becomes the call's, but the record
  // is already stored by then.
  if (channel == GetKeyChannel()) return EnableKeyInput();
  return kPtNoErr;
}

ComponentResult CEffectProcess::ConnectOutput(int channel, float* buffer) {
  PtChannel* record = Output(channel);
  if (!record || !buffer) return kPtErrBadChannel;
  *record = {buffer, 0};
  return kPtNoErr;
}

ComponentResult CEffectProcess::DisconnectInput(int channel) {
  PtChannel* record = Input(channel);
  if (!record) return kPtErrBadChannel;
  *record = {};
  if (channel == GetKeyChannel()) return DisableKeyInput();
  return kPtNoErr;
}

ComponentResult CEffectProcess::DisconnectOutput(int channel) {
  PtChannel* record = Output(channel);
  if (!record) return kPtErrBadChannel;
  *record = {};
  return kPtNoErr;
}

ComponentResult CEffectProcess::BeginPass(int) { return kPtNoErr; }

ComponentResult CEffectProcess::GetLatency(short* latency) {
  if (latency) *latency = 0;
  return kPtNoErr;
}

ComponentResult CEffectProcess::OffsetByLatency(int, int count, int* offset) {
  // With no latency the input position equals the output position: count 100 gives 100.
  if (offset) *offset = count;
  return kPtNoErr;
}

ComponentResult CEffectProcess::EnableKeyInput() {
  SetKeyInputEnabled(true);
  return kPtNoErr;
}

ComponentResult CEffectProcess::DisableKeyInput() {
  SetKeyInputEnabled(false);
  return kPtNoErr;
}

ComponentResult CEffectProcess::GetEditorRect(PtRect16* rect) {
  if (rect) *rect = {0, 0, 0, 0};
  return kPtNoErr;
}

CDialogView* CEffectProcess::CreateEditor() { return nullptr; }

ComponentResult CEffectProcess::SetEditorWindow(PtWindowRef) { return kPtNoErr; }

ComponentResult CEffectProcess::DrawEditor(int) { return kPtNoErr; }

ComponentResult CEffectProcess::MouseDown(const PtHostEvent*) { return kPtNoErr; }

ComponentResult CEffectProcess::KeyDown(const PtHostEvent*, unsigned char* notTaken) {
  // The base editor takes no keys, so every key goes back to the host.
  if (notTaken) *notTaken = 1;
  return kPtNoErr;
}

ComponentResult CEffectProcess::GetControlAtPoint(int, int* control) {
  if (control) *control = 0;
  return kPtNoErr;
}

// Answers null instead of throwing when memory runs out.
CDialogView* CEffectProcess::MakeDialogView() { return new (std::nothrow) CDialogView(this); }
