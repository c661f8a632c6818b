// The Pro Tools shell's start-up when the host opens the module, which the library's entry
// (platform/protools/entry) calls with the module's handle: the shell's window classes and the
// dialogs name the module by it.
#include "common/util/VnGlobals.h"
#include "platform/protools/entry/PtModuleEntry.h"

void OpenTemplateModule(HINSTANCE module) { gModuleInstance = module; }
