// The host face of our Pro Tools plug-in library: a small simulated Pro Tools that tests and
// tools drive. Product code never includes this.
//
// An Instance plays the host's part for one plug-in instance: it makes the process from an
// effect type (set-up first), connects the channels of the type's stem formats and, when
// asked, the key input, renders real-time blocks (the bypass state comes from the master-bypass
// control) and AudioSuite passes (BeginPass, then blocks until the whole selection came out,
// with the latency the process removes), plays automation into controls, records the touches,
// writes and releases the process tells it, saves and restores the controls chunk, gives the
// process its idle time with the host's clock, and shows the editor: it asks the editor's
// size, opens a plug-in window of the window stand-in and hands the process its reference,
// then sends mouse-down and key-down records, drawing and control-at-point calls.
//
// Threads, as in the host: Create, the connections, Idle, the chunk, the window and the
// editor on the user-interface thread; RenderRealTime on one audio thread; Automate on any
// thread (the host's automation thread); the gesture log may be read from any thread.
//
// A Module plays the host's part for one plug-in module file: it loads it by path, opens it
// with its module handle, asks it for its process group (whose effect types Instance makes
// instances of) and reads the resources it carries.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/protools/CEffectGroup.h"
#include "platform/protools/CEffectProcessAS.h"
#include "platform/protools/CEffectType.h"
#include "platform/win32/win32_types.h"

namespace ptsim {

// What the host hears of a process's controls.
class GestureSink {
 public:
  virtual ~GestureSink() = default;
  virtual void Touched(int control) = 0;
  // The plug-in changed a control's value itself (its editor).
  virtual void Written(int control, int value) = 0;
  virtual void Released(int control) = 0;
};

// The host's side of the library objects.
class Access {
 public:
  static void SetGestureSink(CProcess& process, GestureSink* sink) { process.gestureSink_ = sink; }
  // A value from the host (automation, a control surface): stored as the control takes it,
  // then applied and shown, without telling the host back.
  static ComponentResult HostSetControlValue(CProcess& process, int control, int value) {
    return process.StoreControlValue(control, value, false);
  }
  // The library's block: ProcessBlock with the bypass state, then the meters.
  static int RenderBlock(CEffectProcessAS& process) { return process.RenderBlock(); }
};

// The bytes of resource `name` of type `type` in language `language` that the module file at
// path carries; nothing when the file is not a module of this machine, is damaged or has no
// such resource.
std::optional<std::string> ReadModuleResource(const std::string& path, const std::string& type, const std::string& name,
                                              int language);

// One plug-in module, loaded with dlopen (every symbol bound at once, nothing shared with
// other modules), opened through WinPlugInOpen with its module handle (its load address, as
// the window stand-in names modules) and asked for its group through NewPlugIn. The
// destructor closes the module (WinPlugInClose: the last close deletes the group) and unloads
// it. keepLoaded leaves the module in memory after the unload, as a host that never unloads
// plug-ins does, so whatever it keeps for the process stays its own.
class Module {
 public:
  explicit Module(const std::string& path, bool keepLoaded = false);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loaded and opened, with or without a group.
  bool IsOpen() const { return opened_; }
  // Why the module could not be loaded or opened.
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }
  HINSTANCE Handle() const { return handle_; }
  // The module's group; null when it made none.
  CEffectGroup* Group() const { return group_; }
  // The group's type with this code; null when there is none.
  CEffectType* FindEffectType(OSType typeId) const;
  // An exported symbol of the module; null when it exports none of that name.
  void* Symbol(const char* name) const;
  // Whether the module file at path is loaded in the process now.
  static bool IsInProcess(const std::string& path);
  std::optional<std::string> Resource(const std::string& type, const std::string& name, int language) const {
    return ReadModuleResource(path_, type, name, language);
  }

 private:
  std::string path_;
  void* library_ = nullptr;
  HINSTANCE handle_ = nullptr;
  bool opened_ = false;
  int (*close_)(HINSTANCE) = nullptr;
  CEffectGroup* group_ = nullptr;
  std::string error_;
};

// Host window references for DigiExt ordinal 7. References are never reused.
PtWindowRef RegisterHostWindow(HWND window);
void ForgetHostWindow(PtWindowRef window);

struct Gesture {
  enum Kind { kTouch, kWrite, kRelease };
  Kind kind;
  int control;
  int value;  // the value written; 0 for touches and releases
  bool operator==(const Gesture&) const = default;
};

struct InstanceOptions {
  int sampleRate = 44100;
  // Frames of each host channel buffer: the largest block the host renders.
  int maxBlock = 4096;
  // Connect the inputs and outputs of the type's stem formats after set-up.
  bool connectChannels = true;
  // Also connect the key input.
  bool connectKey = false;
};

// One AudioSuite pass.
struct PassResult {
  // One vector per output of the type, as long as the selection.
  std::vector<std::vector<float>> outputs;
  // Samples output 1 delivered for each block, in order.
  std::vector<int> delivered;
  // Samples fed into input 1: the selection and the silence after it.
  size_t inputFed = 0;
};

class Instance : public GestureSink {
 public:
  // Null when the type made no process or its set-up refused the instance; *result says why.
  static std::unique_ptr<Instance> Create(CEffectType& type, const InstanceOptions& options = {},
                                          ComponentResult* result = nullptr);
  ~Instance() override;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  CEffectProcess& Process() { return *process_; }
  // Null when the type's process does not render blocks.
  CEffectProcessAS* ProcessAS() { return processAS_; }
  // The process's answer to the request before set-up.
  ComponentResult RequestAnswer() const { return requestAnswer_; }
  int SampleRate() const { return options_.sampleRate; }
  int MaxBlock() const { return options_.maxBlock; }

  // --- Connections: a host buffer of MaxBlock frames per channel ---
  ComponentResult ConnectInput(int channel);
  ComponentResult ConnectOutput(int channel);
  ComponentResult DisconnectInput(int channel);
  ComponentResult DisconnectOutput(int channel);
  ComponentResult ConnectKey() { return ConnectInput(process_->GetKeyChannel()); }
  ComponentResult DisconnectKey() { return DisconnectInput(process_->GetKeyChannel()); }
  bool InputConnected(int channel) const;
  bool OutputConnected(int channel) const;

  // --- Real time ---
  // One block of frames (1 .. MaxBlock): main[c] feeds input c + 1 for each connected input
  // of the type, key the key input when it is connected (null reads silence); output c + 1 is
  // written to outputs[c] for each connected output of the type. Answers output 1's delivered
  // samples, 0 for a bad block. Allocates nothing.
  int RenderRealTime(const float* const* main, const float* key, float* const* outputs, int frames);

  // --- AudioSuite ---
  // A pass over a selection (source[c] feeds input c + 1; the key from key when given) in
  // blocks of blockSize, continued with silence until every output has the selection's
  // length. Empty when the process is not an AudioSuite process or blockSize is bad.
  PassResult RenderAudioSuite(const std::vector<std::vector<float>>& source, const std::vector<float>* key,
                              int blockSize);

  // --- Controls ---
  // A value from the host's automation or a control surface.
  ComponentResult Automate(int control, int value);
  // The host's bypass button: the master-bypass control on or off.
  ComponentResult SetBypass(bool on);
  std::vector<Gesture> Gestures() const;
  void ClearGestures();

  // --- Session state ---
  std::vector<uint8_t> SaveChunk() const;
  ComponentResult RestoreChunk(const std::vector<uint8_t>& chunk);

  // --- User-interface thread ---
  void Idle() { process_->Idle(); }
  // The host's clock (the window system's tick clock) moves on by elapsedMs, firing the timers
  // due on the way; then the process gets its idle call.
  void Idle(uint32_t elapsedMs);
  // The host's plug-in window for the editor, width x height client pixels, and its reference
  // (the same window while it is open).
  PtWindowRef OpenPlugInWindow(int width, int height);
  HWND PlugInWindow() const { return window_; }
  void ClosePlugInWindow();

  // --- The editor (user-interface thread) ---
  // The editor's size as the process answers it.
  PtRect16 EditorRect();
  // What the host does to show the editor: it asks the rectangle and, when it is not empty,
  // opens its plug-in window extraWidth and extraHeight pixels larger (room for the host's own
  // controls; the process places its editor inside) and hands the process the window's
  // reference. True when the process then has a window in it.
  bool OpenEditor(int extraWidth = 0, int extraHeight = 0);
  // The process loses the window (SetEditorWindow with 0), then the plug-in window closes.
  void CloseEditor();
  // The process's window inside the plug-in window; null when there is none.
  HWND EditorWindow() const;
  // The library's editor calls, with host event records stamped with the host's clock. Points
  // are editor coordinates (h across, v down).
  ComponentResult EditorMouseDown(int h, int v);
  // True when the plug-in took the key; false when it leaves it to the host.
  bool EditorKeyDown(unsigned char character);
  // The control under the point; 0 for none.
  int ControlAtPoint(int h, int v);
  ComponentResult DrawEditor() { return process_->DrawEditor(0); }

  // The host deletes the plug-in instance now, without taking its editor window away first.
  // Only the destructor may be called afterwards.
  void DeleteProcess();

 private:
  explicit Instance(const InstanceOptions& options) : options_(options) {}

  void Touched(int control) override;
  void Written(int control, int value) override;
  void Released(int control) override;

  // Counts of the connected inputs for the next block.
  void SetInputCounts(int frames);

  InstanceOptions options_;
  CEffectProcess* process_ = nullptr;
  CEffectProcessAS* processAS_ = nullptr;
  ComponentResult requestAnswer_ = kPtNoErr;
  std::vector<float> inputBuffers_[CEffectProcess::kMaxChannels];
  std::vector<float> outputBuffers_[CEffectProcess::kMaxChannels];
  mutable std::mutex gestureLock_;
  std::vector<Gesture> gestures_;
  HWND window_ = nullptr;
  PtWindowRef windowRef_ = 0;
};

}  // namespace ptsim
