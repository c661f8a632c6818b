// The base of every COM object of the base classes: a reference count, a count of live
// objects for DllCanUnloadNow, and aggregation. An aggregated object hands QueryInterface,
// AddRef and Release of its interfaces to its outer object (GetOwner); the outer object reaches
// the inner one's own interfaces through the non-delegating IUnknown.
#pragma once

#include <atomic>

#include "platform/com/unknwn.h"

struct INonDelegatingUnknown {
  virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;

 protected:
  ~INonDelegatingUnknown() = default;
};

// Counts every live object, so a module knows when it may be unloaded.
class CBaseObject {
 public:
  explicit CBaseObject(const char* name);
  virtual ~CBaseObject();
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;

  static LONG ObjectsActive();
  const char* Name() const { return name_; }

 private:
  const char* name_;
  static std::atomic<LONG> objects_;
};

class CUnknown : public INonDelegatingUnknown, public CBaseObject {
 public:
  // outer null: the object is its own owner.
  CUnknown(const char* name, IUnknown* outer, HRESULT* hr = nullptr);
  ~CUnknown() override = default;

  // IID_IUnknown gives the non-delegating IUnknown; everything else E_NOINTERFACE.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  // Deletes the object when the count reaches 0.
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  // The IUnknown to which this object's interfaces delegate.
  IUnknown* GetOwner() const { return owner_; }
  // This object's own IUnknown (the non-delegating one), what an outer object holds.
  IUnknown* NonDelegatingUnknown() { return &inner_; }

 protected:
  std::atomic<LONG> m_cRef{0};

 private:
  // The non-delegating face as a true IUnknown, so callers never cast between unrelated types.
  struct Inner final : IUnknown {
    CUnknown* self;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      return self->NonDelegatingQueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return self->NonDelegatingAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return self->NonDelegatingRelease(); }
  } inner_;
  IUnknown* owner_;
};

// Hands out one interface with a reference.
HRESULT GetInterface(IUnknown* unknown, void** object);

// The IUnknown of an object's interfaces: everything goes to the owner.
#define DECLARE_IUNKNOWN                                                              \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {     \
    return GetOwner()->QueryInterface(iid, object);                                   \
  }                                                                                   \
  ULONG STDMETHODCALLTYPE AddRef() override { return GetOwner()->AddRef(); }          \
  ULONG STDMETHODCALLTYPE Release() override { return GetOwner()->Release(); }
