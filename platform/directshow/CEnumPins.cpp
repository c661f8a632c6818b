/*
 * Walks a filter's pins by index through GetPinCount and GetPin, holding a reference on the filter
 * through its IBaseFilter face for the enumerator's life. position_ is shared by Next, Skip, Reset
 * and Clone, and a clone copies it.
 */
#include "platform/directshow/CEnumPins.h"

#include <new>

#include "platform/directshow/CBaseFilter.h"

CEnumPins* CEnumPins::Create(CBaseFilter* filter, int position) { return new (std::nothrow) CEnumPins(filter, position); }

CEnumPins::CEnumPins(CBaseFilter* filter, int position) : filter_(filter), position_(position) {
  static_cast<IBaseFilter*>(filter_)->AddRef();
}
CEnumPins::~CEnumPins() { static_cast<IBaseFilter*>(filter_)->Release(); }

HRESULT CEnumPins::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IEnumPins) {
    *object = static_cast<IEnumPins*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CEnumPins::AddRef() { return ++refs_; }

ULONG CEnumPins::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
  if (!pins) return E_POINTER;
  if (!fetched && count != 1) return E_INVALIDARG;
  ULONG got = 0;
  // A null pin still uses up its index; each returned pin carries a reference for the caller. E.g.
  // 3 pins, position 1 and count 5 yield 2 pins and S_FALSE.
  while (got < count && position_ < filter_->GetPinCount()) {
    CBasePin* pin = filter_->GetPin(position_++);
    if (!pin) continue;
    pins[got] = static_cast<IPin*>(pin);
    pins[got]->AddRef();
    ++got;
  }
  if (fetched) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT CEnumPins::Skip(ULONG count) {
  // The position is moved even past the end; e.g. 2 pins at position 1, then Skip(2), leaves
  // position 3 and returns S_FALSE.
  position_ += static_cast<int>(count);
  return position_ <= filter_->GetPinCount() ? S_OK : S_FALSE;
}

HRESULT CEnumPins::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT CEnumPins::Clone(IEnumPins** copy) {
  if (!copy) return E_POINTER;
  *copy = Create(filter_, position_);
  return *copy ? S_OK : E_OUTOFMEMORY;
}
