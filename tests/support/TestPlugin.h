// The plug-in object of test programs that do not link the product's own: the same product
// descriptor, creating neither editor nor effect. gPlugin points at it unless the product's
// plug-in object is linked in, which then takes its place.
#pragma once

#include "common/VnPluginC.h"

class TestPluginC : public VnPluginC {
 public:
  using VnPluginC::VnPluginC;
  CwFrame* CreateEditor() override { return nullptr; }
  VnfxC* CreateEffect() override { return nullptr; }
};
