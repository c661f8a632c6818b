// Host face of the VST 2 layer: what a VST 2 host does with a module. A Module opens an effect
// module by file name (so renamed copies are distinct modules, as on disk); a Host plays the
// host application for one instance: it calls the entry with its callback, answers the
// effect's questions (version, time, pins, rate, block size) and records what the effect told
// it (automation, gestures, I/O changes), and drives the instance through its opcodes.
// Product code never includes this.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/vst/AEffect.h"

namespace vsthost {

// One module opened with dlopen (every symbol bound at once, nothing shared with others);
// closed when the object goes. keepLoaded leaves the module in memory after the close, as a
// host that never unloads plug-ins does, so whatever it keeps for the process stays its own.
class Module {
 public:
  explicit Module(const std::string& path, bool keepLoaded = false);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  // dlerror's text after a failed load.
  const std::string& Error() const { return error_; }
  // The entry a host looks up: "VSTPluginMain", or "main" for older hosts. Null when absent.
  VstPluginMainProc Entry(const char* name = "VSTPluginMain") const;
  // Any other exported symbol; null when absent.
  void* Symbol(const char* name) const;
  // Whether the module at path is in the process now (loaded by anyone, not unloaded yet).
  static bool IsInProcess(const std::string& path);

 private:
  void* handle_ = nullptr;
  std::string error_;
};

// What the effect told the host through its callback.
struct HostEvent {
  VstInt32 opcode;  // audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit, ...
  VstInt32 index;
  float value;  // automation only
  bool operator==(const HostEvent&) const = default;
};

// The host side of one instance. The callback may come from any thread; the answers and the
// records are guarded by one lock.
class Host {
 public:
  Host();
  // Closes the instance when it is still open.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // --- Answers (before or while the instance runs) ---
  // audioMasterVersion's answer: 2400, or 0 to play a host that is no VST 2 host.
  void SetVersion(VstIntPtr version);
  // audioMasterPinConnected: every pin is connected until said otherwise.
  void SetPinConnected(bool input, int index, bool connected);
  // audioMasterGetTime answers a copy of info, or null after SetNoTimeInfo.
  void SetTimeInfo(const VstTimeInfo& info);
  void SetNoTimeInfo();
  void SetHostRate(float rate) { hostRate_ = rate; }
  void SetHostBlockSize(int frames) { hostBlock_ = frames; }

  // --- The instance ---
  // Calls the entry with this host's callback and keeps the record it returns (null when the
  // effect refused); the record's user field points back at this host.
  AEffect* Instantiate(VstPluginMainProc entry);
  AEffect* Effect() const { return effect_; }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  // A host's start: effOpen, effSetSampleRate, effSetBlockSize, then resume.
  void Start(float rate, int blockFrames);
  void Suspend() { Dispatch(effMainsChanged, 0, 0); }
  void Resume() { Dispatch(effMainsChanged, 0, 1); }
  // effClose: the effect deletes itself; Effect() is null afterwards.
  void Close();

  void SetParameter(int index, float value);
  float GetParameter(int index);
  void ProcessReplacing(float** inputs, float** outputs, int frames);
  void Process(float** inputs, float** outputs, int frames);

  // Texts through the opcodes, each read from a buffer of the host's usual size (the string
  // limit, or 256 bytes where a host leaves room) that starts filled with 0x7f marks.
  std::string ParamName(int index);
  std::string ParamLabel(int index);
  std::string ParamDisplay(int index);
  std::string ProgramName();
  // Empty with *ok false when the effect answered 0.
  std::string ProgramNameIndexed(int index, bool* ok = nullptr);
  std::string EffectName(bool* ok = nullptr);
  std::string VendorString(bool* ok = nullptr);
  VstIntPtr CanDo(const char* text);

  // --- What the effect told the host ---
  std::vector<HostEvent> Events() const;
  void ClearEvents();
  // How often the effect called the callback with this opcode.
  int CallCount(VstInt32 opcode) const;

 private:
  static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                            float opt);
  VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
  std::string TextOf(VstInt32 opcode, int index, size_t size, bool* ok);

  AEffect* effect_ = nullptr;
  mutable std::mutex mutex_;
  VstIntPtr version_ = kVstVersion;
  std::vector<bool> inputConnected_;
  std::vector<bool> outputConnected_;
  bool haveTime_ = true;
  VstTimeInfo time_{};
  float hostRate_ = 44100.0f;
  int hostBlock_ = 512;
  std::vector<HostEvent> events_;
  std::vector<int> callCounts_;
};

}  // namespace vsthost
