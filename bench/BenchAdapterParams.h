// The editor's parameter side over the effect host adapter, as a shell gives it, for the
// editor benchmarks. A benchmark answers the effect messages it wants to look live (meters,
// analyser) by overriding SendEffectMessage.
#pragma once

#include "gui/CwParamIFace.h"

class VnFxHostC;

class BenchAdapterParams : public CwParamIFace {
 public:
  explicit BenchAdapterParams(VnFxHostC* adapter) : adapter_(adapter) {}

  float GetValue(int index) override;
  float GetDefaultValue(int index) override;
  void SetValue(int index, float value) override;
  float GetNormalized(int index) override;
  void SetNormalized(int index, float value) override;
  void GetValueText(int index, char* buffer, int size) override;
  void SetValueFromText(int, const char*) override {}
  void GetParamName(int index, char* buffer, int size) override;
  const char* GetPlugName() override;
  char* GetProgramName(char* buffer) override;
  void LoadFactoryPreset(int) override {}
  VnPresetMgr* GetPresetMgr() override;
  VnfxC* GetEffect() override;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override;
  float GetSampleRate() override;
  int GetNumInputs() override;
  int GetNumOutputs() override;

 private:
  VnFxHostC* adapter_;
};
