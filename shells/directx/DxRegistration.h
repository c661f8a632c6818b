// The DirectX module's registration entries. Besides the base classes' server registration
// (the classes of g_Templates and the filter store), the filter is listed for the host maker's
// hosts under HKEY_CLASSES_ROOT\CakewalkPlugIns\{filter class}, with three texts:
// "Description" (the template's name in the ANSI code page), "HelpFilePath" and
// "HelpFileTopic" (both empty), each a terminated REG_SZ. The property page gets no such key.
#pragma once

#include "platform/com/com.h"
#include "platform/win32/win32_registry.h"

// S_OK, or the first failure: the base classes' registration error, the filter's own
// IAMovieSetup registration error, HRESULT_FROM_WIN32 of a failed registry write, or E_FAIL
// when a text cannot be converted.
STDAPI DllRegisterServer();
// The base classes' unregistration (its failure is returned at once), then each class's key
// under CakewalkPlugIns with whatever a host added below it. A module that was never
// registered unregisters with S_OK.
STDAPI DllUnregisterServer();

// Deletes parent\subKey with all its subkeys: ERROR_SUCCESS, or the first error (a missing key
// gives ERROR_FILE_NOT_FOUND).
LONG DeleteRegistryTree(HKEY parent, const char* subKey);
