/*
 * Serves the module's COM entry points from the template table g_Templates. DllGetClassObject
 * makes a new factory for a matching template that has a creator and hands it out with one
 * reference. The factory's CreateInstance calls the template's creator and queries the new object
 * for the asked interface. locks_ is shared by every factory and is read by DllCanUnloadNow
 * together with CBaseObject's count of live objects.
 */
#include "platform/directshow/CClassFactory.h"

#include <new>

HINSTANCE g_hInst = nullptr;
std::atomic<LONG> CClassFactory::locks_{0};

CClassFactory::CClassFactory(const CFactoryTemplate* classTemplate)
    : CBaseObject("CClassFactory"), template_(classTemplate) {}

HRESULT CClassFactory::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CClassFactory::AddRef() { return static_cast<ULONG>(++refs_); }

// refs_ starts at 0, so the AddRef in DllGetClassObject makes it 1, and the matching Release
// deletes the factory.
ULONG CClassFactory::Release() {
  const LONG left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // An aggregated object is only ever handed to its outer object as its own IUnknown.
  if (outer && iid != IID_IUnknown) return E_NOINTERFACE;
  HRESULT hr = S_OK;
  CUnknown* made = template_->CreateInstance(outer, &hr);
  // A creator that returns null while reporting success becomes E_OUTOFMEMORY.
  if (!made) return FAILED(hr) ? hr : E_OUTOFMEMORY;
  if (FAILED(hr)) {
    delete made;
    return hr;
  }
  // The query's reference keeps it; when the query fails, the release deletes it.
  made->NonDelegatingAddRef();
  hr = made->NonDelegatingQueryInterface(iid, object);
  made->NonDelegatingRelease();
  return hr;
}

HRESULT CClassFactory::LockServer(BOOL lock) {
  if (lock) {
    ++locks_;
  } else if (locks_.load() > 0) {
    --locks_;
  }
  return S_OK;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
  for (int i = 0; i < g_cTemplates; ++i) {
    const CFactoryTemplate& t = g_Templates[i];
    if (!t.IsClassID(clsid) || !t.m_lpfnNew) continue;
    auto* factory = new (std::nothrow) CClassFactory(&t);
    if (!factory) return E_OUTOFMEMORY;
    factory->AddRef();
    *object = static_cast<IClassFactory*>(factory);
    return S_OK;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return CClassFactory::IsLocked() || CBaseObject::ObjectsActive() > 0 ? S_FALSE : S_OK; }

extern "C" BOOL DllEntryPoint(HINSTANCE instance, DWORD reason, void*) {
  // g_hInst is set before the template load routines run, so they can use it.
  if (reason == DLL_PROCESS_ATTACH) g_hInst = instance;
  if (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH) {
    for (int i = 0; i < g_cTemplates; ++i) {
      const CFactoryTemplate& t = g_Templates[i];
      if (t.m_lpfnInit) t.m_lpfnInit(reason == DLL_PROCESS_ATTACH ? TRUE : FALSE, t.m_ClsID);
    }
  }
  return TRUE;
}
