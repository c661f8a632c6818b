/*
 * Implements the output pin, whose types depend on the input pin: with the input unconnected it
 * offers no types, refuses every check and sets none. It offers the upstream pin's enumeration and
 * accepts a type only if CheckFormatPair pairs it with the input's current type. Seeking
 * interfaces come from a CPosPassThru built on first request over the input pin and released with
 * the pin.
 */
#include "shells/directx/CFilterOutputPin.h"

#include <new>

#include "shells/directx/CFilter.h"
#include "shells/directx/CFilterInputPin.h"

CFilterOutputPin::CFilterOutputPin(CFilter* filter, HRESULT* hr)
    : CBaseOutputPin("CFilterOutputPin", filter, filter->FilterLock(), hr, u"Output"), dxFilter_(filter) {}

CFilterOutputPin::~CFilterOutputPin() {
  // Drops the reference taken when the pass-through was created.
  if (position_) position_->NonDelegatingRelease();
}

HRESULT CFilterOutputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IMediaPosition || iid == IID_IMediaSeeking) {
    CAutoLock lock(lock_);
    if (!position_) {
      HRESULT hr = S_OK;
      // Built with the pin's owner as outer object and the input pin, so position and seeking
      // calls travel upstream.
      position_ = new (std::nothrow) CPosPassThru("CPosPassThru", GetOwner(), &hr, dxFilter_->InputPin());
      if (!position_) {
        *object = nullptr;
        return E_OUTOFMEMORY;
      }
      // The pin's own reference; the caller gets another from the query below.
      position_->NonDelegatingAddRef();
    }
    return position_->NonDelegatingQueryInterface(iid, object);
  }
  return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
}

HRESULT CFilterOutputPin::CheckMediaType(const CMediaType* type) {
  CAutoLock lock(lock_);
  // Same guard against nested checks as on the input pin.
  if (checking_) return S_OK;
  checking_ = true;
  HRESULT hr = dxFilter_->CheckPinFormat(1, type);
  if (SUCCEEDED(hr)) {
    CFilterInputPin* input = dxFilter_->InputPin();
    // An output type can only be judged against a connected input.
    if (!input->IsConnected()) {
      hr = VFW_E_NOT_CONNECTED;
    } else if (FAILED(dxFilter_->CheckFormatPair(&input->CurrentMediaType(), type))) {
      hr = VFW_E_TYPE_NOT_ACCEPTED;
    } else {
      hr = S_OK;
    }
  }
  checking_ = false;
  return hr;
}

HRESULT CFilterOutputPin::GetMediaType(int position, CMediaType* type) {
  // Reports an empty list until the input is connected.
  if (!dxFilter_->InputPin()->IsConnected()) return VFW_S_NO_MORE_ITEMS;
  return dxFilter_->GetOutputFormat(position, type);
}

HRESULT CFilterOutputPin::SetMediaType(const CMediaType* type) {
  CAutoLock lock(lock_);
  if (!dxFilter_->InputPin()->IsConnected()) return VFW_E_NOT_CONNECTED;
  HRESULT hr = CBasePin::SetMediaType(type);
  if (FAILED(hr)) return hr;
  return dxFilter_->SetPinFormat(1, type);
}

HRESULT CFilterOutputPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  CAutoLock lock(lock_);
  CFilterInputPin* input = dxFilter_->InputPin();
  if (!input->IsConnected()) {
    *types = nullptr;
    return VFW_E_NOT_CONNECTED;
  }
  // The upstream pin's enumerator is returned as this pin's.
  return input->GetConnected()->EnumMediaTypes(types);
}

HRESULT CFilterOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (!allocator || !request) return E_POINTER;
  CFilterInputPin* input = dxFilter_->InputPin();
  // The request starts from the input allocator's properties, so output buffers are sized like
  // input ones.
  if (input->IsConnected() && input->Allocator()) input->Allocator()->GetProperties(request);
  // At least one buffer of one frame, so an end of stream always finds a sample to carry it.
  if (request->cBuffers < 1) request->cBuffers = 1;
  const LONG align = dxFilter_->GetOutputFormat()->nBlockAlign;
  // E.g. stereo float has 8-byte frames: a request of 0 bytes becomes 8; with no block size yet it
  // becomes 1.
  if (request->cbBuffer < align) request->cbBuffer = align > 0 ? align : 1;
  if (request->cbAlign < 1) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  // The allocator may grant other sizes; the caller sees what was actually set.
  if (SUCCEEDED(hr)) *request = actual;
  return hr;
}
