/*
 * Walks a pin's own proposals by asking GetMediaType at position_, which Next advances, Skip moves
 * and Reset sets back to 0. The enumerator holds a reference on the pin, and so on its filter, for
 * its whole life. Clone starts a new enumerator at the same position.
 */
#include "platform/directshow/CEnumMediaTypes.h"

#include <new>

#include "platform/directshow/CBasePin.h"

CEnumMediaTypes* CEnumMediaTypes::Create(CBasePin* pin, int position) {
  return new (std::nothrow) CEnumMediaTypes(pin, position);
}

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, int position) : pin_(pin), position_(position) { pin_->AddRef(); }
CEnumMediaTypes::~CEnumMediaTypes() { pin_->Release(); }

HRESULT CEnumMediaTypes::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IEnumMediaTypes) {
    *object = static_cast<IEnumMediaTypes*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CEnumMediaTypes::AddRef() { return ++refs_; }

ULONG CEnumMediaTypes::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
  if (!types) return E_POINTER;
  // A null fetched is allowed only when asking for exactly one type.
  if (!fetched && count != 1) return E_INVALIDARG;
  ULONG got = 0;
  while (got < count) {
    CMediaType type;
    HRESULT hr = pin_->GetMediaType(position_, &type);
    // Stops at the first result other than S_OK; e.g. count 3 with two types left fills two, sets
    // fetched to 2 and returns S_FALSE.
    if (hr != S_OK) break;
    ++position_;
    // Each returned type is a fresh copy that the caller must delete.
    AM_MEDIA_TYPE* copy = CreateMediaType(&type);
    if (!copy) break;
    types[got++] = copy;
  }
  if (fetched) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT CEnumMediaTypes::Skip(ULONG count) {
  // The position is not checked against the number of types; a later Next just finds nothing
  // there.
  position_ += static_cast<int>(count);
  return S_OK;
}

HRESULT CEnumMediaTypes::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT CEnumMediaTypes::Clone(IEnumMediaTypes** copy) {
  if (!copy) return E_POINTER;
  *copy = Create(pin_, position_);
  return *copy ? S_OK : E_OUTOFMEMORY;
}
