// The editor side of a VST 2 effect: the host asks for its size, opens it inside a window of
// its own, gives it idle time, forwards keys and closes it. An effect owns at most one editor
// (AudioEffect::setEditor) and deletes it with itself. User-interface thread only.
#pragma once

#include "platform/vst/AEffect.h"

class AudioEffect;

// A key the host forwards to the editor (effEditKeyDown / effEditKeyUp): the character, the
// host's virtual key code and its modifier bits.
struct VstKeyCode {
  VstInt32 character;
  unsigned char virt;
  unsigned char modifier;
};

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // Virtual operations, in slot order.
  virtual ~AEffEditor() = default;
  virtual AudioEffect* getEffect() { return effect; }
  // Points *rect at the editor's rectangle; false when it has none.
  virtual bool getRect(ERect** rect) {
    if (rect) *rect = nullptr;
    return false;
  }
  // ptr is the host's parent window. Stores it; an editor that shows something answers true.
  virtual bool open(void* ptr) {
    systemWindow = ptr;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual bool isOpen() { return systemWindow != nullptr; }
  virtual void idle() {}
  // True when the editor used the key.
  virtual bool onKeyDown(VstKeyCode& keyCode) {
    (void)keyCode;
    return false;
  }
  virtual bool onKeyUp(VstKeyCode& keyCode) {
    (void)keyCode;
    return false;
  }
  virtual bool onWheel(float distance) {
    (void)distance;
    return false;
  }
  virtual bool setKnobMode(VstInt32 mode) {
    (void)mode;
    return false;
  }

 protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};
