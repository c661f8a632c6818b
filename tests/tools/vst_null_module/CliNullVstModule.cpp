// A VST 2 module whose entry makes no instance, as a module does when its effect cannot be
// opened: a host must say so and go no further.
#include "platform/vst/AEffect.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) { return nullptr; }
