// The base of a VST 2 effect: it owns the effect record a host receives, turns the host's
// opcodes into virtual calls, and offers the calls an effect makes to its host. A product
// effect derives from AudioEffectX and overrides what it answers; everything not overridden
// gives the common default (nothing written, 0 or false).
//
// Threads: the host calls processReplacing and process on its audio thread, and may call
// setParameter and getParameter from any thread; everything else comes from its
// user-interface thread. This class adds no lock and keeps no state across those threads
// besides the record's fields.
#pragma once

#include "platform/vst/AEffect.h"

class AEffEditor;

class AudioEffect {
 public:
  // The record starts with numPrograms programs, numParams parameters, 1 input, 2 outputs,
  // unique ID 'NoEf', version 1, no flags and no initial delay; 44.1 kHz, 1024 frames.
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;
  // Deletes the editor.
  virtual ~AudioEffect();

  // The host's opcodes as virtual calls. effClose runs close(), then deletes the effect.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 frames) { blockSize = frames; }

  // Audio thread. process adds to the outputs; the replacing forms overwrite them.
  virtual void process(float** inputs, float** outputs, VstInt32 frames);
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames) = 0;
  virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 frames);

  // Normalised 0..1 values.
  virtual void setParameter(VstInt32 index, float value);
  virtual float getParameter(VstInt32 index);
  // setParameter, then the host learns the value as automation (audioMasterAutomate).
  virtual void setParameterAutomated(VstInt32 index, float value);

  // Programs. setProgram is reached only for 0 <= program < numPrograms.
  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgram(VstInt32 program) { curProgram = program; }
  // name is the host's text, terminated, at most kVstMaxProgNameLen - 1 characters.
  virtual void setProgramName(char* name);
  // text receives at most kVstMaxProgNameLen bytes with the terminator.
  virtual void getProgramName(char* text);

  // Each text receives at most kVstMaxParamStrLen bytes with the terminator.
  virtual void getParameterLabel(VstInt32 index, char* text);
  virtual void getParameterDisplay(VstInt32 index, char* text);
  virtual void getParameterName(VstInt32 index, char* text);
  virtual float getVu() { return 0.0f; }

  // Chunks, used only with effFlagsProgramChunks: *data stays the effect's; 0 = none.
  virtual VstInt32 getChunk(void** data, bool isPreset);
  virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset);

  // --- The record ---
  AEffect* getAeffect() { return &cEffect; }
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  // Frames by which the output lags the input; a host reads it at resume (or after ioChanged).
  void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
  void canProcessReplacing(bool state = true) { SetFlag(effFlagsCanReplacing, state); }
  void canDoubleReplacing(bool state = true) { SetFlag(effFlagsCanDoubleReplacing, state); }
  void programsAreChunks(bool state = true) { SetFlag(effFlagsProgramChunks, state); }
  void hasVu(bool state = true) { SetFlag(effFlagsHasVu, state); }
  void hasClip(bool state = true) { SetFlag(effFlagsHasClip, state); }
  void canMono(bool state = true) { SetFlag(effFlagsCanMono, state); }
  void isSynth(bool state = true) { SetFlag(effFlagsIsSynth, state); }
  void noTail(bool state = true) { SetFlag(effFlagsNoSoundInStop, state); }

  // The editor is owned from here on; it sets or clears effFlagsHasEditor.
  void setEditor(AEffEditor* newEditor);
  AEffEditor* getEditor() const { return editor; }

  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }
  VstInt32 getNumPrograms() const { return cEffect.numPrograms; }
  VstInt32 getNumParams() const { return cEffect.numParams; }

  // --- Calls to the host (0 or false without a host callback) ---
  // The host's VST version; 0 means it is no VST 2 host.
  VstInt32 getMasterVersion();
  VstInt32 getCurrentUniqueId();
  void masterIdle();
  // Bracket one user gesture on a parameter (audioMasterBeginEdit / audioMasterEndEdit).
  bool beginEdit(VstInt32 index);
  bool endEdit(VstInt32 index);
  audioMasterCallback getAudioMaster() const { return audioMaster; }

 protected:
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);

  audioMasterCallback audioMaster;
  AEffEditor* editor = nullptr;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 1024;
  VstInt32 curProgram = 0;
  AEffect cEffect;

 private:
  void SetFlag(VstInt32 flag, bool state);
};

// Copies at most size - 1 characters of text and always terminates; nothing for size < 1.
void vst_strncpy(char* destination, const char* text, int size);
