// The class factory of the base classes: one per class of the module's factory table, handed
// out by DllGetClassObject. It counts as a live object of the module, and LockServer keeps the
// module loaded without one; DllCanUnloadNow answers from both. DllEntryPoint is what the
// module's load and unload hooks call: it keeps the module handle (g_hInst) and runs each
// template's load or unload routine.
#pragma once

#include <atomic>

#include "platform/directshow/CFactoryTemplate.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

// The module's handle, kept by DllEntryPoint when the module loads.
extern HINSTANCE g_hInst;

class CClassFactory final : public IClassFactory, public CBaseObject {
 public:
  explicit CClassFactory(const CFactoryTemplate* classTemplate);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // An object of the template's class for iid. Aggregation only for IID_IUnknown (else
  // E_NOINTERFACE); the creator's failure, or E_OUTOFMEMORY when it made nothing.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

  // LockServer(TRUE) calls not yet matched by LockServer(FALSE), for the whole module.
  static bool IsLocked() { return locks_.load() > 0; }

 private:
  ~CClassFactory() override = default;

  const CFactoryTemplate* template_;
  std::atomic<LONG> refs_{0};
  static std::atomic<LONG> locks_;
};

// The class factory (IID_IUnknown or IID_IClassFactory) of a class in g_Templates that has a
// creator; CLASS_E_CLASSNOTAVAILABLE for any other class.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
// S_OK when no object of the module lives and no lock is held, else S_FALSE.
STDAPI DllCanUnloadNow();
// DLL_PROCESS_ATTACH: keeps the handle and calls every load routine with TRUE;
// DLL_PROCESS_DETACH: calls them with FALSE. Always TRUE.
extern "C" BOOL DllEntryPoint(HINSTANCE instance, DWORD reason, void* reserved);
