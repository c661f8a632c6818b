/*
 * Stands in for a parameter store over the plugin's parameter table. Values start at factory row
 * 0. Each host-style setter logs a line and then calls Store, which passes the raw value to the
 * preset manager when one is attached and keeps a finite, clamped copy. Poke skips both the log
 * and the manager, and the getters read the copy without logging. Normalised values map linearly
 * across each parameter's range.
 */
#include "tests/support/RecordingParamIFace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "effect/KvParamTable.h"

namespace {

std::string Number(float value) {
  char text[32];
  // %g gives short text: 0.5 prints as "0.5" and 100000 as "100000".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

void CopyBounded(char* buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return;
  // Text is cut to size - 1 characters and always terminated: size 4 with "0.125" yields "0.1".
  size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = 0;
}

}  // namespace

RecordingParamIFace::RecordingParamIFace(CallLog* log) : desc_(gPlugin->desc), log_(log) {
  values_.resize(static_cast<size_t>(desc_->paramCount));
  // Defaults come from factory row 0, so a new store starts at the first factory preset.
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
  Store(index, value);
}

// As the adapter and the effect do: the preset manager records the value as given, the
// parameter clamps it to its range and ignores one that is not finite.
void RecordingParamIFace::Store(int index, float value) {
  if (!Valid(index)) return;
  // The manager gets the value before the finite check, so a NaN reaches the preset while the
  // stored copy keeps its old value.
  if (presetMgr) presetMgr->SetValue(index, value);
  if (!std::isfinite(value)) return;
  const KvParamSpec& spec = gKvParams[static_cast<size_t>(index)];
  values_[static_cast<size_t>(index)] = std::clamp(value, spec.minValue, spec.maxValue);
}

void RecordingParamIFace::Poke(int index, float value) {
  // Poke stores the value exactly as given, with no clamping and no finite check.
  if (Valid(index)) values_[static_cast<size_t>(index)] = value;
}

// Normalised values are linear over the range here; the effect's own scales (logarithmic,
// stepped) are not the store's business.
float RecordingParamIFace::GetNormalized(int index) {
  if (!Valid(index)) return 0.0f;
  const KvParamSpec& spec = gKvParams[static_cast<size_t>(index)];
  float span = spec.maxValue - spec.minValue;
  // A parameter with a range of -12 to 12 at 6 gives 0.75; an empty range gives 0.
  return span > 0.0f ? (GetValue(index) - spec.minValue) / span : 0.0f;
}

void RecordingParamIFace::SetNormalized(int index, float value) {
  Log("SetNormalized " + std::to_string(index) + " " + Number(value));
  if (!Valid(index)) return;
  const KvParamSpec& spec = gKvParams[static_cast<size_t>(index)];
  // Inputs outside 0 to 1 are clamped first, so 1.5 stores the maximum.
  Store(index, spec.minValue + std::clamp(value, 0.0f, 1.0f) * (spec.maxValue - spec.minValue));
}

void RecordingParamIFace::GetValueText(int index, char* buffer, int size) {
  CopyBounded(buffer, size, Number(GetValue(index)));
}

void RecordingParamIFace::SetValueFromText(int index, const char* text) {
  Log("SetValueFromText " + std::to_string(index) + " " + (text ? text : ""));
  // atof returns 0 for text that is not a number, and that 0 is then stored, clamped to the range.
  if (text && Valid(index)) Store(index, static_cast<float>(std::atof(text)));
}

void RecordingParamIFace::GetParamName(int index, char* buffer, int size) {
  CopyBounded(buffer, size, Valid(index) ? gKvParams[static_cast<size_t>(index)].name : "");
}

const char* RecordingParamIFace::GetPlugName() { return desc_->name; }

char* RecordingParamIFace::GetProgramName(char* buffer) {
  // The program name is always empty.
  if (buffer) buffer[0] = 0;
  return buffer;
}

void RecordingParamIFace::LoadFactoryPreset(int row) {
  Log("LoadFactoryPreset " + std::to_string(row));
  if (row < 0 || row >= desc_->factoryPresetCount) return;
  // Each value goes through SetValue, so one "SetValue" line follows the "LoadFactoryPreset" line
  // for every parameter.
  for (int i = 0; i < Count(); ++i) SetValue(i, desc_->factoryPresets[row].values[i]);
}

VnPresetMgr* RecordingParamIFace::GetPresetMgr() { return presetMgr; }

int RecordingParamIFace::SendEffectMessage(int message, int a, int b, void*, void*, float) {
  Log("SendEffectMessage " + std::to_string(message) + " " + std::to_string(a) + " " + std::to_string(b));
  // Every message is logged and answered with 0.
  return 0;
}
