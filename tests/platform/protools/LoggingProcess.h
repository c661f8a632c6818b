// A process for the library's own tests: a master bypass, a three-value list and a level
// control; it copies its inputs to its outputs at the level's gain, removes `trim` samples from
// the start of each AudioSuite pass, and logs every hook the library calls. Its editor is a
// plain child window of editorRect's size in the host's window; it takes every key but 'x'.
#pragma once

#include <string>
#include <vector>

#include "platform/protools/CEffectProcessAS.h"
#include "platform/protools/CPluginControl_Units.h"
#include "platform/win32/win32_types.h"

// The level control: linear taper over -24 .. 24 dB.
class TestLevelControl : public CPluginControl_Linear, public CPluginControl_Level {
 public:
  TestLevelControl(OSType id, const char* name, double defaultDb);
};

class LoggingProcess : public CEffectProcessAS {
 public:
  enum { kBypass = 1, kList = 2, kLevel = 3 };

  // What the next process answers; reset by each test.
  static ComponentResult setUpAnswer;
  static ComponentResult requestAnswer;
  static int trim;
  static PtRect16 editorRect;

  ComponentResult RefuseRequest() override;
  ComponentResult SetUpEffect() override;
  void ApplyControl(int control) override;
  void ControlChanged(int control) override;
  void Idle() override;
  ComponentResult ConnectInput(int channel, float* buffer) override;
  ComponentResult EnableKeyInput() override;
  ComponentResult DisableKeyInput() override;
  ComponentResult BeginPass(int arg) override;
  ComponentResult OffsetByLatency(int arg, int count, int* offset) override;
  int ProcessBlock(unsigned char bypass) override;
  ComponentResult GetEditorRect(PtRect16* rect) override;
  ComponentResult SetEditorWindow(PtWindowRef window) override;
  ComponentResult DrawEditor(int arg) override;
  ComponentResult MouseDown(const PtHostEvent* event) override;
  ComponentResult KeyDown(const PtHostEvent* event, unsigned char* notTaken) override;
  ComponentResult GetControlAtPoint(int point, int* control) override;

  std::vector<std::string> log;
  // The last record the host sent.
  PtHostEvent lastEvent{};

 private:
  bool firstBlock_ = true;
  HWND editor_ = nullptr;
};

CEffectProcess* NewLoggingProcess();
