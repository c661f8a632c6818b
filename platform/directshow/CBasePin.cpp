/*
 * Implements the pin connection protocol and the IPin queries on top of the state kept in
 * connected_ and mt_. Connect checks, under the pin's lock, that the pin is stopped and
 * unconnected. It then hands a copy of the requested type to AgreeMediaType, which tries a fully
 * specified type directly or walks both pins' enumerators through TryMediaTypes. Each candidate
 * goes through AttemptConnection, and ReceiveConnection is the peer-side half of the same checks.
 * On any failure connected_ is released and cleared and BreakConnect runs, so a refused attempt
 * leaves the pin unconnected.
 */
#include "platform/directshow/CBasePin.h"

#include "platform/directshow/CBaseFilter.h"
#include "platform/directshow/CEnumMediaTypes.h"

namespace {

// Copies at most capacity - 1 units and terminates the result, so capacity must be at least 1;
// e.g. capacity 8 and a 10-unit name copies 7 units and writes 0 at out[7].
void CopyName(const std::u16string& name, WCHAR* out, size_t capacity) {
  size_t n = name.size() < capacity - 1 ? name.size() : capacity - 1;
  for (size_t i = 0; i < n; ++i) out[i] = name[i];
  out[n] = 0;
}

}  // namespace

// The hr argument is not used, and a null name becomes the empty string.
CBasePin::CBasePin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT*, LPCWSTR name,
                   PIN_DIRECTION direction)
    : CUnknown(objectName, nullptr), filter_(filter), lock_(lock), name_(name ? name : u""), direction_(direction) {}

CBasePin::~CBasePin() {
  if (connected_) connected_->Release();
}

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IPin) return GetInterface(static_cast<IPin*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// Because the counts are the filter's, a pin is never deleted by its own count; it lives as long
// as filter_.
ULONG CBasePin::NonDelegatingAddRef() { return filter_->AddRef(); }
ULONG CBasePin::NonDelegatingRelease() { return filter_->Release(); }

bool CBasePin::IsStopped() const { return filter_->StateUnlocked() == State_Stopped; }

HRESULT CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  if (!receivePin) return E_POINTER;
  // One lock covers the connected and stopped checks and the whole agreement, so no second Connect
  // or ReceiveConnection can interleave.
  CAutoLock lock(lock_);
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  CMediaType partial;
  // With a null type, partial stays default-constructed, and AgreeMediaType decides from
  // IsPartiallySpecified whether to enumerate.
  if (type && FAILED(partial.Set(*type))) return E_OUTOFMEMORY;
  return AgreeMediaType(receivePin, &partial);
}

HRESULT CBasePin::AgreeMediaType(IPin* receivePin, const CMediaType* type) {
  if (!type->IsPartiallySpecified()) return AttemptConnection(receivePin, type);

  HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
  for (int pass = 0; pass < 2; ++pass) {
    // With tryMyTypesFirst_ false, pass 0 gives mine false (the peer's enumerator) and pass 1
    // gives mine true; setting it swaps the order.
    const bool mine = (pass == 0) == tryMyTypesFirst_;
    IEnumMediaTypes* types = nullptr;
    HRESULT hr = mine ? EnumMediaTypes(&types) : receivePin->EnumMediaTypes(&types);
    // A pin that yields no enumerator is skipped rather than failing the whole agreement.
    if (FAILED(hr) || !types) continue;
    hr = TryMediaTypes(receivePin, type, types);
    types->Release();
    if (SUCCEEDED(hr)) return S_OK;
    // The most telling reason: a specific refusal beats "nothing offered".
    if (hr != E_FAIL && hr != VFW_E_NO_ACCEPTABLE_TYPES) failure = hr;
  }
  return failure;
}

HRESULT CBasePin::TryMediaTypes(IPin* receivePin, const CMediaType* partial, IEnumMediaTypes* types) {
  // Reset lets an enumerator that has already advanced start from its first type.
  types->Reset();
  HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
  for (;;) {
    AM_MEDIA_TYPE* offered = nullptr;
    ULONG fetched = 0;
    if (types->Next(1, &offered, &fetched) != S_OK || fetched != 1) break;
    CMediaType candidate;
    HRESULT hr = candidate.Set(*offered);
    // The offered record is freed at once; candidate holds its own copy.
    DeleteMediaType(offered);
    // A failed copy aborts the whole walk instead of moving to the next type.
    if (FAILED(hr)) return hr;
    // Types outside the partial type are skipped without touching failure, so
    // VFW_E_NO_ACCEPTABLE_TYPES comes back when none match.
    if (!candidate.MatchesPartial(partial)) continue;
    hr = AttemptConnection(receivePin, &candidate);
    if (SUCCEEDED(hr)) return S_OK;
    failure = hr;
  }
  return failure;
}

HRESULT CBasePin::AttemptConnection(IPin* receivePin, const CMediaType* type) {
  HRESULT hr = CheckConnect(receivePin);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  // Only an exact S_OK connects. S_FALSE, E_FAIL and E_INVALIDARG become VFW_E_TYPE_NOT_ACCEPTED,
  // and other errors pass through unchanged.
  hr = CheckMediaType(type);
  if (hr == S_OK) {
    // connected_ is set before SetMediaType and the peer's ReceiveConnection so overrides of those
    // steps can see the peer.
    connected_ = receivePin;
    connected_->AddRef();
    hr = SetMediaType(type);
    if (SUCCEEDED(hr)) {
      hr = receivePin->ReceiveConnection(static_cast<IPin*>(this), type);
      if (SUCCEEDED(hr)) {
        hr = CompleteConnect(receivePin);
        if (SUCCEEDED(hr)) return hr;
        // The peer already accepted in ReceiveConnection, so it has to be told to drop the
        // half-made connection.
        receivePin->Disconnect();
      }
    }
  } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
    hr = VFW_E_TYPE_NOT_ACCEPTED;
  }
  if (connected_) {
    connected_->Release();
    connected_ = nullptr;
  }
  BreakConnect();
  return hr;
}

// Runs on the receiving pin with the connector's single type: the same CheckConnect,
// CheckMediaType, SetMediaType and CompleteConnect order as AttemptConnection, without calling the
// connector back.
HRESULT CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (!connector || !type) return E_POINTER;
  CAutoLock lock(lock_);
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  HRESULT hr = CheckConnect(connector);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  CMediaType offered;
  if (FAILED(offered.Set(*type))) {
    BreakConnect();
    return E_OUTOFMEMORY;
  }
  hr = CheckMediaType(&offered);
  if (hr != S_OK) {
    BreakConnect();
    return SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG ? VFW_E_TYPE_NOT_ACCEPTED : hr;
  }
  connected_ = connector;
  connected_->AddRef();
  hr = SetMediaType(&offered);
  if (SUCCEEDED(hr)) {
    hr = CompleteConnect(connector);
    if (SUCCEEDED(hr)) return S_OK;
  }
  connected_->Release();
  connected_ = nullptr;
  BreakConnect();
  return hr;
}

HRESULT CBasePin::Disconnect() {
  CAutoLock lock(lock_);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  // S_FALSE means there was nothing to drop; a running or paused pin is refused before that check.
  if (!connected_) return S_FALSE;
  DisconnectInternal();
  return S_OK;
}

void CBasePin::DisconnectInternal() {
  if (!connected_) return;
  // BreakConnect runs while connected_ is still held, so an override can still reach the peer.
  BreakConnect();
  connected_->Release();
  connected_ = nullptr;
}

HRESULT CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(lock_);
  *pin = connected_;
  if (!connected_) return VFW_E_NOT_CONNECTED;
  connected_->AddRef();
  return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CAutoLock lock(lock_);
  if (!connected_) {
    *type = CMediaType();  // a plain record: nothing to free
    return VFW_E_NOT_CONNECTED;
  }
  // The caller owns the copied format block and frees it.
  return CopyMediaType(type, &mt_);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  // The caller receives a reference on the filter and must release it.
  info->pFilter = filter_;
  filter_->AddRef();
  info->dir = direction_;
  // A name longer than MAX_PIN_NAME - 1 units is cut short.
  CopyName(name_, info->achName, MAX_PIN_NAME);
  return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

HRESULT CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  *id = static_cast<LPWSTR>(CoTaskMemAlloc((name_.size() + 1) * sizeof(WCHAR)));
  if (!*id) return E_OUTOFMEMORY;
  CopyName(name_, *id, name_.size() + 1);
  return S_OK;
}

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CMediaType offered;
  if (FAILED(offered.Set(*type))) return E_OUTOFMEMORY;
  HRESULT hr = CheckMediaType(&offered);
  // Any failure reads as S_FALSE (e.g. E_FAIL from CheckMediaType gives S_FALSE), while success
  // codes pass through.
  return FAILED(hr) ? S_FALSE : hr;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = CEnumMediaTypes::Create(this);
  return *types ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT CBasePin::EndOfStream() { return S_OK; }

HRESULT CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // Stored without checks; CurrentStartTime, CurrentStopTime and CurrentRate read them back.
  tStart_ = start;
  tStop_ = stop;
  rate_ = rate;
  return S_OK;
}

HRESULT CBasePin::SetMediaType(const CMediaType* type) { return mt_.Set(*type); }

HRESULT CBasePin::CheckConnect(IPin* pin) {
  PIN_DIRECTION peer;
  HRESULT hr = pin->QueryDirection(&peer);
  if (FAILED(hr)) return hr;
  // e.g. two output pins give VFW_E_INVALID_DIRECTION; a failed direction query is returned as is.
  return peer == direction_ ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::BreakConnect() { return S_OK; }
HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }
// The base pin proposes nothing: position 0 already gives VFW_S_NO_MORE_ITEMS, so its enumerator
// is empty.
HRESULT CBasePin::GetMediaType(int position, CMediaType*) { return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS; }
HRESULT CBasePin::Active() { return S_OK; }
HRESULT CBasePin::Inactive() { return S_OK; }
HRESULT CBasePin::Run(REFERENCE_TIME) { return S_OK; }
