// What the Pro Tools module Kelvarine5 carries besides its code: the control-surface page table
// that Pro Tools reads from the module file, and the dialogs (added to the window system's
// resources of the module when it loads). When the module is unloaded it gives back the
// analyser's FFT tables.
#include "effect/dsp/VnFft.h"
#include "platform/protools/PtModuleResource.h"
#include "platform/protools/entry/PtModuleEntry.h"
#include "platform/win32/win32.h"
#include "resources/KvDialogResources.h"

// The build writes the table (kv_make_page_table) and names its file in KV_PAGE_TABLE_FILE.
PT_MODULE_RESOURCE_FILE("DXMLPAGETABLE", "IDR_DXMLPAGETABLE", "1033", KV_PAGE_TABLE_FILE);

namespace {

// The dialog descriptions stay registered after an unload, as the window system's own data is
// gone by the time a module is unloaded at exit; only the module's handle reaches them.
__attribute__((constructor)) void ModuleLoaded() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&WinPlugInOpen), &self);
  KvRegisterDialogResources(self);
}

// Only what the module owns is touched here: when the host never unloads the module this runs
// at the process's exit, after the window system's own state is gone. Tables that instances
// the host never deleted still hold stay.
__attribute__((destructor)) void ModuleUnloaded() { FftFreeUnusedTwiddles(); }

}  // namespace
