// The DirectX module Kelvarine5Dx: its load and unload hooks (the attach and detach of the
// module). The entries a host calls come from the base classes (DllGetClassObject,
// DllCanUnloadNow) and the shell (DllRegisterServer, DllUnregisterServer).
#include "platform/win32/win32_system.h"
#include "shells/directx/DxModule.h"
#include "shells/directx/DxRegistration.h"

namespace {

__attribute__((constructor)) void ModuleLoaded() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&DllRegisterServer), &self);
  DxModuleAttach(self, nullptr);
}

__attribute__((destructor)) void ModuleUnloaded() { DxModuleDetach(); }

}  // namespace
