// The entry of the VST module Kelvarine_5 and of its renamed copies: what a host looks up by
// name, and the module's load and unload hooks (the attach and detach of the module).
#include "common/VnPluginC.h"
#include "common/util/VnGlobals.h"
#include "platform/win32/win32_system.h"
#include "shells/vst/VstModule.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
  return VstCreateInstance(host, gPlugin);
}

// Hosts older than VST 2.4 look the entry up as "main"; C++ does not let a function be named
// that, so the symbol gets the name at assembly level.
extern "C" __attribute__((visibility("default"))) AEffect* VstMainForOlderHosts(audioMasterCallback host) __asm__(
    "main");
AEffect* VstMainForOlderHosts(audioMasterCallback host) { return VSTPluginMain(host); }

namespace {

__attribute__((constructor)) void ModuleLoaded() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&VSTPluginMain), &self);
  gModuleInstance = self;
  VstModuleAttach(gPlugin);
}

__attribute__((destructor)) void ModuleUnloaded() { VstModuleDetach(); }

}  // namespace
