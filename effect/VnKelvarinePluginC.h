// The product's plug-in object: the one object every deliverable reaches through gPlugin to
// learn the product and to create its effect and editor. Built by static initialisation over
// the product descriptor; read-only afterwards.
#pragma once

#include "common/VnPluginC.h"

class VnKelvarinePluginC : public VnPluginC {
 public:
  constexpr explicit VnKelvarinePluginC(const VnProductDesc* productDesc) : VnPluginC(productDesc) {}
  ~VnKelvarinePluginC() override;

  // A new product editor frame (CwKvGuiFrame), or null when memory runs out; the caller owns
  // it. Images it cannot load set gGuiLoadFailed.
  CwFrame* CreateEditor() override;
  // A new VnKV2C, or null when memory runs out.
  VnfxC* CreateEffect() override;
};

extern VnKelvarinePluginC gKelvarinePlugin;
