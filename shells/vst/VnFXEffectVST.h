// The VST effect: binds one effect host adapter to a VST 2 host. It answers the host's
// opcodes (audio, parameters as normalised values with display texts, one program, capability
// queries, latency, the channel layout from the host's pin connections, suspend and resume)
// and chooses the side-chain variant from the module's file name.
//
// Threads: the adapter, the effect's parameter side and the preset manager belong to the
// user-interface thread (the thread that made the instance; effOpen and effEditOpen name it
// again). Hosts call setParameter from any thread: the value goes into a lock-free handover,
// from which the audio thread posts it to the DSP at the start of its next block and the
// user-interface thread applies it through the adapter (preset record, Width rule, program,
// editor) at its next opcode, idle or own setParameter. getParameter may come from any
// thread. Configuration changes (rate, resume, pin connections) re-initialise the effect and
// are received while processing is suspended, as VST 2 hosts do.
//
// The record announces the pins the plug-in's modes use: a plug-in that only runs mono (the
// mono variant) has one input and one output, so hosts run one instance per channel.
#pragma once

#include <atomic>
#include <thread>

#include "platform/vst/AudioEffectX.h"
#include "shells/shared/CsParamHandover.h"

class VnfxC;
class VnFxHostC;
struct VnVstProgram;

class VnFXEffectVST : public AudioEffectX {
 public:
  // Takes the opened adapter; one program, the descriptor's parameters.
  VnFXEffectVST(audioMasterCallback audioMaster, VnFxHostC* host);
  // Deletes the adapter (effect and preset manager), then the programs.
  ~VnFXEffectVST() override;

  // Applies pending host values first when called on the user-interface thread.
  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  void suspend() override;
  // Re-reads the channel layout and the latency.
  void resume() override;
  void setSampleRate(float rate) override;
  // Outputs the effect did not write are cleared. A channel the host passes as null is
  // silence in and discarded out. While the effect cannot process (a sample rate or layout it
  // refuses) the input passes through unchanged, as the effect would route it.
  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
  void process(float** inputs, float** outputs, VstInt32 frames) override;

  // Any thread. A bad index or a value that is not finite sets nothing.
  void setParameter(VstInt32 index, float value) override;
  // Any thread; 0 for a bad index.
  float getParameter(VstInt32 index) override;
  void getParameterName(VstInt32 index, char* text) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  // The full name in the label; nothing else is filled in.
  bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override;

  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  // Fits the host's kVstMaxProgNameLen bytes.
  void getProgramName(char* text) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  bool copyProgram(VstInt32 destination) override;
  float getVu() override;

  bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
  VstInt32 getGetTailSize() override { return 1; }
  // Writes the product name and answers false.
  bool getEffectName(char* text) override;
  bool getVendorString(char* text) override;
  VstInt32 getVendorVersion() override { return 5; }
  VstInt32 canDo(char* text) override;
  VstInt32 getPlugCategory() override { return kPlugCategEffect; }
  bool needIdle() override { return true; }
  void inputConnected(VstInt32 index, bool state) override;
  void outputConnected(VstInt32 index, bool state) override;

  // Chooses the I/O mode from the host's connections of the second input and output.
  void ReconfigureIO();

  VnFxHostC* GetHost() const { return host; }
  bool IsSideChainVariant() const { return sideChainVariant; }
  bool OnUiThread() const { return std::this_thread::get_id() == uiThread.load(std::memory_order_relaxed); }
  // User-interface thread: applies every value sent from other threads and not applied yet.
  void SyncFromHost();
  // User-interface thread: one call of the host or one event of the editor, nested as they
  // come. The outermost takes what other threads sent before it began; the values set within
  // it do not take them again (a flooding thread would be drained anew at every value a
  // program or a preset sets), and what is sent meanwhile waits for the next call. An idle
  // call or a timer tick takes them also when nested: a popup menu or a dialog runs its modal
  // loop inside an editor event, and those ticks are all that come while it is open.
  void BeginUiCall(bool idle = false);
  void EndUiCall();

 protected:
  // The editor's part of a parameter change or a program change (user-interface thread).
  virtual void NotifyParamChanged(int index) { (void)index; }
  virtual void NotifyPresetChanged() {}

 private:
  // The host's parameter set on the user-interface thread: preset record, program value,
  // effect, latency, editor.
  void ApplyOnUiThread(int index, float value);
  void UpdateLatency();
  // Audio thread: hands one host value to the DSP for the block about to run.
  void PostToDsp(int index, float value);
  // The channel pointers the effect reads: main inputs, then the side chain from pins 2 and 3;
  // null for a pin the host left out or the record does not have. How many, or -1 for a
  // layout the effect cannot take.
  int GatherInputs(float** inputs, float** gathered) const;
  void ClearOutputs(float** outputs, int first, VstInt32 frames) const;
  // One block through the effect, or passed through when it cannot run.
  void RunBlock(float** inputs, float** outputs, VstInt32 frames, bool accumulate);
  // Runs frames through the adapter; false when it refused the block.
  bool RunEffect(float** inputs, float** outputs, int frames, bool accumulate);
  // Frames from `from` on: every output the effect writes gets its main input (the last one
  // for outputs past the inputs), the others are cleared (added to nothing when accumulating).
  void PassThrough(float** inputs, float** outputs, int from, int frames, bool accumulate) const;

  int latency = 0;
  int latencyFixed = 1;
  bool sideChainVariant = false;
  VnVstProgram* programs = nullptr;
  int programCount = 0;
  float vu = 0.0f;
  VnFxHostC* host;

  VnfxC* effect = nullptr;
  int paramCount = 0;
  CsParamHandover handover;
  std::atomic<std::thread::id> uiThread;
  bool syncing = false;
  int uiCallDepth = 0;

  // Stand-ins for the channels a host passes as null, in pieces of this many frames.
  static constexpr int kStandInFrames = 256;
  static constexpr int kStandInChannels = 4;
  float standInInput[kStandInChannels][kStandInFrames] = {};
  float standInOutput[kStandInChannels][kStandInFrames] = {};
};
