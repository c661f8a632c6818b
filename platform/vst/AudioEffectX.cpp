/*
 * Adds the VST 2.4 opcodes and host calls to the effect base. Its dispatcher answers the extended
 * opcodes, converting the host's integer and pointer arguments into typed calls and the answers
 * into 1 or 0, and passes every other opcode to AudioEffect::dispatcher, so open, close, programs
 * and editor opcodes keep the base handling. Most virtual answers default to 0, false or nothing
 * written. The host calls wrap the audioMaster opcodes through callHost and turn the host's
 * integer answers into booleans, pointers or cached sample rate and block size.
 */
#include "platform/vst/AudioEffectX.h"

#include <cstring>

#include "platform/vst/AEffEditor.h"

AudioEffectX::AudioEffectX(audioMasterCallback master, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(master, numPrograms, numParams) {}

VstInt32 AudioEffectX::processEvents(VstEvents*) { return 0; }
bool AudioEffectX::canParameterBeAutomated(VstInt32) { return true; }
bool AudioEffectX::string2parameter(VstInt32, char*) { return false; }
bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
bool AudioEffectX::copyProgram(VstInt32) { return false; }
void AudioEffectX::inputConnected(VstInt32, bool) {}
void AudioEffectX::outputConnected(VstInt32, bool) {}
bool AudioEffectX::getParameterProperties(VstInt32, VstParameterProperties*) { return false; }
bool AudioEffectX::getInputProperties(VstInt32, VstPinProperties*) { return false; }
bool AudioEffectX::getOutputProperties(VstInt32, VstPinProperties*) { return false; }
// The category follows effFlagsIsSynth, so calling isSynth() before the host asks changes the
// answer from kPlugCategUnknown to kPlugCategSynth.
VstInt32 AudioEffectX::getPlugCategory() { return cEffect.flags & effFlagsIsSynth ? kPlugCategSynth : kPlugCategUnknown; }
bool AudioEffectX::setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
// Both outputs are set to null, meaning no arrangement; dispatcher has already checked that the
// pointers are non-null.
bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
  *input = nullptr;
  *output = nullptr;
  return false;
}
// The fields are set directly, so overrides of setSampleRate and setBlockSize do not run when the
// host uses this opcode.
bool AudioEffectX::setBlockSizeAndSampleRate(VstInt32 frames, float rate) {
  blockSize = frames;
  sampleRate = rate;
  return true;
}
bool AudioEffectX::setBypass(bool) { return false; }
bool AudioEffectX::getEffectName(char*) { return false; }
bool AudioEffectX::getVendorString(char*) { return false; }
bool AudioEffectX::getProductString(char*) { return false; }
VstInt32 AudioEffectX::getVendorVersion() { return 0; }
VstIntPtr AudioEffectX::vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
VstInt32 AudioEffectX::canDo(char*) { return 0; }
VstInt32 AudioEffectX::getGetTailSize() { return 0; }
bool AudioEffectX::needIdle() { return false; }
VstInt32 AudioEffectX::fxIdle() { return 0; }
VstInt32 AudioEffectX::getVstVersion() { return kVstVersion; }
bool AudioEffectX::beginSetProgram() { return false; }
bool AudioEffectX::endSetProgram() { return false; }
VstInt32 AudioEffectX::startProcess() { return 0; }
VstInt32 AudioEffectX::stopProcess() { return 0; }
bool AudioEffectX::setProcessPrecision(VstInt32) { return false; }

// The host answers with the record's address as an integer; 0, including when there is no host
// callback, becomes null. filter travels in value.
VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
  return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

// The host's 0 means connected, so without a host callback callHost returns 0 and the pin reads as
// connected.
bool AudioEffectX::isInputConnected(VstInt32 index) { return callHost(audioMasterPinConnected, index, 0) == 0; }

bool AudioEffectX::isOutputConnected(VstInt32 index) { return callHost(audioMasterPinConnected, index, 1) == 0; }

// The host answers an integer: 48000 becomes 48000.0f, while 0 or a negative answer keeps the
// cached rate, initially 44100.
float AudioEffectX::updateSampleRate() {
  const VstIntPtr rate = callHost(audioMasterGetSampleRate);
  if (rate > 0) sampleRate = static_cast<float>(rate);
  return sampleRate;
}

// A non-positive answer keeps the cached block size, initially 1024.
VstInt32 AudioEffectX::updateBlockSize() {
  const VstIntPtr frames = callHost(audioMasterGetBlockSize);
  if (frames > 0) blockSize = static_cast<VstInt32>(frames);
  return blockSize;
}

VstInt32 AudioEffectX::canHostDo(char* text) {
  return static_cast<VstInt32>(callHost(audioMasterCanDo, 0, 0, text));
}

// A null text answers false without calling the host.
bool AudioEffectX::getHostVendorString(char* text) {
  return text && callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
  return text && callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() { return static_cast<VstInt32>(callHost(audioMasterGetVendorVersion)); }

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effProcessEvents:
      return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
      return text && string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
      // value carries the category and index the program, the reverse of the parameter order.
      return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effCopyProgram:
      return copyProgram(index) ? 1 : 0;
    case effConnectInput:
      // The host is always answered 1, whatever inputConnected does.
      inputConnected(index, value != 0);
      return 1;
    case effConnectOutput:
      outputConnected(index, value != 0);
      return 1;
    case effGetInputProperties:
      return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
      return getPlugCategory();
    case effSetSpeakerArrangement:
      // value carries the input arrangement and ptr the output; neither is checked for null, so an
      // override must accept null.
      return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                   static_cast<VstSpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    case effSetBlockSizeAndSampleRate:
      return setBlockSizeAndSampleRate(static_cast<VstInt32>(value), opt) ? 1 : 0;
    case effSetBypass:
      return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
      return text && getEffectName(text) ? 1 : 0;
    // No error text is ever written.
    case effGetErrorText:
      return 0;
    case effGetVendorString:
      return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
      return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effVendorSpecific:
      return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
      return text ? canDo(text) : 0;
    case effGetTailSize:
      return getGetTailSize();
    // effIdle calls fxIdle whatever needIdle answers.
    case effIdle:
      return fxIdle();
    case effGetParameterProperties: {
      if (!ptr) return 0;
      // Hosts pass whatever their stack held: a field the effect does not fill reads as unset.
      // The host's record is written only with an answer; a refused index leaves it as it was.
      VstParameterProperties properties{};
      if (!getParameterProperties(index, &properties)) return 0;
      std::memcpy(ptr, &properties, sizeof properties);
      return 1;
    }
    case effGetVstVersion:
      return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
      if (!editor) return 0;
      // The modifier bits travel as a float; anything outside a byte carries none.
      const unsigned char modifier = (opt >= 0.0f && opt < 256.0f) ? static_cast<unsigned char>(opt) : 0;
      // index carries the character and the low byte of value the virtual key: value 0x141 gives
      // 0x41.
      VstKeyCode key{index, static_cast<unsigned char>(value & 0xff), modifier};
      // One case serves both opcodes, choosing the editor method by opcode.
      return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effSetEditKnobMode:
      return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    case effBeginSetProgram:
      return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
      return endSetProgram() ? 1 : 0;
    case effGetSpeakerArrangement: {
      // value and ptr each point at a pointer the effect sets; both must be non-null.
      auto** input = reinterpret_cast<VstSpeakerArrangement**>(value);
      auto** output = static_cast<VstSpeakerArrangement**>(ptr);
      if (!input || !output) return 0;
      return getSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effStartProcess:
      return startProcess();
    case effStopProcess:
      return stopProcess();
    case effSetProcessPrecision:
      return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
      // Opcodes this class does not handle fall through to the base, which answers 0 for unknown
      // ones.
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}
