// An input pin that receives samples through IMemInputPin: it offers an allocator, accepts
// the one the upstream pin decides on, and tracks flushing and run-time errors.
#pragma once

#include "platform/directshow/CBasePin.h"

class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR name);
  ~CBaseInputPin() override;

  // Both interfaces share the pin's IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override { return GetOwner()->QueryInterface(iid, object); }
  ULONG STDMETHODCALLTYPE AddRef() override { return GetOwner()->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return GetOwner()->Release(); }
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // --- IMemInputPin ---
  // The allocator already agreed, else a new memory allocator.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;
  // Checks that streaming is allowed; a derived pin processes the sample after this.
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override;

  // --- IPin ---
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;

  HRESULT BreakConnect() override;
  HRESULT Inactive() override;
  // S_FALSE while flushing, VFW_E_WRONG_STATE while stopped, VFW_E_RUNTIME_ERROR after one.
  virtual HRESULT CheckStreaming();

  IMemAllocator* Allocator() const { return allocator_; }
  bool IsFlushing() const { return flushing_; }
  bool IsReadOnly() const { return readOnly_; }

 protected:
  IMemAllocator* allocator_ = nullptr;  // with a reference
  bool readOnly_ = false;
  bool flushing_ = false;
  bool runTimeError_ = false;
};
