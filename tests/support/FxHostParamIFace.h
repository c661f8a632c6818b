// A parameter interface over a real instance of the product's effect, driven through the
// effect host adapter the way the VST shell drives it: values in units and normalised, texts,
// factory rows and the effect's messages (curves, meters, analyser) all reach the real effect.
// Hand it to EditorTestHost (Options::paramIFace) when a test needs the effect's own answers.
// Every value set and every message sent is logged when a log is given.
#pragma once

#include <memory>

#include "gui/CwParamIFace.h"
#include "tests/support/CallLog.h"

class VnFxHostC;

class FxHostParamIFace : public CwParamIFace {
 public:
  // Opens a stereo instance at sampleRate with the factory defaults. Use inside a DesktopTest
  // (the adapter's preset manager looks for its user file).
  explicit FxHostParamIFace(float sampleRate = 44100.0f, CallLog* log = nullptr);
  ~FxHostParamIFace() override;

  // Whether the effect opened.
  bool ok() const { return ok_; }
  VnFxHostC& adapter() { return *adapter_; }
  void SetLog(CallLog* log) { log_ = log; }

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
  VnfxC* GetEffect() override;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override;
  float GetSampleRate() override;
  int GetNumInputs() override;
  int GetNumOutputs() override;

 private:
  std::unique_ptr<VnFxHostC> adapter_;
  bool ok_ = false;
  CallLog* log_;
};
