/*
 * Forwards the editor's parameter calls to the host adapter given at construction. Reads pass a
 * local that starts at 0 as the out-parameter and return it, and writes pass 1 as the adapter's
 * last argument. Defaults and the plug name come from the global effect description instead of the
 * adapter. Text entry and factory-preset loading do nothing, and the program name is empty.
 */
#include "bench/BenchAdapterParams.h"

#include "common/VnFxHostC.h"
#include "effect/KelvarineDesc.h"

float BenchAdapterParams::GetValue(int index) {
  // If the adapter leaves the out-parameter unwritten, 0 is what the caller gets.
  float value = 0.0f;
  adapter_->GetParamValue(index, &value);
  return value;
}

float BenchAdapterParams::GetDefaultValue(int index) {
  // The default is the first factory preset's value. A negative index, or one at or past
  // paramCount, gives 0 so the values array is never read out of range.
  return index >= 0 && index < gKelvarineDesc.paramCount ? gKelvarineDesc.factoryPresets[0].values[index] : 0.0f;
}

void BenchAdapterParams::SetValue(int index, float value) { adapter_->SetParamValue(index, value, 1); }

float BenchAdapterParams::GetNormalized(int index) {
  float value = 0.0f;
  adapter_->GetNormalized(index, &value);
  return value;
}

void BenchAdapterParams::SetNormalized(int index, float value) { adapter_->SetNormalized(index, value, 1); }

void BenchAdapterParams::GetValueText(int index, char* buffer, int size) {
  adapter_->GetParamText(index, buffer, size);
}

void BenchAdapterParams::GetParamName(int index, char* buffer, int size) {
  adapter_->GetParamName(index, buffer, size);
}

const char* BenchAdapterParams::GetPlugName() { return gKelvarineDesc.name; }

char* BenchAdapterParams::GetProgramName(char* buffer) {
  // A null buffer is handed back untouched; otherwise the name is the empty string.
  if (buffer) buffer[0] = 0;
  return buffer;
}

VnPresetMgr* BenchAdapterParams::GetPresetMgr() { return adapter_->GetPresetMgr(); }

VnfxC* BenchAdapterParams::GetEffect() { return adapter_->GetEffect(); }

int BenchAdapterParams::SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) {
  return adapter_->Message(message, a, b, out, out2, x);
}

float BenchAdapterParams::GetSampleRate() { return adapter_->GetSampleRate(); }

int BenchAdapterParams::GetNumInputs() { return adapter_->GetNumInputs(); }

int BenchAdapterParams::GetNumOutputs() { return adapter_->GetNumOutputs(); }
