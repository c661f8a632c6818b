/*
 * Loads effect modules with dlopen and plays the host application around one VST 2 effect
 * instance. Host::Instantiate hands the effect the static Callback, which routes each question to
 * the Host in the effect's user field. While the entry is still running, it routes the question
 * instead to the host kept in a thread-local. Answer replies from settings guarded by the host's
 * mutex, counts calls per opcode and logs automation, gestures and display changes as HostEvents
 * for Events to copy out. The driving calls reach the effect through its dispatcher and function
 * pointers, and do nothing or answer zero while no instance is held.
 */
#include "platform/vst/vst_host.h"

#include <dlfcn.h>

#include <cstring>

namespace vsthost {

namespace {

// The host that is calling an entry right now: the effect may ask its host before it has a
// record to carry the host's pointer.
thread_local Host* tInstantiating = nullptr;
// The time record handed out stays valid on the asking thread until its next question.
thread_local VstTimeInfo tAnsweredTime{};

// Pin slots per direction; SetPinConnected ignores indexes outside 0..63 and Answer reports them
// as unconnected.
constexpr int kMaxPins = 64;
// Opcodes 0..127 are counted; any other opcode is answered but never counted, and CallCount gives
// 0 for it.
constexpr int kOpcodeSlots = 128;
// Room that hosts commonly leave for texts the convention limits more tightly.
constexpr size_t kWideText = 256;
// Fill byte for text buffers, distinct from the terminator, so bytes the effect left alone stay
// recognisable.
constexpr char kUnwritten = 0x7f;

}  // namespace

Module::Module(const std::string& path, bool keepLoaded) {
  // Clears any earlier error so the text read after a failed dlopen belongs to this load.
  dlerror();
  // RTLD_NOW binds every symbol at load, RTLD_LOCAL keeps them out of other modules' lookups, and
  // RTLD_NODELETE keeps the image mapped after dlclose.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (keepLoaded ? RTLD_NODELETE : 0));
  if (!handle_) {
    const char* text = dlerror();
    error_ = text ? text : "dlopen failed";
  }
}

Module::~Module() {
  if (handle_) dlclose(handle_);
}

VstPluginMainProc Module::Entry(const char* name) const {
  if (!handle_ || !name) return nullptr;
  return reinterpret_cast<VstPluginMainProc>(dlsym(handle_, name));
}

void* Module::Symbol(const char* name) const { return handle_ && name ? dlsym(handle_, name) : nullptr; }

bool Module::IsInProcess(const std::string& path) {
  // RTLD_NOLOAD gives a handle only when the module is already loaded and never loads it; the
  // handle adds a reference, so it is closed at once to leave the count as it was.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

Host::Host()
    : inputConnected_(kMaxPins, true), outputConnected_(kMaxPins, true), callCounts_(kOpcodeSlots, 0) {
  // Time answered until SetTimeInfo: haveTime_ starts true, so an effect asking early gets 44.1
  // kHz, 120 bpm and 4/4, with tempo and signature marked valid.
  time_.sampleRate = 44100.0;
  time_.tempo = 120.0;
  time_.timeSigNumerator = 4;
  time_.timeSigDenominator = 4;
  time_.flags = kVstTempoValid | kVstTimeSigValid;
}

Host::~Host() { Close(); }

void Host::SetVersion(VstIntPtr version) {
  std::lock_guard lock(mutex_);
  version_ = version;
}

void Host::SetPinConnected(bool input, int index, bool connected) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= kMaxPins) return;
  (input ? inputConnected_ : outputConnected_)[static_cast<size_t>(index)] = connected;
}

void Host::SetTimeInfo(const VstTimeInfo& info) {
  std::lock_guard lock(mutex_);
  time_ = info;
  haveTime_ = true;
}

void Host::SetNoTimeInfo() {
  std::lock_guard lock(mutex_);
  haveTime_ = false;
}

AEffect* Host::Instantiate(VstPluginMainProc entry) {
  // A second Instantiate while an instance is held returns null without calling the entry; Close
  // must come first.
  if (!entry || effect_) return nullptr;
  // The previous value is restored afterwards, so an instantiation nested on the same thread hands
  // the outer host back.
  Host* outer = tInstantiating;
  tInstantiating = this;
  // The effect may call back from inside the entry before user is set; Callback then finds this
  // host through tInstantiating.
  AEffect* effect = entry(&Host::Callback);
  tInstantiating = outer;
  // A record without the magic number counts as a refusal, so effect_ stays null.
  if (effect && effect->magic != kEffectMagic) effect = nullptr;
  if (effect) effect->user = this;
  effect_ = effect;
  return effect;
}

VstIntPtr Host::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  if (!effect_) return 0;
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void Host::Start(float rate, int blockFrames) {
  // Rate travels in the float argument and block size in value; effMainsChanged with 1 comes last.
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  Dispatch(effSetBlockSize, 0, blockFrames);
  Resume();
}

void Host::Close() {
  if (!effect_) return;
  Dispatch(effClose);
  // The pointer is dropped right after effClose and never used again; a second Close does nothing.
  effect_ = nullptr;
}

void Host::SetParameter(int index, float value) {
  if (effect_) effect_->setParameter(effect_, index, value);
}

float Host::GetParameter(int index) { return effect_ ? effect_->getParameter(effect_, index) : 0.0f; }

void Host::ProcessReplacing(float** inputs, float** outputs, int frames) {
  if (effect_) effect_->processReplacing(effect_, inputs, outputs, frames);
}

void Host::Process(float** inputs, float** outputs, int frames) {
  if (effect_) effect_->process(effect_, inputs, outputs, frames);
}

std::string Host::TextOf(VstInt32 opcode, int index, size_t size, bool* ok) {
  // One byte more than the limit, with the last byte zero so strnlen always stops; for a limit of
  // 8 the buffer is 9 bytes. A reply that writes nothing leaves the result as the fill marks.
  std::vector<char> buffer(size + 1, kUnwritten);
  buffer[size] = 0;
  const VstIntPtr answer = Dispatch(opcode, index, 0, buffer.data());
  // ok reflects the dispatcher's answer only, not whether any text was written.
  if (ok) *ok = answer != 0;
  // A text that ran past its limit shows up as the marks after the terminator being gone.
  return std::string(buffer.data(), strnlen(buffer.data(), size + 1));
}

std::string Host::ParamName(int index) { return TextOf(effGetParamName, index, kVstMaxParamStrLen, nullptr); }
std::string Host::ParamLabel(int index) { return TextOf(effGetParamLabel, index, kVstMaxParamStrLen, nullptr); }
std::string Host::ParamDisplay(int index) { return TextOf(effGetParamDisplay, index, kVstMaxParamStrLen, nullptr); }
std::string Host::ProgramName() { return TextOf(effGetProgramName, 0, kVstMaxProgNameLen, nullptr); }

std::string Host::ProgramNameIndexed(int index, bool* ok) {
  // Same buffer as TextOf, but a zero answer gives an empty string instead of the marks.
  std::vector<char> buffer(kVstMaxProgNameLen + 1, kUnwritten);
  buffer[kVstMaxProgNameLen] = 0;
  const VstIntPtr answer = Dispatch(effGetProgramNameIndexed, index, 0, buffer.data());
  if (ok) *ok = answer != 0;
  if (!answer) return std::string();
  return std::string(buffer.data(), strnlen(buffer.data(), kVstMaxProgNameLen + 1));
}

std::string Host::EffectName(bool* ok) { return TextOf(effGetEffectName, 0, kVstMaxEffectNameLen, ok); }
std::string Host::VendorString(bool* ok) { return TextOf(effGetVendorString, 0, kVstMaxVendorStrLen, ok); }

// The dispatcher takes a non-const pointer; the text is passed through as is.
VstIntPtr Host::CanDo(const char* text) { return Dispatch(effCanDo, 0, 0, const_cast<char*>(text)); }

std::vector<HostEvent> Host::Events() const {
  std::lock_guard lock(mutex_);
  // Returns a copy under the lock, so the caller can read it while the callback keeps appending.
  return events_;
}

void Host::ClearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

int Host::CallCount(VstInt32 opcode) const {
  std::lock_guard lock(mutex_);
  return (opcode >= 0 && opcode < kOpcodeSlots) ? callCounts_[static_cast<size_t>(opcode)] : 0;
}

VstIntPtr Host::Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // The user field wins. With no effect or no user yet, the host being instantiated on this thread
  // answers; with neither, the answer is 0.
  Host* host = (effect && effect->user) ? static_cast<Host*>(effect->user) : tInstantiating;
  return host ? host->Answer(opcode, index, value, ptr, opt) : 0;
}

VstIntPtr Host::Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  std::lock_guard lock(mutex_);
  // Counted before the switch, so opcodes the switch does not know are counted too.
  if (opcode >= 0 && opcode < kOpcodeSlots) ++callCounts_[static_cast<size_t>(opcode)];
  switch (opcode) {
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
      // Only automation carries a value (the float argument); the gesture events store 0.
      events_.push_back({opcode, index, opcode == audioMasterAutomate ? opt : 0.0f});
      return 1;
    case audioMasterVersion:
      return version_;
    case audioMasterCurrentId:
      // During the entry call effect_ is still null, so the id asked for there is 0.
      return effect_ ? effect_->uniqueID : 0;
    case audioMasterPinConnected: {
      // A nonzero value selects the output pins.
      const std::vector<bool>& pins = value ? outputConnected_ : inputConnected_;
      if (index < 0 || index >= kMaxPins) return 1;
      // Connected answers 0 and unconnected 1, as the VST 2 convention has it.
      return pins[static_cast<size_t>(index)] ? 0 : 1;
    }
    case audioMasterGetTime:
      if (!haveTime_) return 0;
      // The copy sits in a thread-local, so the effect reads it after the lock is released and
      // another thread's question cannot overwrite it.
      tAnsweredTime = time_;
      return reinterpret_cast<VstIntPtr>(&tAnsweredTime);
    case audioMasterIOChanged:
    case audioMasterUpdateDisplay:
    case audioMasterSizeWindow:
      events_.push_back({opcode, index, 0.0f});
      return 1;
    case audioMasterGetSampleRate:
      // The rate is truncated to an integer: 44100.5 answers 44100.
      return static_cast<VstIntPtr>(hostRate_);
    case audioMasterGetBlockSize:
      return hostBlock_;
    case audioMasterGetVendorString:
      // The effect's buffer must hold the text and its terminator.
      if (ptr) std::strcpy(static_cast<char*>(ptr), "Test Host");
      return ptr ? 1 : 0;
    case audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "vsthost");
      return ptr ? 1 : 0;
    case audioMasterGetVendorVersion:
      return 1;
    case audioMasterCanDo: {
      const char* text = static_cast<const char*>(ptr);
      if (!text) return 0;
      // Only these three capabilities answer 1; any other text answers 0.
      for (const char* yes : {"sendVstTimeInfo", "supplyIdle", "sizeWindow"})
        if (std::strcmp(text, yes) == 0) return 1;
      return 0;
    }
    case audioMasterGetCurrentProcessLevel:
    case audioMasterGetAutomationState:
      return 0;
    default:
      (void)opt;
      return 0;
  }
}

}  // namespace vsthost
