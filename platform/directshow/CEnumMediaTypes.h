// Enumerates a pin's own media type proposals (CBasePin::GetMediaType).
#pragma once

#include <atomic>

#include "platform/directshow/dshow_interfaces.h"

class CBasePin;

class CEnumMediaTypes final : public IEnumMediaTypes {
 public:
  // With one reference; null when memory is exhausted.
  static CEnumMediaTypes* Create(CBasePin* pin, int position = 0);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** copy) override;

 private:
  CEnumMediaTypes(CBasePin* pin, int position);
  ~CEnumMediaTypes();

  std::atomic<ULONG> refs_{1};
  CBasePin* pin_;  // holds a reference on the pin (its filter)
  int position_;
};
