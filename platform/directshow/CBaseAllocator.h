// An allocator of media samples in memory: a fixed pool of equal buffers, committed before
// streaming and decommitted after. GetBuffer waits for a free sample unless told not to;
// Decommit wakes every waiter. Samples keep the allocator alive while they are out.
//
// CMemAllocator is the allocator a pin makes when its peer offers none; a host may derive
// its own to hand out samples with more interfaces (NewSample).
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/directshow/CMediaSample.h"
#include "platform/directshow/CUnknown.h"

class CBaseAllocator : public CUnknown, public IMemAllocator {
 public:
  CBaseAllocator(const char* name, IUnknown* outer, HRESULT* hr);
  ~CBaseAllocator() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES* props) override;
  HRESULT STDMETHODCALLTYPE Commit() override;
  HRESULT STDMETHODCALLTYPE Decommit() override;
  HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                      DWORD flags) override;
  HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* sample) override;

  // Samples handed out and not yet returned.
  int SamplesOut();

 protected:
  // One sample over `length` bytes at `buffer`; null when memory is exhausted.
  virtual CMediaSample* NewSample(BYTE* buffer, LONG length, HRESULT* hr);

 private:
  HRESULT AllocatePool();  // with the lock held
  void FreePool();

  std::mutex mutex_;
  std::condition_variable freed_;
  ALLOCATOR_PROPERTIES props_{};
  bool propsSet_ = false;
  bool committed_ = false;
  bool decommitPending_ = false;
  std::vector<CMediaSample*> all_;
  std::vector<CMediaSample*> free_;
  BYTE* memory_ = nullptr;
};

class CMemAllocator : public CBaseAllocator {
 public:
  CMemAllocator(const char* name, IUnknown* outer, HRESULT* hr) : CBaseAllocator(name, outer, hr) {}
  // A new allocator with no reference taken; null when memory is exhausted.
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
};
