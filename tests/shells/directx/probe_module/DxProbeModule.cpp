// A DirectX module for the tests: the shell exactly as in the product's module, on a plug-in
// object whose editor is the probe editor, so the property page can be driven as a host drives
// it (registered, created through COM, activated, unloaded again). Besides the server entries
// it exports what the views logged.
#include <string>

#include "platform/win32/win32_system.h"
#include "shells/directx/DxModule.h"
#include "shells/directx/DxRegistration.h"
#include "tests/shells/vst/VstProbeEditor.h"

namespace {

// Both exist before the load hook runs.
constinit CallLog gLog;
constinit VstProbeEditorPlugin gProbePlugin{&gLog};
std::string gLogText;

}  // namespace

// Every line the probe views logged since the last clear, each ending with a newline.
extern "C" __attribute__((visibility("default"))) const char* DxProbeLog() {
  gLogText.clear();
  for (const std::string& line : gLog.calls) gLogText += line + "\n";
  return gLogText.c_str();
}

extern "C" __attribute__((visibility("default"))) void DxProbeClearLog() { gLog.Clear(); }

namespace {

__attribute__((constructor)) void ModuleLoaded() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&DllRegisterServer), &self);
  DxModuleAttach(self, &gProbePlugin);
}

__attribute__((destructor)) void ModuleUnloaded() { DxModuleDetach(); }

}  // namespace
