#include "tests/support/RecordingParamIFace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"

namespace {

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

void CopyBounded(char* buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return;
  size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = 0;
}

}  // namespace

RecordingParamIFace::RecordingParamIFace(CallLog* log) : desc_(gPlugin->desc), log_(log) {
  values_.resize(static_cast<size_t>(desc_->paramCount));
  for (int i = 0; i < Count(); ++i) values_[static_cast<size_t>(i)] = GetDefaultValue(i);
}

void RecordingParamIFace::Log(const std::string& call) {
  if (log_) log_->Add(call);
}

float RecordingParamIFace::GetValue(int index) { return Valid(index) ? values_[static_cast<size_t>(index)] : 0.0f; }

float RecordingParamIFace::GetDefaultValue(int index) {
  return Valid(index) ? desc_->factoryPresets[0].values[index] : 0.0f;
}

void RecordingParamIFace::SetValue(int index, float value) {
  Log("SetValue " + std::to_string(index) + " " + Number(value));
  if (!Valid(index)) return;
  if (presetMgr) presetMgr->SetValue(index, value);
  values_[static_cast<size_t>(index)] = value;
}

void RecordingParamIFace::Poke(int index, float value) {
  if (Valid(index)) values_[static_cast<size_t>(index)] = value;
}

// The store keeps units only; normalised values pass through unchanged.
float RecordingParamIFace::GetNormalized(int index) { return GetValue(index); }

void RecordingParamIFace::SetNormalized(int index, float value) {
  Log("SetNormalized " + std::to_string(index) + " " + Number(value));
  if (!Valid(index)) return;
  if (presetMgr) presetMgr->SetValue(index, value);
  values_[static_cast<size_t>(index)] = value;
}

void RecordingParamIFace::GetValueText(int index, char* buffer, int size) {
  CopyBounded(buffer, size, Number(GetValue(index)));
}

void RecordingParamIFace::SetValueFromText(int index, const char* text) {
  Log("SetValueFromText " + std::to_string(index) + " " + (text ? text : ""));
  if (text && Valid(index)) SetNormalized(index, static_cast<float>(std::atof(text)));
}

void RecordingParamIFace::GetParamName(int index, char* buffer, int size) {
  CopyBounded(buffer, size, "Param " + std::to_string(index));
}

const char* RecordingParamIFace::GetPlugName() { return desc_->name; }

char* RecordingParamIFace::GetProgramName(char* buffer) {
  if (buffer) buffer[0] = 0;
  return buffer;
}

void RecordingParamIFace::LoadFactoryPreset(int row) {
  Log("LoadFactoryPreset " + std::to_string(row));
  if (row < 0 || row >= desc_->factoryPresetCount) return;
  for (int i = 0; i < Count(); ++i) SetValue(i, desc_->factoryPresets[row].values[i]);
}

VnPresetMgr* RecordingParamIFace::GetPresetMgr() { return presetMgr; }

int RecordingParamIFace::SendEffectMessage(int message, int a, int b, void*, void*, float) {
  Log("SendEffectMessage " + std::to_string(message) + " " + std::to_string(a) + " " + std::to_string(b));
  return 0;
}
