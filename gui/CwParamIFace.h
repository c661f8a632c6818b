// The editor's parameter side of its host shell: values, defaults, texts, names, factory
// presets, the instance's preset manager and effect, and the audio configuration. Each shell
// implements it and hands it to CwFrame::Open; the editor never calls a shell by name.
//
// Called from the host's user-interface thread only, and never before the frame is opened.
// The editor passes only indices of the product's parameters, so implementations report no
// errors. The implementing object outlives every frame that points at it.
#pragma once

class VnPresetMgr;
class VnfxC;

class CwParamIFace {
 public:
  CwParamIFace() = default;
  CwParamIFace(const CwParamIFace&) = delete;
  CwParamIFace& operator=(const CwParamIFace&) = delete;

  // Operations in slot order.
  virtual ~CwParamIFace() = default;
  // The value in effect now, in the parameter's units, including changes made by the host.
  virtual float GetValue(int index) = 0;
  // In units: the value of the factory table's first row.
  virtual float GetDefaultValue(int index) = 0;
  // Sets the value in units; the effect, the host (as automation) and the preset manager
  // all see it.
  virtual void SetValue(int index, float value) = 0;
  virtual float GetNormalized(int index) = 0;
  virtual void SetNormalized(int index, float value) = 0;
  // Texts are cut to size - 1 characters and always terminated.
  virtual void GetValueText(int index, char* buffer, int size) = 0;
  // The effect parses the text into a normalised value, then as SetNormalized.
  virtual void SetValueFromText(int index, const char* text) = 0;
  virtual void GetParamName(int index, char* buffer, int size) = 0;
  // The product name, which whole presets carry as their plug name.
  virtual const char* GetPlugName() = 0;
  // The host's current program name where the host has programs, else ""; returns buffer.
  virtual char* GetProgramName(char* buffer) = 0;
  // Every parameter, in index order, set through SetValue to that factory row.
  virtual void LoadFactoryPreset(int row) = 0;
  // The instance's own preset manager; it lives as long as the instance.
  virtual VnPresetMgr* GetPresetMgr() = 0;
  virtual VnfxC* GetEffect() = 0;
  // Forwarded unchanged to the effect's message operation; its result is returned.
  virtual int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) = 0;
  virtual float GetSampleRate() = 0;
  virtual int GetNumInputs() = 0;
  virtual int GetNumOutputs() = 0;
};
