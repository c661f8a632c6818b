// An effect process: a CProcess with audio. The host configures its sample rate, channel
// counts and kind before set-up; then it connects channel buffers into the 48-entry input and
// output tables (the key, or side-chain, input is the input after the audio inputs), asks for
// the latency, and calls the editor hooks. Connecting the key channel enables the key input.
//
// Threads: the configuration and the connections change on the host's user-interface thread
// and only while the process is not rendering; the render thread reads them.
#pragma once

#include "platform/protools/CProcess.h"

class CDialogView;
class CEffectType;

class CEffectProcess : public virtual CProcess {
 public:
  static constexpr int kMaxChannels = 48;

  CEffectProcess();
  ~CEffectProcess() override;

  int GetSampleRate() const { return sampleRate_; }
  int GetNumInputs() const { return numInputs_; }
  int GetNumOutputs() const { return numOutputs_; }
  // kPtAudioSuite or kPtRealTime.
  int GetProcessKind() const { return processKind_; }
  bool IsKeyInputEnabled() const { return keyInputEnabled_; }
  void SetKeyInputEnabled(bool on) { keyInputEnabled_ = on; }
  // The key channel's number among the inputs.
  int GetKeyChannel() const { return numInputs_ + 1; }

  // Channel records, numbered from 1; null outside 1 .. kMaxChannels.
  PtChannel* Input(int channel);
  PtChannel* Output(int channel);

  // How many outputs the library meters (from output 1); the process sets it at set-up.
  int outputChannels = 0;

  // --- Main process interface ---
  // kPtErrBadChannel for a channel outside 1 .. 48 or a null buffer; the count starts at 0.
  virtual ComponentResult ConnectInput(int channel, float* buffer);
  virtual ComponentResult ConnectOutput(int channel, float* buffer);
  virtual ComponentResult DisconnectInput(int channel);
  virtual ComponentResult DisconnectOutput(int channel);
  // The start of a render pass.
  virtual ComponentResult BeginPass(int arg);
  // Samples by which the output lags the input, for the host's delay compensation.
  virtual ComponentResult GetLatency(short* latency);
  // The input position that output position count comes from.
  virtual ComponentResult OffsetByLatency(int arg, int count, int* offset);

  // --- Set-up interface ---
  // Called by the library when the key channel is connected or disconnected; the library's
  // own only sets the key-input flag.
  virtual ComponentResult EnableKeyInput();
  virtual ComponentResult DisableKeyInput();

  // --- Editor hooks; without an editor they show nothing ---
  // The editor's size; an empty rectangle for none.
  virtual ComponentResult GetEditorRect(PtRect16* rect);
  // The library view the host embeds; null for none.
  virtual CDialogView* CreateEditor();
  // The host's window for the editor, 0 when it takes it away.
  virtual ComponentResult SetEditorWindow(PtWindowRef window);
  virtual ComponentResult DrawEditor(int arg);
  virtual ComponentResult MouseDown(const PtHostEvent* event);
  // *notTaken = 1 tells the host to use the key itself.
  virtual ComponentResult KeyDown(const PtHostEvent* event, unsigned char* notTaken);
  // The control under a point (horizontal coordinate in the high 16 bits), 0 for none.
  virtual ComponentResult GetControlAtPoint(int point, int* control);

  // A new library view over this process; the host owns it.
  CDialogView* MakeDialogView();

 private:
  friend class CEffectType;
  friend class ptsim::Access;

  int sampleRate_ = 0;
  int numInputs_ = 0;
  int numOutputs_ = 0;
  int processKind_ = kPtRealTime;
  bool keyInputEnabled_ = false;
  PtChannel inputs_[kMaxChannels];
  PtChannel outputs_[kMaxChannels];
};

// The library's view of a plug-in editor, which the host places in its plug-in window.
class CDialogView {
 public:
  explicit CDialogView(CEffectProcess* process) : process_(process) {}
  CEffectProcess* GetProcess() const { return process_; }

 private:
  CEffectProcess* process_;
};
