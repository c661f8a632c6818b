// A VST module for the tests: the VST shell exactly as in the product's module, on a plug-in
// object whose editor is the probe editor, so the editor can be driven as a host drives it
// (loaded with dlopen, entered through VSTPluginMain, unloaded again). Besides the entry it
// exports what the views logged.
#include <string>

#include "common/util/VnGlobals.h"
#include "platform/win32/win32_system.h"
#include "shells/vst/VstModule.h"
#include "tests/shells/vst/VstProbeEditor.h"

namespace {

// Both exist before the load hook runs.
constinit CallLog gLog;
constinit VstProbeEditorPlugin gProbePlugin{&gLog};
std::string gLogText;

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
  return VstCreateInstance(host, &gProbePlugin);
}

// Every line the probe views logged since the last clear, each ending with a newline.
extern "C" __attribute__((visibility("default"))) const char* VstProbeLog() {
  gLogText.clear();
  for (const std::string& line : gLog.calls) gLogText += line + "\n";
  return gLogText.c_str();
}

extern "C" __attribute__((visibility("default"))) void VstProbeClearLog() { gLog.Clear(); }

namespace {

__attribute__((constructor)) void ModuleLoaded() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&VSTPluginMain), &self);
  gModuleInstance = self;
  VstModuleAttach(&gProbePlugin);
}

__attribute__((destructor)) void ModuleUnloaded() { VstModuleDetach(); }

}  // namespace
