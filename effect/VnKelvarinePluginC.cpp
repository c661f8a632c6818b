#include "effect/VnKelvarinePluginC.h"

#include <new>

#include "editor/CwKvGuiFrame.h"
#include "effect/KelvarineDesc.h"
#include "effect/VnKV2C.h"

VnKelvarinePluginC::~VnKelvarinePluginC() = default;

CwFrame* VnKelvarinePluginC::CreateEditor() {
  // The frame's children are allocated by its constructor, so nothrow new is not enough.
  try {
    return new CwKvGuiFrame();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

VnfxC* VnKelvarinePluginC::CreateEffect() {
  // The effect's parameter array is allocated by its constructor, so nothrow new is not enough.
  try {
    return new VnKV2C();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Constant-initialised, so it exists before any other module's static initialiser can ask.
constinit VnKelvarinePluginC gKelvarinePlugin{&gKelvarineDesc};
VnPluginC* const gPlugin = &gKelvarinePlugin;
