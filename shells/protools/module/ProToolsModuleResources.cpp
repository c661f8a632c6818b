// What the Pro Tools module Kelvarine5 carries besides its code: the control-surface page table
// that Pro Tools reads from the module file, and the dialogs (added to the window system's
// resources of the module while it is loaded).
#include "platform/protools/PtModuleResource.h"
#include "platform/protools/entry/PtModuleEntry.h"
#include "platform/win32/win32.h"
#include "resources/KvDialogResources.h"

// The build writes the table (kv_make_page_table) and names its file in KV_PAGE_TABLE_FILE.
PT_MODULE_RESOURCE_FILE("DXMLPAGETABLE", "IDR_DXMLPAGETABLE", "1033", KV_PAGE_TABLE_FILE);

namespace {

HINSTANCE ThisModule() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&WinPlugInOpen), &self);
  return self;
}

__attribute__((constructor)) void ModuleLoaded() { KvRegisterDialogResources(ThisModule()); }

// The dialog descriptions live in the module, so they leave the window system with it.
__attribute__((destructor)) void ModuleUnloaded() {
  const HINSTANCE self = ThisModule();
  KvRemoveDialogResource(self, IDD_SAVE_PRESET_AS);
  KvRemoveDialogResource(self, IDD_ABOUTBOX);
}

}  // namespace
