// In-process servers: the class objects of modules that the registry names. A class is found
// under HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32, whose default value is the module's
// path; the module is loaded once (by path) and asked for the class object through its
// DllGetClassObject. Loaded modules stay until CoFreeUnusedLibraries finds that their
// DllCanUnloadNow allows it. Any thread may call these.
#pragma once

#include "platform/com/unknwn.h"

#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9)

// The two entries of an in-process server that COM calls.
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID clsid, REFIID iid, void** object);
typedef HRESULT (*LPFNCANUNLOADNOW)();

// Only CLSCTX_INPROC_SERVER is served. REGDB_E_CLASSNOTREG when the registry names no module
// for the class, CO_E_DLLNOTFOUND when the module cannot be loaded, CO_E_ERRORINDLL when it
// has no DllGetClassObject; otherwise the module's answer.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
// The class object's IClassFactory::CreateInstance.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Unloads every loaded module whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();
