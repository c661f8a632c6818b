// The editor's parameter side in the Pro Tools shell. Every value the editor sets goes both to
// the parameter's host control (so Pro Tools sees and records it) and, exactly in units, to the
// effect and the instance's preset manager; the frame is then told, so the bound control shows
// it. Everything else is read from the effect host adapter.
//
// User-interface thread only. Made by the process at set-up and owned by it.
#pragma once

#include "gui/CwParamIFace.h"

class ITemplateProcess;
class VnFxHostC;

class VnRTASParamIFace : public CwParamIFace {
 public:
  VnRTASParamIFace(ITemplateProcess* process, VnFxHostC* host) : process_(process), host_(host) {}

  float GetValue(int index) override;
  float GetDefaultValue(int index) override;
  // The control takes the value clamped to the range (in its 32-bit steps); the effect gets it
  // as it is and clamps it itself. One undo step. A value that is not finite, or an index
  // outside the parameters, changes nothing.
  void SetValue(int index, float value) override;
  float GetNormalized(int index) override;
  void SetNormalized(int index, float value) override;
  void GetValueText(int index, char* buffer, int size) override;
  // The value the effect reads from the text, as SetNormalized.
  void SetValueFromText(int index, const char* text) override;
  void GetParamName(int index, char* buffer, int size) override;
  const char* GetPlugName() override;
  // Pro Tools has no programs: always "".
  char* GetProgramName(char* buffer) override;
  void LoadFactoryPreset(int row) override;
  VnPresetMgr* GetPresetMgr() override;
  VnfxC* GetEffect() override;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override;
  float GetSampleRate() override;
  int GetNumInputs() override;
  int GetNumOutputs() override;

 private:
  ITemplateProcess* process_;
  VnFxHostC* host_;
};
