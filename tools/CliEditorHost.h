// The editor of the command-line host's in-process instance, opened as a host shell opens it:
// the plug-in's editor frame in a child window of a host window on the window stand-in, with
// both editor interfaces over the effect host adapter (values, texts, presets, the effect's
// messages; mouse capture and keyboard focus on the editor window). The host uses it to paint
// the editor, give it its idle ticks and write its picture. User-interface thread only.
#pragma once

#include <string>

#include "gui/CwGuiHostIFace.h"
#include "gui/CwParamIFace.h"
#include "platform/win32/win32_window.h"

class CliReport;
class CwFrame;
class VnFxHostC;

class CliEditorHost : public CwParamIFace, public CwGuiHostIFace {
 public:
  // host must be open and outlive this object; so must report when given: the editor's reads
  // of the meters and the analyser go to it first (CliReport::AnswerEditorRead).
  explicit CliEditorHost(VnFxHostC& host, CliReport* report = nullptr);
  // Closes the editor, deletes the frame and the windows.
  ~CliEditorHost() override;

  // Creates the frame through the plug-in object, makes the windows at the frame's size,
  // opens the frame, refreshes every control and paints. false with *problem when the
  // plug-in has no editor or its images could not be loaded.
  bool Open(std::string* problem);
  // The host window holding the editor; null before Open.
  HWND HostWindow() const { return hostWindow_; }
  // One idle tick, as a shell's timer gives it: the editor polls its meters and analyser.
  void Idle();

  // --- CwParamIFace ---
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

  // --- CwGuiHostIFace ---
  int GetTransportState() override { return 0; }
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void CaptureKeyboard() override;
  void ReleaseKeyboard() override;
  // gHostKind's name.
  const char* GetHostName() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  VnFxHostC& host_;
  CliReport* report_;
  CwFrame* frame_ = nullptr;
  HWND hostWindow_ = nullptr;
  HWND window_ = nullptr;
  bool classRegistered_ = false;
};
