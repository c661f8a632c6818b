// The plug-in object: one static instance per module (the product's subclass), reached
// through gPlugin. It wraps the product descriptor, knows whether the module is the mono
// variant and creates the editor frame and the effect. Read-only after start, except
// SelectVariantFromFileName, which the VST module calls once at attach.
#pragma once

#include "common/VnProductDesc.h"

class CwFrame;
class VnfxC;
class VnFxHostC;

class VnPluginC {
 public:
  constexpr explicit VnPluginC(const VnProductDesc* productDesc) : mono(0), desc(productDesc) {}
  VnPluginC(const VnPluginC&) = delete;
  VnPluginC& operator=(const VnPluginC&) = delete;

  // Virtual operations, in slot order.
  virtual ~VnPluginC();
  // The root editor frame or null; the caller owns it.
  virtual CwFrame* CreateEditor() = 0;
  // The effect or null; the effect host adapter owns it.
  virtual VnfxC* CreateEffect() = 0;
  // The effect module's path next to this module, in one static buffer that every call
  // overwrites; call it only from the thread that reports an open failure.
  virtual const char* GetEffectModulePath();
  virtual int GetUniqueId();
  virtual const char* GetWindowClassName();
  virtual int GetEffectModuleNumber();
  // Called by the DirectX shell before it applies stored values; does nothing here.
  virtual void OnLoadState(VnFxHostC* host, int count, const float* values);
  virtual int GetIoModeMask();
  virtual float GetDescFloat();

  // Sets mono when this module's file name (without folder and extension) contains "Mono",
  // "MONO" or "mono".
  void SelectVariantFromFileName();

  int mono;
  const VnProductDesc* desc;
};

// The module's plug-in object, defined by the product.
extern VnPluginC* const gPlugin;
