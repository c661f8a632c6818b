// A VST 2 effect module run by the command-line host as a VST 2 host runs one: the module
// loaded by path (dlopen, after a check that the file is a whole object), an instance made
// through its entry with the host callback of vsthost::Host (version 2400, time info,
// automation and gestures), a channel layout chosen from the module's canDo answers and told
// through the pin connections, then open, sample rate, block size, resume, processReplacing
// block by block, suspend and close. A one-channel module on a stereo file runs as hosts run
// mono plug-ins on a stereo track: one instance per channel, each sent the same parameters and
// programs. The instances are the run's block processor; their parameters, programs and
// editor are reached only through the module's opcodes (names, programs and the editor
// through the first instance).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vst/vst_host.h"
#include "platform/win32/win32_window.h"
#include "tools/CliBlockProcessor.h"

class CliVstEffect : public CliBlockProcessor {
 public:
  CliVstEffect();
  // Closes an open editor, suspends and closes the instance, then unloads the module.
  ~CliVstEffect() override;
  CliVstEffect(const CliVstEffect&) = delete;
  CliVstEffect& operator=(const CliVstEffect&) = delete;

  // Loads the module at path and makes one instance. false with *problem ready to print: no
  // such file, a file cut short or not a VST 2 module, a module that makes no instance, or one
  // whose pins the host cannot serve.
  bool Load(const std::string& path, std::string* problem);

  // For a file of fileChannels channels (1 or 2): the layout, from the module's canDo answers,
  // the first the module says yes to, else the first it does not refuse and has pins for. A
  // mono file: 1 in 1 out, 1 in 2 out, 2 in 2 out. A stereo file: 2 in 2 out, else one
  // instance per channel in 1 in 1 out or 1 in 2 out (the first output is the channel's; the
  // second goes nowhere), so no channel of the file is left out. Then, for every instance,
  // effOpen, the rate, the block size and the pin connections. The instances stay suspended
  // until Resume. false with *problem when the module takes none of these layouts or makes no
  // further instance.
  bool Open(int fileChannels, float rate, int block, std::string* problem);
  // Resume: hosts read the latency here.
  void Resume();
  // The latency the instance reports (its initial delay), read at resume.
  int Latency() const;

  // --- What the module says of itself ---
  // The effect name, else the product name, else the file's name without folder.
  std::string Name();
  std::string Vendor();
  // The unique ID as its four characters when they are printable, else as a number.
  std::string IdText() const;
  int ParamCount() const;
  std::string ParamName(int index);
  int ProgramCount() const;
  // Every program's name, in order; asked by index, or by selecting each program when the
  // module does not answer that (the current program is selected again afterwards).
  std::vector<std::string> ProgramNames();
  // Every instance.
  void SetProgram(int program);
  void SetParameter(int index, float normalized);
  float GetParameter(int index, int instance = 0);
  // Pins connected on each instance, and how many instances run (after Open).
  int ConnectedInputs() const { return inputs_; }
  int ConnectedOutputs() const { return outputs_; }
  int InstanceCount() const { return static_cast<int>(instances_.size()); }
  // Whether the module has an editor (effFlagsHasEditor).
  bool HasEditor() const;

  // --- The editor in a window of the window stand-in ---
  // A host window of the editor's size (effEditGetRect) and effEditOpen in it. false with
  // *problem when the module has no editor, gives no usable size or does not open it.
  bool OpenEditor(std::string* problem);
  // The host window holding the editor; null while closed.
  HWND EditorHostWindow() const { return editorParent_; }
  // effEditIdle, as hosts send it while an editor is open.
  void EditorIdle();
  void CloseEditor();

  // --- CliBlockProcessor ---
  // The file's channels for one instance per channel, else the first instance's pins.
  int InputCount() const override;
  int OutputCount() const override;
  // processReplacing (process onto zeroed outputs for a module without it) on every instance;
  // the pins the file does not feed get silence and outputs of their own. Always true.
  bool Process(float* const* inputs, float* const* outputs, int frames) override;

 private:
  // One instance: its host side, the pointer arrays it is handed, and the buffers of the pins
  // the file does not use.
  struct Instance {
    std::unique_ptr<vsthost::Host> host;
    int firstChannel = 0;  // the file channel of its first pin
    std::vector<float*> in;
    std::vector<float*> out;
    std::vector<std::vector<float>> spareIn;
    std::vector<std::vector<float>> spareOut;
  };

  vsthost::Host* First() const { return instances_.empty() ? nullptr : instances_.front().host.get(); }
  AEffect* Effect() const { return First() ? First()->Effect() : nullptr; }
  void OpenInstance(Instance& instance, int block);

  std::unique_ptr<vsthost::Module> module_;
  VstPluginMainProc entry_ = nullptr;
  std::vector<Instance> instances_;
  int inputs_ = 0;
  int outputs_ = 0;
  bool perChannel_ = false;
  bool resumed_ = false;
  float rate_ = 44100.0f;
  VstTimeInfo time_{};
  HWND editorParent_ = nullptr;
};
