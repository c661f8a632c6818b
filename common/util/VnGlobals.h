// Process-wide values that every subsystem reads.
#pragma once

#include "platform/win32/win32_types.h"

// The host kind each shell writes at start; it selects the editor's modifier conventions.
enum VnHostKind { kHostVst = 0, kHostDirectX = 5, kHostProTools = 6 };
extern int gHostKind;

// The module handle, kept at load.
extern HINSTANCE gModuleInstance;

// Back to the values of a freshly loaded module (tests only).
void ResetGlobalsForTests();
