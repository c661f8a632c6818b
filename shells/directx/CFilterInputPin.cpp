/*
 * Implements the input pin by handing type checks and format storage to the filter's
 * CheckPinFormat, CheckFormatPair and SetPinFormat, and samples and end of stream to the filter's
 * locked paths. While the output pin is connected, a new input type must pair with the output's
 * type or be one the output can follow. Flush and segment calls go to the output pin first, when
 * it is connected, and then to the base class.
 */
#include "shells/directx/CFilterInputPin.h"

#include "shells/directx/CFilter.h"
#include "shells/directx/CFilterOutputPin.h"

CFilterInputPin::CFilterInputPin(CFilter* filter, HRESULT* hr)
    : CBaseInputPin("CFilterInputPin", filter, filter->FilterLock(), hr, u"Input"), dxFilter_(filter) {}

HRESULT CFilterInputPin::CheckMediaType(const CMediaType* type) {
  CAutoLock lock(lock_);
  // A check that starts while another is running is answered S_OK, so the nested call does not
  // recurse into the filter's checks.
  if (checking_) return S_OK;
  checking_ = true;
  HRESULT hr = dxFilter_->CheckPinFormat(0, type);
  CFilterOutputPin* output = dxFilter_->OutputPin();
  // Only matters while the output is connected and its current type does not pair with the
  // proposed input type.
  if (SUCCEEDED(hr) && output->IsConnected() && FAILED(dxFilter_->CheckFormatPair(type, &output->CurrentMediaType()))) {
    // A new input format is still taken when the output can follow it: CompleteConnect then
    // has the graph reconnect the output.
    const bool followable = SUCCEEDED(dxFilter_->CheckFormatPair(type, type)) && output->GetConnected()->QueryAccept(type) == S_OK;
    if (!followable) hr = VFW_E_TYPE_NOT_ACCEPTED;
  }
  checking_ = false;
  return hr;
}

HRESULT CFilterInputPin::SetMediaType(const CMediaType* type) {
  // The base class stores the type first; the filter records the format only after that succeeds.
  HRESULT hr = CBasePin::SetMediaType(type);
  if (FAILED(hr)) return hr;
  return dxFilter_->SetPinFormat(0, type);
}

HRESULT CFilterInputPin::CompleteConnect(IPin* receivePin) {
  HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
  if (FAILED(hr)) return hr;
  CFilterOutputPin* output = dxFilter_->OutputPin();
  // If the output's type no longer pairs with the new input type mt_, the output is reconnected
  // with that same type.
  if (output->IsConnected() && FAILED(dxFilter_->CheckFormatPair(&mt_, &output->CurrentMediaType()))) {
    return dxFilter_->ReconnectPin(output, &mt_);
  }
  return S_OK;
}

HRESULT CFilterInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
  HRESULT hr = CBaseInputPin::NotifyAllocator(allocator, readOnly);
  if (FAILED(hr)) return hr;
  CAutoLock lock(lock_);
  ALLOCATOR_PROPERTIES props{};
  const int align = dxFilter_->GetInputFormat()->nBlockAlign;
  // Frames per buffer are cbBuffer / nBlockAlign, e.g. a 4096-byte buffer of 16-bit stereo (4-byte
  // frames) gives 1024. With no block size or no properties nothing is sized, and a failed
  // allocation is not reported here.
  if (align > 0 && SUCCEEDED(allocator->GetProperties(&props)) && props.cbBuffer > 0) {
    dxFilter_->EnsureScratchBuffers(props.cbBuffer / align);
  }
  return S_OK;
}

HRESULT CFilterInputPin::Receive(IMediaSample* sample) {
  // A null sample is refused before the lock is taken.
  if (!sample) return E_POINTER;
  CAutoLock lock(lock_);
  return dxFilter_->ReceiveSample(sample);
}

HRESULT CFilterInputPin::EndOfStream() {
  CAutoLock lock(lock_);
  return dxFilter_->EndOfStreamLocked();
}

HRESULT CFilterInputPin::BeginFlush() {
  CAutoLock lock(lock_);
  CFilterOutputPin* output = dxFilter_->OutputPin();
  if (output->IsConnected()) {
    // Downstream is flushed before this pin enters its own flush.
    HRESULT hr = output->DeliverBeginFlush();
    if (FAILED(hr)) return hr;
  }
  return CBaseInputPin::BeginFlush();
}

HRESULT CFilterInputPin::EndFlush() {
  CAutoLock lock(lock_);
  CFilterOutputPin* output = dxFilter_->OutputPin();
  if (output->IsConnected()) {
    HRESULT hr = output->DeliverEndFlush();
    if (FAILED(hr)) return hr;
  }
  return CBaseInputPin::EndFlush();
}

HRESULT CFilterInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  CAutoLock lock(lock_);
  CFilterOutputPin* output = dxFilter_->OutputPin();
  if (output->IsConnected()) {
    HRESULT hr = output->DeliverNewSegment(start, stop, rate);
    if (FAILED(hr)) return hr;
  }
  return CBasePin::NewSegment(start, stop, rate);
}
