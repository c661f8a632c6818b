// Enumerates a filter's pins in index order.
#pragma once

#include <atomic>

#include "platform/directshow/dshow_interfaces.h"

class CBaseFilter;

class CEnumPins final : public IEnumPins {
 public:
  // With one reference; null when memory is exhausted.
  static CEnumPins* Create(CBaseFilter* filter, int position = 0);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** copy) override;

 private:
  CEnumPins(CBaseFilter* filter, int position);
  ~CEnumPins();

  std::atomic<ULONG> refs_{1};
  CBaseFilter* filter_;  // with a reference
  int position_;
};
