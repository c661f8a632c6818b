// Registry helpers of the base classes' registration (not part of the API face).
#pragma once

#include <string>

#include "platform/com/com.h"
#include "platform/win32/win32_registry.h"

namespace dshow_setup {

// "{XXXXXXXX-...}" as StringFromGUID2 writes it.
std::string ClassText(REFCLSID clsid);
// The name in the ANSI code page; empty for a null name.
std::string AnsiName(const WCHAR* name);
// A terminated REG_SZ (a null name is the default value).
LSTATUS SetText(HKEY key, const char* name, const std::string& text);
// Deletes parent\name with everything below it; a key that does not exist is no error.
LSTATUS DeleteTree(HKEY parent, const std::string& name);
inline HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

}  // namespace dshow_setup
