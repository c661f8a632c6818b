/*
 * Implements IMediaSeeking for a filter by finding, on every call, the pin connected to the
 * filter's input pin and that pin's IMediaSeeking. It then calls the same method there with the
 * caller's arguments unchanged. No upstream interface is cached, so a reconnection takes effect on
 * the next call, and each call pays for a ConnectedTo and a QueryInterface. Both references taken
 * during the lookup are released before the method returns.
 */
#include "platform/directshow/CPosPassThru.h"

CPosPassThru::CPosPassThru(const char* name, IUnknown* outer, HRESULT* hr, IPin* pin)
    : CUnknown(name, outer, hr), pin_(pin) {}

HRESULT CPosPassThru::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // GetInterface adds the reference through IMediaSeeking's AddRef, which DECLARE_IUNKNOWN sends
  // to the owner; other iids fall through to CUnknown, which answers only IID_IUnknown.
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

IMediaSeeking* CPosPassThru::Upstream() {
  if (!pin_) return nullptr;
  IPin* upstream = nullptr;
  if (FAILED(pin_->ConnectedTo(&upstream)) || !upstream) return nullptr;
  IMediaSeeking* seeking = nullptr;
  // seeking is reset on failure so that a value written by a failed QueryInterface is never used
  // or released.
  if (FAILED(upstream->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)))) seeking = nullptr;
  // The pin reference from ConnectedTo is dropped here; only the seeking interface is kept.
  upstream->Release();
  return seeking;
}

template <typename Call>
HRESULT CPosPassThru::Forward(Call call) {
  IMediaSeeking* seeking = Upstream();
  if (!seeking) return E_NOTIMPL;
  // The lambdas capture by reference and pass null pointers through, so argument checks and
  // results come from the upstream filter.
  HRESULT hr = call(seeking);
  seeking->Release();
  return hr;
}

HRESULT CPosPassThru::GetCapabilities(DWORD* c) { return Forward([&](IMediaSeeking* s) { return s->GetCapabilities(c); }); }
HRESULT CPosPassThru::CheckCapabilities(DWORD* c) { return Forward([&](IMediaSeeking* s) { return s->CheckCapabilities(c); }); }
HRESULT CPosPassThru::IsFormatSupported(const GUID* f) { return Forward([&](IMediaSeeking* s) { return s->IsFormatSupported(f); }); }
HRESULT CPosPassThru::QueryPreferredFormat(GUID* f) { return Forward([&](IMediaSeeking* s) { return s->QueryPreferredFormat(f); }); }
HRESULT CPosPassThru::GetTimeFormat(GUID* f) { return Forward([&](IMediaSeeking* s) { return s->GetTimeFormat(f); }); }
HRESULT CPosPassThru::IsUsingTimeFormat(const GUID* f) { return Forward([&](IMediaSeeking* s) { return s->IsUsingTimeFormat(f); }); }
HRESULT CPosPassThru::SetTimeFormat(const GUID* f) { return Forward([&](IMediaSeeking* s) { return s->SetTimeFormat(f); }); }
HRESULT CPosPassThru::GetDuration(LONGLONG* d) { return Forward([&](IMediaSeeking* s) { return s->GetDuration(d); }); }
HRESULT CPosPassThru::GetStopPosition(LONGLONG* p) { return Forward([&](IMediaSeeking* s) { return s->GetStopPosition(p); }); }
HRESULT CPosPassThru::GetCurrentPosition(LONGLONG* p) { return Forward([&](IMediaSeeking* s) { return s->GetCurrentPosition(p); }); }
HRESULT CPosPassThru::ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG src, const GUID* sf) {
  return Forward([&](IMediaSeeking* s) { return s->ConvertTimeFormat(t, tf, src, sf); });
}
HRESULT CPosPassThru::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* st, DWORD sf) {
  return Forward([&](IMediaSeeking* s) { return s->SetPositions(c, cf, st, sf); });
}
HRESULT CPosPassThru::GetPositions(LONGLONG* c, LONGLONG* st) { return Forward([&](IMediaSeeking* s) { return s->GetPositions(c, st); }); }
HRESULT CPosPassThru::GetAvailable(LONGLONG* e, LONGLONG* l) { return Forward([&](IMediaSeeking* s) { return s->GetAvailable(e, l); }); }
HRESULT CPosPassThru::SetRate(double r) { return Forward([&](IMediaSeeking* s) { return s->SetRate(r); }); }
HRESULT CPosPassThru::GetRate(double* r) { return Forward([&](IMediaSeeking* s) { return s->GetRate(r); }); }
HRESULT CPosPassThru::GetPreroll(LONGLONG* p) { return Forward([&](IMediaSeeking* s) { return s->GetPreroll(p); }); }
