/*
 * Every write from the editor ends in SetValue: SetNormalized converts through the adapter first,
 * SetValueFromText goes through SetNormalized, and LoadFactoryPreset calls it once per parameter.
 * SetValue brackets the host control's update and the adapter's set in one preset change, then
 * tells an open frame. Reads, names, texts and the rest go straight to the effect host adapter.
 */
#include "shells/protools/VnRTASParamIFace.h"

#include <cmath>
#include <limits>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "gui/CwFrame.h"
#include "shells/protools/ITemplateProcess.h"
#include "shells/protools/RtasControlValue.h"

namespace {

const VnProductDesc* Desc(const VnFxHostC* host) {
  return host && host->GetPlugin() ? host->GetPlugin()->desc : nullptr;
}

}  // namespace

float VnRTASParamIFace::GetValue(int index) {
  float value = 0.0f;
  host_->GetParamValue(index, &value);
  return value;
}

// The default is the parameter's value in the first factory preset, or 0 when there is no preset
// or the index is outside the described parameters.
float VnRTASParamIFace::GetDefaultValue(int index) {
  const VnProductDesc* desc = Desc(host_);
  if (!desc || !desc->factoryPresets || desc->factoryPresetCount < 1 || index < 0 || index >= desc->paramCount)
    return 0.0f;
  return desc->factoryPresets[0].values[index];
}

void VnRTASParamIFace::SetValue(int index, float value) {
  VnfxC* effect = host_->GetEffect();
  if (!effect || index < 0 || index >= host_->GetParamCount() || !std::isfinite(value)) return;
  float min = 0.0f;
  float max = 0.0f;
  // The control's range comes from the effect at the index MapParamIndex gives for the adapter's
  // index.
  effect->GetMin(host_->MapParamIndex(index), &min);
  effect->GetMax(host_->MapParamIndex(index), &max);
  // The group is open before the control applies its own (stepped) value, so an edit outside
  // a gesture is still one undo step.
  host_->BeginPresetChange();
  process_->PassControlValue(index + 2, UnitsToControlValue(value, min, max));
  // The effect and the preset get the value in units, not the control's 32-bit step of it.
  host_->SetParamValue(index, value, 1);
  host_->EndPresetChange();
  // The frame hears of the change only while it is open, so a closed editor is not redrawn.
  CwFrame* frame = process_->GetEditorFrame();
  if (frame && frame->IsOpened()) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyParamChanged;
    event.arg = index;
    frame->Dispatch(&event);
  }
}

float VnRTASParamIFace::GetNormalized(int index) {
  float normalized = 0.0f;
  host_->ValueToNormalized(index, GetValue(index), &normalized);
  return normalized;
}

void VnRTASParamIFace::SetNormalized(int index, float normalized) {
  float value = 0.0f;
  // A value the adapter cannot convert leaves the parameter as it was.
  if (host_->NormalizedToValue(index, normalized, &value) == VnFxOk) SetValue(index, value);
}

void VnRTASParamIFace::GetValueText(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  host_->GetParamText(index, buffer, size);
}

void VnRTASParamIFace::SetValueFromText(int index, const char* text) {
  // The effect leaves the result as it was when it cannot read the text.
  float normalized = std::numeric_limits<float>::quiet_NaN();
  if (!text || host_->TextToNormalized(index, text, &normalized) != VnFxOk || !std::isfinite(normalized)) return;
  SetNormalized(index, normalized);
}

void VnRTASParamIFace::GetParamName(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  host_->GetParamName(index, buffer, size);
}

const char* VnRTASParamIFace::GetPlugName() {
  const VnProductDesc* desc = Desc(host_);
  return desc && desc->name ? desc->name : "";
}

char* VnRTASParamIFace::GetProgramName(char* buffer) {
  if (buffer) buffer[0] = 0;
  return buffer;
}

void VnRTASParamIFace::LoadFactoryPreset(int row) {
  const VnProductDesc* desc = Desc(host_);
  if (!desc || !desc->factoryPresets || row < 0 || row >= desc->factoryPresetCount) return;
  const float* values = desc->factoryPresets[row].values;
  // Bounded by both counts: with 12 described values and 10 adapter parameters only 0 to 9 are
  // set. Each goes through SetValue, so each is its own host control write and undo step.
  for (int i = 0; i < desc->paramCount && i < host_->GetParamCount(); ++i) SetValue(i, values[i]);
}

VnPresetMgr* VnRTASParamIFace::GetPresetMgr() { return host_->GetPresetMgr(); }

VnfxC* VnRTASParamIFace::GetEffect() { return host_->GetEffect(); }

int VnRTASParamIFace::SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) {
  return host_->Message(message, a, b, out, out2, x);
}

float VnRTASParamIFace::GetSampleRate() { return host_->GetSampleRate(); }

int VnRTASParamIFace::GetNumInputs() { return host_->GetNumInputs(); }

int VnRTASParamIFace::GetNumOutputs() { return host_->GetNumOutputs(); }
