// A parameter interface for tests: a store of the product's parameters with their real ranges,
// starting at their defaults (the factory table's first row), that logs every call it
// receives. Like a shell, it records each value it sets in the instance's preset manager
// before the parameter clamps it to its range. Texts parse and print plain numbers in units.
#pragma once

#include <string>
#include <vector>

#include "gui/CwParamIFace.h"
#include "tests/support/CallLog.h"

struct VnProductDesc;

class RecordingParamIFace : public CwParamIFace {
 public:
  // Over the product descriptor that gPlugin holds.
  explicit RecordingParamIFace(CallLog* log = nullptr);

  float GetValue(int index) override;
  float GetDefaultValue(int index) override;
  void SetValue(int index, float value) override;
  float GetNormalized(int index) override;
  void SetNormalized(int index, float value) override;
  void GetValueText(int index, char* buffer, int size) override;
  void SetValueFromText(int index, const char* text) override;
  void GetParamName(int index, char* buffer, int size) override;
  const char* GetPlugName() override;
  char* GetProgramName(char* buffer) override;
  void LoadFactoryPreset(int row) override;
  VnPresetMgr* GetPresetMgr() override;
  VnfxC* GetEffect() override { return nullptr; }
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override;
  float GetSampleRate() override { return 44100.0f; }
  int GetNumInputs() override { return 2; }
  int GetNumOutputs() override { return 2; }

  int Count() const { return static_cast<int>(values_.size()); }
  // Sets a value as the host would, without a log entry or a record in the preset manager.
  void Poke(int index, float value);
  const std::vector<float>& Values() const { return values_; }

  // The instance's preset manager: answered by GetPresetMgr and told every value set.
  VnPresetMgr* presetMgr = nullptr;

 private:
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  void Store(int index, float value);
  void Log(const std::string& call);

  const VnProductDesc* desc_;
  CallLog* log_;
  std::vector<float> values_;
};
