/*
 * Implements the host's audio source: an output pin that offers a fixed list of types, sizes its
 * buffers in frames of the connected format, and always uses its own allocator, which for a
 * zero-fill source makes ZeroFillSample objects carrying the IZeroFill mark. Push copies the
 * caller's bytes into a delivery buffer, sets times, flags and the mark from PushOptions, and
 * delivers downstream; the Deliver calls forward stream events through the same pin. Replacing the
 * type list takes the filter lock.
 */
#include <cstring>
#include <new>

#include "platform/dxplugin/mini_graph_host.h"

namespace dxhost {

ZeroFillSample::ZeroFillSample(CBaseAllocator* allocator, HRESULT* hr, BYTE* buffer, LONG length)
    : CMediaSample("ZeroFillSample", allocator, hr, buffer, length) {}

// IZeroFill is answered here, counted on the sample's own reference count; every other interface
// goes to the base sample.
HRESULT ZeroFillSample::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IZeroFill) {
    *object = static_cast<IZeroFill*>(this);
    AddRef();
    return S_OK;
  }
  return CMediaSample::QueryInterface(iid, object);
}

HRESULT ZeroFillSample::GetZeroFill(BOOL* on) {
  if (!on) return E_POINTER;
  *on = zeroFill_ ? TRUE : FALSE;
  return S_OK;
}

// Any nonzero BOOL counts as set.
HRESULT ZeroFillSample::SetZeroFill(BOOL on) {
  zeroFill_ = on != FALSE;
  return S_OK;
}

// The mark is cleared along with the base properties, so a reset sample starts unmarked.
void ZeroFillSample::ResetProperties() {
  CMediaSample::ResetProperties();
  zeroFill_ = false;
}

CMediaSample* ZeroFillAllocator::NewSample(BYTE* buffer, LONG length, HRESULT* hr) {
  // Allocation failure yields null rather than throwing.
  return new (std::nothrow) ZeroFillSample(this, hr, buffer, length);
}

class SourceFilter::OutPin : public CBaseOutputPin {
 public:
  OutPin(SourceFilter* filter, HRESULT* hr) : CBaseOutputPin("source pin", filter, &filter->lock_, hr, u"Out"), source_(filter) {}

  HRESULT CheckMediaType(const CMediaType* type) override {
    // Only exact equality with an offered type is accepted, format block included.
    for (const CMediaType& offered : source_->types_)
      if (offered == *type) return S_OK;
    return VFW_E_TYPE_NOT_ACCEPTED;
  }

  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    // Positions past the list end report no more items, so an empty list offers nothing.
    if (position >= static_cast<int>(source_->types_.size())) return VFW_S_NO_MORE_ITEMS;
    return type->Set(source_->types_[static_cast<size_t>(position)]);
  }

  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt_.Format());
    // Falls back to 4 bytes per frame when the format block is missing or shorter than
    // WAVEFORMATEX, and a zero alignment becomes 1 below. With the default 4096 frames of 16-bit
    // stereo, each buffer is 4096 * 4 = 16384 bytes.
    const LONG blockAlign = wfx && mt_.FormatLength() >= sizeof(WAVEFORMATEX) ? wfx->nBlockAlign : 4;
    ALLOCATOR_PROPERTIES wanted = *request;
    // At least four buffers, or more when the request asked for more.
    if (wanted.cBuffers < 4) wanted.cBuffers = 4;
    wanted.cbBuffer = source_->bufferFrames_ * (blockAlign > 0 ? blockAlign : 1);
    wanted.cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(&wanted, &actual);
    // The request is updated only on success, and then with what the allocator actually agreed to.
    if (SUCCEEDED(hr)) *request = actual;
    return hr;
  }

  // The source's own allocator always, so its samples are the host's (with the zero-fill
  // interface when asked).
  HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override {
    if (!pin) return E_POINTER;
    *allocator = nullptr;
    // The downstream pin is never asked for its own allocator; NotifyAllocator then tells it the
    // buffers are not read-only.
    HRESULT hr = InitAllocator(allocator);
    if (FAILED(hr)) return hr;
    ALLOCATOR_PROPERTIES request{};
    hr = DecideBufferSize(*allocator, &request);
    if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(*allocator, FALSE);
    // On any failure the allocator reference is dropped and the out pointer cleared.
    if (FAILED(hr)) {
      (*allocator)->Release();
      *allocator = nullptr;
    }
    return hr;
  }

  HRESULT InitAllocator(IMemAllocator** allocator) override {
    // A plain source uses the base allocator; only a zero-fill source makes its own.
    if (!source_->zeroFill_) return CBaseOutputPin::InitAllocator(allocator);
    HRESULT hr = S_OK;
    auto* made = new (std::nothrow) ZeroFillAllocator(&hr);
    if (!made) return E_OUTOFMEMORY;
    // The query takes the allocator's first reference, handed to the caller through the out
    // pointer.
    return made->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator));
  }

 private:
  SourceFilter* source_;
};

// The caller owns the one reference taken here.
SourceFilter* SourceFilter::Create(std::vector<CMediaType> types, bool zeroFill) {
  auto* source = new SourceFilter(std::move(types), zeroFill);
  source->NonDelegatingAddRef();
  return source;
}

SourceFilter::SourceFilter(std::vector<CMediaType> types, bool zeroFill)
    : CBaseFilter("SourceFilter", nullptr, &lock_, CLSID_NULL), types_(std::move(types)), zeroFill_(zeroFill) {
  HRESULT hr = S_OK;
  pin_ = new OutPin(this, &hr);
}

SourceFilter::~SourceFilter() { delete pin_; }

IPin* SourceFilter::OutputPin() { return pin_; }
CBaseOutputPin* SourceFilter::Pin() { return pin_; }
CBasePin* SourceFilter::GetPin(int n) { return n == 0 ? pin_ : nullptr; }

void SourceFilter::SetTypes(std::vector<CMediaType> types) {
  // A connection already made keeps the type it was made with.
  CAutoLock lock(&lock_);
  types_ = std::move(types);
}

HRESULT SourceFilter::Push(const void* data, LONG size, const PushOptions& options) {
  IMediaSample* sample = nullptr;
  // A failure to get a buffer is returned unchanged, with no sample taken.
  HRESULT hr = pin_->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  // A payload larger than the buffer is refused whole rather than cut, and the sample is released.
  if (size > sample->GetSize()) {
    sample->Release();
    return VFW_E_BUFFER_OVERFLOW;
  }
  if (size > 0) std::memcpy(buffer, data, static_cast<size_t>(size));
  sample->SetActualDataLength(size);
  // Times are set only with a start; a start without a stop passes a null stop, so the value_or
  // default is then unused.
  if (options.start) {
    REFERENCE_TIME start = *options.start;
    REFERENCE_TIME stop = options.stop.value_or(0);
    sample->SetTime(&start, options.stop ? &stop : nullptr);
  }
  sample->SetDiscontinuity(options.discontinuity);
  sample->SetSyncPoint(options.syncPoint);
  // When the sample lacks IZeroFill the mark is skipped and the sample is still delivered.
  if (options.zeroFill) {
    IZeroFill* mark = nullptr;
    if (SUCCEEDED(sample->QueryInterface(IID_IZeroFill, reinterpret_cast<void**>(&mark)))) {
      mark->SetZeroFill(TRUE);
      mark->Release();
    }
  }
  hr = pin_->Deliver(sample);
  // Our reference is dropped whatever the downstream result, which is returned as is.
  sample->Release();
  return hr;
}

HRESULT SourceFilter::DeliverEndOfStream() { return pin_->DeliverEndOfStream(); }
HRESULT SourceFilter::DeliverBeginFlush() { return pin_->DeliverBeginFlush(); }
HRESULT SourceFilter::DeliverEndFlush() { return pin_->DeliverEndFlush(); }
HRESULT SourceFilter::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return pin_->DeliverNewSegment(start, stop, rate);
}

}  // namespace dxhost
