// The filter's output pin "Output": offers what the upstream pin offers, accepts only a type
// that pairs with the input's, takes its allocator's sizes from the input's allocator, and
// passes seeking upstream.
#pragma once

#include "platform/directshow/dshow.h"

class CFilter;

class CFilterOutputPin : public CBaseOutputPin {
 public:
  CFilterOutputPin(CFilter* filter, HRESULT* hr);
  ~CFilterOutputPin() override;

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT SetMediaType(const CMediaType* type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

 private:
  CFilter* dxFilter_;
  bool checking_ = false;
  CPosPassThru* position_ = nullptr;  // created on first use; its own reference
};
