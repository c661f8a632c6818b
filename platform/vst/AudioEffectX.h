// The VST 2.4 extension of the effect base: capability queries, names, categories, speaker
// arrangements, pin connections, tail size and the extended calls to the host (time info,
// I/O changes, pin connection state). Threads as AudioEffect.
#pragma once

#include "platform/vst/AudioEffect.h"

// What effGetInputProperties / effGetOutputProperties fill in.
struct VstPinProperties {
  char label[64];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[8];
  char future[48];
};

class AudioEffectX : public AudioEffect {
 public:
  AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // --- Answers to the host (the defaults write nothing and answer 0 or false) ---
  virtual VstInt32 processEvents(VstEvents* events);
  virtual bool canParameterBeAutomated(VstInt32 index);
  virtual bool string2parameter(VstInt32 index, char* text);
  virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
  virtual bool copyProgram(VstInt32 destination);
  // A pin was connected or disconnected (effConnectInput / effConnectOutput).
  virtual void inputConnected(VstInt32 index, bool state);
  virtual void outputConnected(VstInt32 index, bool state);
  // properties arrives zeroed; true when the effect filled it in for index.
  virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* properties);
  virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);
  virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
  virtual VstInt32 getPlugCategory();
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output);
  virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output);
  virtual bool setBlockSizeAndSampleRate(VstInt32 frames, float rate);
  virtual bool setBypass(bool on);
  // text: kVstMaxEffectNameLen bytes.
  virtual bool getEffectName(char* text);
  // text: kVstMaxVendorStrLen bytes.
  virtual bool getVendorString(char* text);
  // text: kVstMaxProductStrLen bytes.
  virtual bool getProductString(char* text);
  virtual VstInt32 getVendorVersion();
  virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);
  // 1 yes, -1 no, 0 unknown.
  virtual VstInt32 canDo(char* text);
  // Frames of output after the input stops; 0 is unknown, 1 none.
  virtual VstInt32 getGetTailSize();
  // Whether the effect wants effIdle calls.
  virtual bool needIdle();
  virtual VstInt32 fxIdle();
  virtual VstInt32 getVstVersion();
  virtual bool beginSetProgram();
  virtual bool endSetProgram();
  virtual VstInt32 startProcess();
  virtual VstInt32 stopProcess();
  virtual bool setProcessPrecision(VstInt32 precision);

  // --- Calls to the host ---
  // The host's transport with at least the fields filter asks for, or null.
  VstTimeInfo* getTimeInfo(VstInt32 filter);
  // Asks the host to re-read the record's I/O and initial delay; true when it did.
  bool ioChanged();
  bool sizeWindow(VstInt32 width, VstInt32 height);
  bool updateDisplay();
  // The host answers 0 for a connected pin.
  bool isInputConnected(VstInt32 index);
  bool isOutputConnected(VstInt32 index);
  float updateSampleRate();
  VstInt32 updateBlockSize();
  VstInt32 canHostDo(char* text);
  bool getHostVendorString(char* text);
  bool getHostProductString(char* text);
  VstInt32 getHostVendorVersion();
};
