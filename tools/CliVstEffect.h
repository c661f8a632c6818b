// A VST 2 effect module run by the command-line host as a VST 2 host runs one: the module
// loaded by path (dlopen), one instance made through its entry with the host callback of
// vsthost::Host (version 2400, time info, automation and gestures), a channel layout chosen
// from the module's canDo answers and told through the pin connections, then open, sample
// rate, block size, resume, processReplacing block by block, suspend and close. The instance
// is the run's block processor; its parameters, programs and editor are reached only through
// the module's opcodes.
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
  // such file, a file that is not a VST 2 module, a module that makes no instance, or one whose
  // pins the host cannot serve.
  bool Load(const std::string& path, std::string* problem);

  // For a file of fileChannels channels (1 or 2): the layout, from the module's canDo answers
  // in the order the in-process host chooses its I/O mode (mono: 1 in 1 out, 1 in 2 out,
  // 2 in 2 out; stereo: 2 in 2 out, 1 in 2 out, 1 in 1 out), the first the module says yes to,
  // else the first it does not refuse and has pins for. Then effOpen, the rate, the block size
  // and the pin connections. The instance stays suspended until Resume. false with *problem
  // when the module takes none of these layouts.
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
  void SetProgram(int program);
  void SetParameter(int index, float normalized);
  float GetParameter(int index);
  int ConnectedInputs() const { return inputs_; }
  int ConnectedOutputs() const { return outputs_; }
  // Whether the module has an editor (effFlagsHasEditor).
  bool HasEditor() const;

  // --- The editor in a window of the window stand-in ---
  // A host window of the editor's size (effEditGetRect) and effEditOpen in it. false with
  // *problem when the module has no editor, gives no usable size or does not open it.
  bool OpenEditor(std::string* problem);
  // The host window holding the editor; null while closed.
  HWND EditorHostWindow() const { return editorParent_; }
  void CloseEditor();

  // --- CliBlockProcessor ---
  int InputCount() const override { return inputs_; }
  int OutputCount() const override { return outputs_; }
  // processReplacing (process onto zeroed outputs for a module without it); the pins the file
  // does not feed get silence and outputs of their own. Always true.
  bool Process(float* const* inputs, float* const* outputs, int frames) override;

 private:
  AEffect* Effect() const { return host_ ? host_->Effect() : nullptr; }

  std::unique_ptr<vsthost::Module> module_;
  std::unique_ptr<vsthost::Host> host_;
  int inputs_ = 0;
  int outputs_ = 0;
  bool resumed_ = false;
  float rate_ = 44100.0f;
  VstTimeInfo time_{};
  // Pointer arrays the module is handed, and the buffers of the pins the file does not use.
  std::vector<float*> in_;
  std::vector<float*> out_;
  std::vector<std::vector<float>> spareIn_;
  std::vector<std::vector<float>> spareOut_;
  HWND editorParent_ = nullptr;
};
