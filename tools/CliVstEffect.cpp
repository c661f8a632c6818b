/*
 * Runs a VST 2 module for the command line: Load checks the file, loads it, finds the entry and
 * makes a first instance. Open picks a channel layout from canDo answers, adds one instance per
 * further file channel when the layout is per channel, and prepares every instance with
 * OpenInstance. Resume then starts the instances and the transport, and Process feeds each block.
 * Each Process call also moves the shared time_ forward and hands it to every instance. Names,
 * programs and the editor go through the first instance only, while programs and parameters are
 * set on every instance.
 */
#include "tools/CliVstEffect.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tools/CliFileChecks.h"

namespace {

// What the host serves: pins per direction, and the editor's size in pixels.
constexpr int kMaxPins = 64;
// An editor rectangle wider or taller than this is refused.
constexpr int kMaxEditorSide = 8192;
// The time info reports a fixed 120 BPM in 4/4.
constexpr double kTempo = 120.0;

struct Layout {
  int inputs;
  int outputs;
  // When true, each instance takes one file channel, and inputs and outputs give the pins used on
  // each instance.
  bool perChannel;  // one instance per file channel
};

// Gives the canDo string of a layout, e.g. {1, 2} gives "1in2out".
std::string LayoutText(const Layout& l) {
  return std::to_string(l.inputs) + "in" + std::to_string(l.outputs) + "out";
}

}  // namespace

CliVstEffect::CliVstEffect() = default;

// The editor is closed while its instance still exists, and only resumed instances are suspended
// before they are closed.
CliVstEffect::~CliVstEffect() {
  CloseEditor();
  for (Instance& instance : instances_) {
    if (!instance.host->Effect()) continue;
    if (resumed_) instance.host->Suspend();
    instance.host->Close();
  }
  // The instances go before the module that holds their code.
  instances_.clear();
  module_.reset();
}

bool CliVstEffect::Load(const std::string& path, std::string* problem) {
  std::error_code ec;
  // The error_code overloads report filesystem failures as false instead of throwing.
  if (!std::filesystem::exists(path, ec)) {
    *problem = "cannot open the VST module '" + path + "': no such file";
    return false;
  }
  if (std::filesystem::is_directory(path, ec)) {
    *problem = "'" + path + "' is a folder, not a VST 2 module";
    return false;
  }
  if (!CliCheckModuleFile(path, problem)) return false;
  // dlopen looks a bare file name up in the library folders; the user means the file here.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  module_ = std::make_unique<vsthost::Module>(file);
  if (!module_->IsLoaded()) {
    *problem = "'" + path + "' is not a VST 2 module: " + module_->Error();
    return false;
  }
  // "VSTPluginMain" is tried first, and "main" only when that is missing.
  entry_ = module_->Entry("VSTPluginMain");
  if (!entry_) entry_ = module_->Entry("main");
  if (!entry_) {
    *problem = "'" + path + "' is not a VST 2 module: it has no VSTPluginMain entry";
    return false;
  }
  // The instance stays in instances_ even when Instantiate fails; Effect() then reads null, which
  // Open and the destructor check.
  instances_.emplace_back();
  instances_.back().host = std::make_unique<vsthost::Host>();
  const AEffect* effect = instances_.back().host->Instantiate(entry_);
  if (!effect) {
    *problem = "the VST module '" + path + "' made no effect instance";
    return false;
  }
  if (effect->numInputs < 1 || effect->numInputs > kMaxPins || effect->numOutputs < 1 ||
      effect->numOutputs > kMaxPins) {
    *problem = "the VST module '" + path + "' has " + std::to_string(effect->numInputs) + " inputs and " +
               std::to_string(effect->numOutputs) + " outputs; this host runs effects with 1 to " +
               std::to_string(kMaxPins) + " of each";
    return false;
  }
  return true;
}

bool CliVstEffect::Open(int fileChannels, float rate, int block, std::string* problem) {
  AEffect* effect = Effect();
  if (!effect) return false;
  // Each table lists layouts in order of preference. Any fileChannels other than 1 uses the stereo
  // table.
  static constexpr Layout kMono[] = {{1, 1, false}, {1, 2, false}, {2, 2, false}};
  static constexpr Layout kStereo[] = {{2, 2, false}, {1, 1, true}, {1, 2, true}};
  const Layout* chosen = nullptr;
  const Layout* unknown = nullptr;
  for (const Layout& l : fileChannels == 1 ? kMono : kStereo) {
    // A layout needing more pins than the effect has is skipped without asking.
    if (l.inputs > effect->numInputs || l.outputs > effect->numOutputs) continue;
    // By the VST 2 convention canDo answers 1 for yes, -1 for no and 0 for unknown. The first yes
    // wins, else the first unknown. For a stereo file on a 1in1out module, 2in2out is skipped for
    // want of pins, and an unknown on 1in1out picks per-channel 1in1out.
    const VstIntPtr answer = First()->CanDo(LayoutText(l).c_str());
    if (answer == 1) {
      chosen = &l;
      break;
    }
    if (answer == 0 && !unknown) unknown = &l;
  }
  if (!chosen) chosen = unknown;
  if (!chosen) {
    *problem = "the VST module takes none of the layouts 1in1out, 1in2out and 2in2out";
    return false;
  }
  inputs_ = chosen->inputs;
  outputs_ = chosen->outputs;
  perChannel_ = chosen->perChannel;
  rate_ = rate;
  time_.sampleRate = rate;
  time_.tempo = kTempo;
  time_.timeSigNumerator = 4;
  time_.timeSigDenominator = 4;
  // Only tempo and time signature are marked valid until Resume adds the transport flags.
  time_.flags = kVstTempoValid | kVstTimeSigValid;

  // Instance 0 is the one Load made, so extra instances start at file channel 1, and this loop
  // runs only for a per-channel layout.
  for (int c = 1; perChannel_ && c < fileChannels; ++c) {
    instances_.emplace_back();
    instances_.back().host = std::make_unique<vsthost::Host>();
    instances_.back().firstChannel = c;
    const AEffect* another = instances_.back().host->Instantiate(entry_);
    // Each extra instance must have the same pin counts as the first.
    if (!another || another->numInputs != effect->numInputs || another->numOutputs != effect->numOutputs) {
      *problem = "the VST module made no second instance like the first (one runs for each channel of the file)";
      return false;
    }
  }
  for (Instance& instance : instances_) OpenInstance(instance, block);
  return true;
}

void CliVstEffect::OpenInstance(Instance& instance, int block) {
  vsthost::Host& host = *instance.host;
  const AEffect* effect = host.Effect();
  // The host-side rate, block size, pin connections and time are set before effOpen, so any query
  // the module makes while opening already sees them.
  host.SetHostRate(rate_);
  host.SetHostBlockSize(block);
  for (int i = 0; i < effect->numInputs; ++i) host.SetPinConnected(true, i, i < inputs_);
  for (int i = 0; i < effect->numOutputs; ++i) host.SetPinConnected(false, i, i < outputs_);
  host.SetTimeInfo(time_);

  host.Dispatch(effOpen);
  // The sample rate travels in the float argument of the dispatch.
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, rate_);
  host.Dispatch(effSetBlockSize, 0, block);
  for (int i = 0; i < effect->numInputs; ++i) host.Dispatch(effConnectInput, i, i < inputs_ ? 1 : 0);
  for (int i = 0; i < effect->numOutputs; ++i) host.Dispatch(effConnectOutput, i, i < outputs_ ? 1 : 0);

  // Every buffer the blocks need exists before the first one. For one instance per channel
  // only the first pin of each direction carries the file's channel.
  const int fedInputs = perChannel_ ? 1 : inputs_;
  const int fedOutputs = perChannel_ ? 1 : outputs_;
  // in and out cover every pin of the module. A spare buffer of one block is made only for pins
  // the file does not feed: for per-channel 1in2out, output pin 1 gets one.
  instance.in.assign(static_cast<size_t>(effect->numInputs), nullptr);
  instance.out.assign(static_cast<size_t>(effect->numOutputs), nullptr);
  instance.spareIn.assign(static_cast<size_t>(effect->numInputs), std::vector<float>());
  instance.spareOut.assign(static_cast<size_t>(effect->numOutputs), std::vector<float>());
  for (int i = fedInputs; i < effect->numInputs; ++i)
    instance.spareIn[static_cast<size_t>(i)].assign(static_cast<size_t>(block), 0.0f);
  for (int i = fedOutputs; i < effect->numOutputs; ++i)
    instance.spareOut[static_cast<size_t>(i)].assign(static_cast<size_t>(block), 0.0f);
}

void CliVstEffect::Resume() {
  // A second Resume does nothing.
  if (!Effect() || resumed_) return;
  for (Instance& instance : instances_) instance.host->Resume();
  resumed_ = true;
  // kVstTransportChanged stays set only until the first Process clears it.
  time_.flags |= kVstTransportPlaying | kVstTransportChanged;
  for (Instance& instance : instances_) instance.host->SetTimeInfo(time_);
}

// Reads only the first instance's initialDelay.
int CliVstEffect::Latency() const { return Effect() ? Effect()->initialDelay : 0; }

std::string CliVstEffect::Name() {
  std::string name = Effect() ? First()->EffectName() : std::string();
  if (name.empty() && Effect()) {
    // The buffer is one longer than the product string limit, and its last byte is forced to zero,
    // so the read stays bounded even if the module writes the full length.
    char text[kVstMaxProductStrLen + 1] = "";
    First()->Dispatch(effGetProductString, 0, 0, text);
    text[kVstMaxProductStrLen] = 0;
    name = text;
  }
  return name;
}

std::string CliVstEffect::Vendor() { return Effect() ? First()->VendorString() : std::string(); }

// The ID's bytes are read from the most significant down: 0x41424344 gives "'ABCD'". Any
// unprintable byte makes it a decimal number instead.
std::string CliVstEffect::IdText() const {
  const AEffect* effect = Effect();
  if (!effect) return "";
  const auto id = static_cast<uint32_t>(effect->uniqueID);
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((id >> shift) & 0xFF);
    if (!std::isprint(static_cast<unsigned char>(c))) return std::to_string(effect->uniqueID);
    text += c;
  }
  return "'" + text + "'";
}

int CliVstEffect::ParamCount() const { return Effect() ? Effect()->numParams : 0; }

std::string CliVstEffect::ParamName(int index) { return Effect() ? First()->ParamName(index) : std::string(); }

int CliVstEffect::ProgramCount() const { return Effect() ? Effect()->numPrograms : 0; }

std::vector<std::string> CliVstEffect::ProgramNames() {
  std::vector<std::string> names;
  if (!Effect()) return names;
  // Only the first instance is switched while the names are read, and the program current before
  // is selected again only when some program had to be selected to read its name.
  const auto current = static_cast<int>(First()->Dispatch(effGetProgram));
  bool selected = false;
  for (int p = 0; p < ProgramCount(); ++p) {
    bool ok = false;
    std::string name = First()->ProgramNameIndexed(p, &ok);
    if (!ok) {
      First()->Dispatch(effSetProgram, 0, p);
      name = First()->ProgramName();
      selected = true;
    }
    names.push_back(name);
  }
  if (selected) First()->Dispatch(effSetProgram, 0, current);
  return names;
}

void CliVstEffect::SetProgram(int program) {
  for (Instance& instance : instances_)
    if (instance.host->Effect()) instance.host->Dispatch(effSetProgram, 0, program);
}

void CliVstEffect::SetParameter(int index, float normalized) {
  for (Instance& instance : instances_) instance.host->SetParameter(index, normalized);
}

// The instance index must be below InstanceCount.
float CliVstEffect::GetParameter(int index, int instance) {
  return instances_[static_cast<size_t>(instance)].host->GetParameter(index);
}

bool CliVstEffect::HasEditor() const { return Effect() && (Effect()->flags & effFlagsHasEditor); }

bool CliVstEffect::OpenEditor(std::string* problem) {
  if (!HasEditor()) {
    *problem = "the VST module has no editor";
    return false;
  }
  ERect* rect = nullptr;
  // The module fills in a pointer to its rectangle. When none comes back, the size reads 0 x 0 and
  // the editor is refused.
  First()->Dispatch(effEditGetRect, 0, 0, &rect);
  const int width = rect ? rect->right - rect->left : 0;
  const int height = rect ? rect->bottom - rect->top : 0;
  if (width < 1 || height < 1 || width > kMaxEditorSide || height > kMaxEditorSide) {
    *problem = "the VST module's editor gives no usable size (" + std::to_string(width) + " x " +
               std::to_string(height) + ")";
    return false;
  }
  editorParent_ = desktop::CreateHostWindow(width, height);
  // A zero answer to effEditOpen means the host window is destroyed again, so editorParent_ stays
  // null.
  if (!First()->Dispatch(effEditOpen, 0, 0, editorParent_)) {
    DestroyWindow(editorParent_);
    editorParent_ = nullptr;
    *problem = "the VST module's editor did not open";
    return false;
  }
  return true;
}

void CliVstEffect::CloseEditor() {
  if (!editorParent_) return;
  // effEditClose is sent before the window it lives in is destroyed.
  if (Effect()) First()->Dispatch(effEditClose);
  DestroyWindow(editorParent_);
  editorParent_ = nullptr;
}

void CliVstEffect::EditorIdle() {
  if (editorParent_ && Effect()) First()->Dispatch(effEditIdle);
}

// Per channel, each instance takes one file channel, so the count equals the number of instances.
int CliVstEffect::InputCount() const { return perChannel_ ? InstanceCount() : inputs_; }

int CliVstEffect::OutputCount() const { return perChannel_ ? InstanceCount() : outputs_; }

// frames must not exceed the block given to Open, which is the size of the spare buffers.
bool CliVstEffect::Process(float* const* inputs, float* const* outputs, int frames) {
  if (!Effect()) return false;
  const int fedInputs = perChannel_ ? 1 : inputs_;
  const int fedOutputs = perChannel_ ? 1 : outputs_;
  for (Instance& instance : instances_) {
    for (size_t i = 0; i < instance.in.size(); ++i) {
      if (static_cast<int>(i) < fedInputs) {
        // An instance's fed pins read the file channels from its firstChannel on, so the second
        // per-channel instance reads inputs[1].
        instance.in[i] = inputs[instance.firstChannel + static_cast<int>(i)];
      } else {
        // A module may work in place: the silence is laid down again for every block.
        std::fill_n(instance.spareIn[i].data(), frames, 0.0f);
        instance.in[i] = instance.spareIn[i].data();
      }
    }
    for (size_t i = 0; i < instance.out.size(); ++i)
      instance.out[i] = static_cast<int>(i) < fedOutputs ? outputs[instance.firstChannel + static_cast<int>(i)]
                                                         : instance.spareOut[i].data();
    vsthost::Host& host = *instance.host;
    host.SetTimeInfo(time_);
    if (host.Effect()->flags & effFlagsCanReplacing) {
      host.ProcessReplacing(instance.in.data(), instance.out.data(), frames);
    } else {
      // The older process call adds into its outputs, so they are zeroed first.
      for (float* o : instance.out) std::fill_n(o, frames, 0.0f);
      host.Process(instance.in.data(), instance.out.data(), frames);
    }
  }
  // The sample position moves once per block, not once per instance.
  time_.samplePos += frames;
  time_.flags &= ~kVstTransportChanged;
  return true;
}
