/*
 * Implements the effect base behind the record a host receives. The constructor fills the record
 * with file-local entry functions and stores this in its object field, so each host call through
 * the record is routed back to the C++ object by EffectOf and reaches a virtual method. dispatcher
 * turns opcodes into those virtual calls, checking text and pointer arguments first. callHost
 * sends the effect's requests through the stored host callback, with the record as the first
 * argument.
 */
#include "platform/vst/AudioEffect.h"

#include <cstring>

#include "platform/vst/AEffEditor.h"

namespace {

// 'NoEf': the identity of an effect that set none; 'NvEf' answers effIdentify.
constexpr VstInt32 kNoUniqueId = 0x4E6F4566;
constexpr VstInt32 kIdentifyAnswer = 0x4E764566;
// effGetVu answers the level scaled to this full scale.
constexpr float kVuFullScale = 32767.0f;

// The constructor stores this in object, so the cast recovers the effect; a null record yields
// null, and each entry below then does nothing or answers 0.
AudioEffect* EffectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// The call is virtual, so an AudioEffectX sees each opcode first and passes the rest down to
// AudioEffect::dispatcher.
VstIntPtr DispatchEntry(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  AudioEffect* effect = EffectOf(e);
  return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void ProcessEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
  if (AudioEffect* effect = EffectOf(e)) effect->process(inputs, outputs, frames);
}

void ProcessReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
  if (AudioEffect* effect = EffectOf(e)) effect->processReplacing(inputs, outputs, frames);
}

void ProcessDoubleReplacingEntry(AEffect* e, double** inputs, double** outputs, VstInt32 frames) {
  if (AudioEffect* effect = EffectOf(e)) effect->processDoubleReplacing(inputs, outputs, frames);
}

void SetParameterEntry(AEffect* e, VstInt32 index, float value) {
  if (AudioEffect* effect = EffectOf(e)) effect->setParameter(index, value);
}

float GetParameterEntry(AEffect* e, VstInt32 index) {
  AudioEffect* effect = EffectOf(e);
  return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

// Example: size 9 and text "Frequency" stops n at 8, copies "Frequenc" and writes the terminator
// at index 8; a null text writes an empty string.
void vst_strncpy(char* destination, const char* text, int size) {
  if (!destination || size < 1) return;
  int n = 0;
  if (text)
    while (n < size - 1 && text[n]) ++n;
  // memcpy runs only for n > 0, so a null text never reaches it.
  if (n > 0) std::memcpy(destination, text, static_cast<size_t>(n));
  destination[n] = 0;
}

AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(master) {
  // Zeroing first leaves flags, initialDelay, the reserved fields and future at 0; the assignments
  // below must come after it or it would wipe them.
  std::memset(&cEffect, 0, sizeof cEffect);
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = DispatchEntry;
  cEffect.process = ProcessEntry;
  cEffect.setParameter = SetParameterEntry;
  cEffect.getParameter = GetParameterEntry;
  // Negative counts become 0; with 0 programs the effSetProgram range check in dispatcher rejects
  // every program.
  cEffect.numPrograms = numPrograms > 0 ? numPrograms : 0;
  cEffect.numParams = numParams > 0 ? numParams : 0;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  // This is the pointer EffectOf reads back in every entry.
  cEffect.object = this;
  cEffect.uniqueID = kNoUniqueId;
  cEffect.version = 1;
  cEffect.processReplacing = ProcessReplacingEntry;
  cEffect.processDoubleReplacing = ProcessDoubleReplacingEntry;
}

AudioEffect::~AudioEffect() {
  delete editor;
  editor = nullptr;
}

void AudioEffect::SetFlag(VstInt32 flag, bool state) {
  if (state)
    cEffect.flags |= flag;
  else
    cEffect.flags &= ~flag;
}

// The flag follows the pointer, so passing null clears effFlagsHasEditor.
void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  SetFlag(effFlagsHasEditor, editor != nullptr);
}

// The host gets &cEffect, the same record it received, to tell which effect is calling; without a
// callback every request answers 0.
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() {
  return static_cast<VstInt32>(callHost(audioMasterVersion));
}

VstInt32 AudioEffect::getCurrentUniqueId() { return static_cast<VstInt32>(callHost(audioMasterCurrentId)); }

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

bool AudioEffect::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

void AudioEffect::process(float**, float**, VstInt32) {}

void AudioEffect::processDoubleReplacing(double**, double**, VstInt32) {}

void AudioEffect::setParameter(VstInt32, float) {}

float AudioEffect::getParameter(VstInt32) { return 0.0f; }

// The effect's own value is updated before the host is told, so it is already current when the
// host callback runs.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setProgramName(char*) {}

void AudioEffect::getProgramName(char* text) { vst_strncpy(text, "", kVstMaxProgNameLen); }

void AudioEffect::getParameterLabel(VstInt32, char* text) { vst_strncpy(text, "", kVstMaxParamStrLen); }

void AudioEffect::getParameterDisplay(VstInt32, char* text) { vst_strncpy(text, "", kVstMaxParamStrLen); }

void AudioEffect::getParameterName(VstInt32, char* text) { vst_strncpy(text, "", kVstMaxParamStrLen); }

VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    // After delete this no member may be touched; the record the host holds is part of the deleted
    // object.
    case effClose:
      close();
      delete this;
      return 1;
    case effSetProgram:
      // Example: with 4 programs, value 3 calls setProgram(3) and value 4 or -1 is ignored; the
      // answer is 0 either way.
      if (value >= 0 && value < cEffect.numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      if (text) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text) getProgramName(text);
      return 0;
    case effGetParamLabel:
      if (text) getParameterLabel(index, text);
      return 0;
    case effGetParamDisplay:
      if (text) getParameterDisplay(index, text);
      return 0;
    case effGetParamName:
      if (text) getParameterName(index, text);
      return 0;
    case effGetVu:
      // The level is scaled and truncated: getVu 0.5 gives 16383.
      return static_cast<VstIntPtr>(getVu() * kVuFullScale);
    case effSetSampleRate:
      // The rate travels in opt and the block size in value.
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    case effMainsChanged:
      if (value)
        resume();
      else
        suspend();
      return 0;
    case effEditGetRect:
      if (!editor || !ptr) return 0;
      // ptr is where the editor stores a pointer to its own rectangle.
      return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
      return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effIdentify:
      return kIdentifyAnswer;
    case effGetChunk:
      // A nonzero index asks for a preset rather than a bank; the answer is the chunk's byte size,
      // 0 for none.
      return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
      // value carries the chunk's byte size.
      return ptr ? setChunk(ptr, static_cast<VstInt32>(value), index != 0) : 0;
    // Opcodes not listed here answer 0.
    default:
      return 0;
  }
}
