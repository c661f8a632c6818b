/*
 * Keeps the live-object count, wires the inner IUnknown to this object and counts references. The
 * count starts at 0, so the creator takes the first reference.
 */
#include "platform/directshow/CUnknown.h"

std::atomic<LONG> CBaseObject::objects_{0};

CBaseObject::CBaseObject(const char* name) : name_(name) { ++objects_; }
CBaseObject::~CBaseObject() { --objects_; }
LONG CBaseObject::ObjectsActive() { return objects_.load(); }

CUnknown::CUnknown(const char* name, IUnknown* outer, HRESULT*) : CBaseObject(name) {
  inner_.self = this;
  // Without an outer object, the delegating methods reach this object's own inner IUnknown.
  owner_ = outer ? outer : &inner_;
}

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown) return GetInterface(&inner_, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CUnknown::NonDelegatingRelease() {
  const LONG left = --m_cRef;
  if (left == 0) {
    // A destructor that takes and drops a reference must not delete the object twice.
    m_cRef = 1;
    delete this;
    return 0;
  }
  return static_cast<ULONG>(left);
}

HRESULT GetInterface(IUnknown* unknown, void** object) {
  if (!object) return E_POINTER;
  *object = unknown;
  // The reference goes through the handed-out interface, so a delegating interface raises the
  // owner's count.
  unknown->AddRef();
  return S_OK;
}
