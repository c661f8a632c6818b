// The server registration of a module's factory table: every class as an in-process server of
// the module, and every filter with setup data in the filter store. Written under
// HKEY_CLASSES_ROOT:
//   CLSID\{class}                  default value: the template's name (ANSI)
//   CLSID\{class}\InprocServer32   default value: the module's path; ThreadingModel "Both"
#pragma once

#include "platform/directshow/dshow_types.h"

// Registering: the classes of g_Templates as servers of the module g_hInst, then the filters.
// Unregistering: the filter store entries, then the classes with all their subkeys (keys that
// are not there are no error). The first failure is returned: HRESULT_FROM_WIN32 of a failed
// registry operation, E_FAIL when the module's path cannot be read.
STDAPI AMovieDllRegisterServer2(BOOL registering);
