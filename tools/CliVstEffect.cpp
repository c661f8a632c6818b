#include "tools/CliVstEffect.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

// What the host serves: pins per direction, and the editor's size in pixels.
constexpr int kMaxPins = 64;
constexpr int kMaxEditorSide = 8192;
constexpr double kTempo = 120.0;

struct Layout {
  int inputs;
  int outputs;
};

std::string LayoutText(const Layout& l) {
  return std::to_string(l.inputs) + "in" + std::to_string(l.outputs) + "out";
}

}  // namespace

CliVstEffect::CliVstEffect() = default;

CliVstEffect::~CliVstEffect() {
  CloseEditor();
  if (Effect()) {
    if (resumed_) host_->Suspend();
    host_->Close();
  }
  // The instance goes before the module that holds its code.
  host_.reset();
  module_.reset();
}

bool CliVstEffect::Load(const std::string& path, std::string* problem) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    *problem = "cannot open the VST module '" + path + "': no such file";
    return false;
  }
  if (std::filesystem::is_directory(path, ec)) {
    *problem = "'" + path + "' is a folder, not a VST 2 module";
    return false;
  }
  // dlopen looks a bare file name up in the library folders; the user means the file here.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  module_ = std::make_unique<vsthost::Module>(file);
  if (!module_->IsLoaded()) {
    *problem = "'" + path + "' is not a VST 2 module: " + module_->Error();
    return false;
  }
  VstPluginMainProc entry = module_->Entry("VSTPluginMain");
  if (!entry) entry = module_->Entry("main");
  if (!entry) {
    *problem = "'" + path + "' is not a VST 2 module: it has no VSTPluginMain entry";
    return false;
  }
  host_ = std::make_unique<vsthost::Host>();
  const AEffect* effect = host_->Instantiate(entry);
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
  static constexpr Layout kMono[] = {{1, 1}, {1, 2}, {2, 2}};
  static constexpr Layout kStereo[] = {{2, 2}, {1, 2}, {1, 1}};
  const Layout* chosen = nullptr;
  const Layout* unknown = nullptr;
  for (const Layout& l : fileChannels == 1 ? kMono : kStereo) {
    if (l.inputs > effect->numInputs || l.outputs > effect->numOutputs) continue;
    const VstIntPtr answer = host_->CanDo(LayoutText(l).c_str());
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
  rate_ = rate;

  host_->SetHostRate(rate);
  host_->SetHostBlockSize(block);
  for (int i = 0; i < effect->numInputs; ++i) host_->SetPinConnected(true, i, i < inputs_);
  for (int i = 0; i < effect->numOutputs; ++i) host_->SetPinConnected(false, i, i < outputs_);
  time_.sampleRate = rate;
  time_.tempo = kTempo;
  time_.timeSigNumerator = 4;
  time_.timeSigDenominator = 4;
  time_.flags = kVstTempoValid | kVstTimeSigValid;
  host_->SetTimeInfo(time_);

  host_->Dispatch(effOpen);
  host_->Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  host_->Dispatch(effSetBlockSize, 0, block);
  for (int i = 0; i < effect->numInputs; ++i) host_->Dispatch(effConnectInput, i, i < inputs_ ? 1 : 0);
  for (int i = 0; i < effect->numOutputs; ++i) host_->Dispatch(effConnectOutput, i, i < outputs_ ? 1 : 0);

  // Every buffer the blocks need exists before the first one.
  in_.assign(static_cast<size_t>(effect->numInputs), nullptr);
  out_.assign(static_cast<size_t>(effect->numOutputs), nullptr);
  spareIn_.assign(static_cast<size_t>(effect->numInputs), std::vector<float>());
  spareOut_.assign(static_cast<size_t>(effect->numOutputs), std::vector<float>());
  for (int i = inputs_; i < effect->numInputs; ++i) spareIn_[static_cast<size_t>(i)].assign(static_cast<size_t>(block), 0.0f);
  for (int i = outputs_; i < effect->numOutputs; ++i)
    spareOut_[static_cast<size_t>(i)].assign(static_cast<size_t>(block), 0.0f);
  return true;
}

void CliVstEffect::Resume() {
  if (!Effect() || resumed_) return;
  host_->Resume();
  resumed_ = true;
  time_.flags |= kVstTransportPlaying | kVstTransportChanged;
  host_->SetTimeInfo(time_);
}

int CliVstEffect::Latency() const { return Effect() ? Effect()->initialDelay : 0; }

std::string CliVstEffect::Name() {
  std::string name = Effect() ? host_->EffectName() : std::string();
  if (name.empty() && Effect()) {
    char text[kVstMaxProductStrLen + 1] = "";
    host_->Dispatch(effGetProductString, 0, 0, text);
    text[kVstMaxProductStrLen] = 0;
    name = text;
  }
  return name;
}

std::string CliVstEffect::Vendor() { return Effect() ? host_->VendorString() : std::string(); }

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

std::string CliVstEffect::ParamName(int index) { return Effect() ? host_->ParamName(index) : std::string(); }

int CliVstEffect::ProgramCount() const { return Effect() ? Effect()->numPrograms : 0; }

std::vector<std::string> CliVstEffect::ProgramNames() {
  std::vector<std::string> names;
  if (!Effect()) return names;
  const auto current = static_cast<int>(host_->Dispatch(effGetProgram));
  bool selected = false;
  for (int p = 0; p < ProgramCount(); ++p) {
    bool ok = false;
    std::string name = host_->ProgramNameIndexed(p, &ok);
    if (!ok) {
      host_->Dispatch(effSetProgram, 0, p);
      name = host_->ProgramName();
      selected = true;
    }
    names.push_back(name);
  }
  if (selected) host_->Dispatch(effSetProgram, 0, current);
  return names;
}

void CliVstEffect::SetProgram(int program) {
  if (Effect()) host_->Dispatch(effSetProgram, 0, program);
}

void CliVstEffect::SetParameter(int index, float normalized) { host_->SetParameter(index, normalized); }

float CliVstEffect::GetParameter(int index) { return host_->GetParameter(index); }

bool CliVstEffect::HasEditor() const { return Effect() && (Effect()->flags & effFlagsHasEditor); }

bool CliVstEffect::OpenEditor(std::string* problem) {
  if (!HasEditor()) {
    *problem = "the VST module has no editor";
    return false;
  }
  ERect* rect = nullptr;
  host_->Dispatch(effEditGetRect, 0, 0, &rect);
  const int width = rect ? rect->right - rect->left : 0;
  const int height = rect ? rect->bottom - rect->top : 0;
  if (width < 1 || height < 1 || width > kMaxEditorSide || height > kMaxEditorSide) {
    *problem = "the VST module's editor gives no usable size (" + std::to_string(width) + " x " +
               std::to_string(height) + ")";
    return false;
  }
  editorParent_ = desktop::CreateHostWindow(width, height);
  if (!host_->Dispatch(effEditOpen, 0, 0, editorParent_)) {
    DestroyWindow(editorParent_);
    editorParent_ = nullptr;
    *problem = "the VST module's editor did not open";
    return false;
  }
  return true;
}

void CliVstEffect::CloseEditor() {
  if (!editorParent_) return;
  if (Effect()) host_->Dispatch(effEditClose);
  DestroyWindow(editorParent_);
  editorParent_ = nullptr;
}

bool CliVstEffect::Process(float* const* inputs, float* const* outputs, int frames) {
  AEffect* effect = Effect();
  if (!effect) return false;
  for (size_t i = 0; i < in_.size(); ++i) {
    if (static_cast<int>(i) < inputs_) {
      in_[i] = inputs[i];
    } else {
      // A module may work in place: the silence is laid down again for every block.
      std::fill_n(spareIn_[i].data(), frames, 0.0f);
      in_[i] = spareIn_[i].data();
    }
  }
  for (size_t i = 0; i < out_.size(); ++i) out_[i] = static_cast<int>(i) < outputs_ ? outputs[i] : spareOut_[i].data();
  host_->SetTimeInfo(time_);
  if (effect->flags & effFlagsCanReplacing) {
    host_->ProcessReplacing(in_.data(), out_.data(), frames);
  } else {
    for (float* o : out_) std::fill_n(o, frames, 0.0f);
    host_->Process(in_.data(), out_.data(), frames);
  }
  time_.samplePos += frames;
  time_.flags &= ~kVstTransportChanged;
  return true;
}
