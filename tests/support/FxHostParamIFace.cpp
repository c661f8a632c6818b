/*
 * Presents a VnFxHostC adapter over gKelvarinePlugin as a CwParamIFace. Reads and writes go to the
 * adapter, while defaults and factory rows come from the plugin's product description. Value
 * setters and effect messages are logged to the optional CallLog before they are passed on. The
 * constructor sets the sample rate and two inputs and two outputs before Open, and keeps Open's
 * result in ok_.
 */
#include "tests/support/FxHostParamIFace.h"

#include <cstdio>
#include <string>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnProductDesc.h"
#include "effect/VnKelvarinePluginC.h"

namespace {

std::string Number(float value) {
  char text[32];
  // %g keeps log entries short: 0.5 prints as "0.5" and 1000 as "1000".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

FxHostParamIFace::FxHostParamIFace(float sampleRate, CallLog* log)
    : adapter_(std::make_unique<VnFxHostC>(&gKelvarinePlugin)), log_(log) {
  adapter_->SetSampleRate(sampleRate);
  adapter_->SetChannels(2, 2);
  // The other methods call the adapter whether or not it opened.
  ok_ = adapter_->Open();
}

FxHostParamIFace::~FxHostParamIFace() = default;

float FxHostParamIFace::GetValue(int index) {
  // Starts at 0, which is what returns if the adapter leaves it unwritten.
  float value = 0.0f;
  adapter_->GetParamValue(index, &value);
  return value;
}

float FxHostParamIFace::GetDefaultValue(int index) {
  const VnProductDesc* desc = gKelvarinePlugin.desc;
  // An out-of-range index gives 0; the defaults are factory preset row 0.
  if (index < 0 || index >= desc->paramCount) return 0.0f;
  return desc->factoryPresets[0].values[index];
}

void FxHostParamIFace::SetValue(int index, float value) {
  if (log_) log_->Add("SetValue " + std::to_string(index) + " " + Number(value));
  adapter_->SetParamValue(index, value, 1);
}

float FxHostParamIFace::GetNormalized(int index) {
  float value = 0.0f;
  adapter_->GetNormalized(index, &value);
  return value;
}

void FxHostParamIFace::SetNormalized(int index, float value) {
  if (log_) log_->Add("SetNormalized " + std::to_string(index) + " " + Number(value));
  adapter_->SetNormalized(index, value, 1);
}

void FxHostParamIFace::GetValueText(int index, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  // Emptied first, so text the adapter does not fill reads as empty.
  buffer[0] = 0;
  adapter_->GetParamText(index, buffer, size);
}

void FxHostParamIFace::SetValueFromText(int index, const char* text) {
  float normalized = 0.0f;
  // A result of 0 counts as success. The value then goes through SetNormalized, so it is logged as
  // a SetNormalized entry; a failed parse sets and logs nothing.
  if (adapter_->TextToNormalized(index, text, &normalized) == 0) SetNormalized(index, normalized);
}

void FxHostParamIFace::GetParamName(int index, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  adapter_->GetParamName(index, buffer, size);
}

const char* FxHostParamIFace::GetPlugName() { return gKelvarinePlugin.desc->name; }

char* FxHostParamIFace::GetProgramName(char* buffer) {
  // The program name is always empty.
  if (buffer) buffer[0] = 0;
  return buffer;
}

void FxHostParamIFace::LoadFactoryPreset(int row) {
  const VnProductDesc* desc = gKelvarinePlugin.desc;
  if (row < 0 || row >= desc->factoryPresetCount) return;
  // Calls the adapter directly, so loading a row writes no log entries.
  for (int i = 0; i < desc->paramCount; ++i) adapter_->SetParamValue(i, desc->factoryPresets[row].values[i], 0);
}

VnPresetMgr* FxHostParamIFace::GetPresetMgr() { return adapter_->GetPresetMgr(); }

VnfxC* FxHostParamIFace::GetEffect() { return adapter_->GetEffect(); }

int FxHostParamIFace::SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) {
  // Only the message number is logged, not its arguments.
  if (log_) log_->Add("SendEffectMessage " + std::to_string(message));
  return adapter_->Message(message, a, b, out, out2, x);
}

float FxHostParamIFace::GetSampleRate() { return adapter_->GetSampleRate(); }

int FxHostParamIFace::GetNumInputs() { return adapter_->GetNumInputs(); }

int FxHostParamIFace::GetNumOutputs() { return adapter_->GetNumOutputs(); }
