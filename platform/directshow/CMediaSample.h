// A media sample: one buffer of the allocator's pool with its times, flags and data length.
// Releasing the last reference hands it back to its allocator.
#pragma once

#include <atomic>

#include "platform/directshow/dshow_interfaces.h"

class CBaseAllocator;

// Reference counted like a COM object, but its life belongs to its allocator: the last Release
// hands it back instead of deleting it.
class CMediaSample : public IMediaSample {
 public:
  // The name and hr arguments are not used; length becomes both the buffer size and the first data
  // length.
  CMediaSample(const char* name, CBaseAllocator* allocator, HRESULT* hr, BYTE* buffer, LONG length);
  virtual ~CMediaSample();
  CMediaSample(const CMediaSample&) = delete;
  CMediaSample& operator=(const CMediaSample&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetPointer(BYTE** buffer) override;
  LONG STDMETHODCALLTYPE GetSize() override { return cbBuffer_; }
  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return syncPoint_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL on) override;
  HRESULT STDMETHODCALLTYPE IsPreroll() override { return preroll_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetPreroll(BOOL on) override;
  LONG STDMETHODCALLTYPE GetActualDataLength() override { return actual_; }
  HRESULT STDMETHODCALLTYPE SetActualDataLength(LONG length) override;
  HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** type) override;
  HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return discontinuity_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL on) override;
  HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG* start, LONGLONG* end) override;
  HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG* start, LONGLONG* end) override;

  // Back to a fresh sample (no times, flags or type), as the allocator hands it out.
  virtual void ResetProperties();

 protected:
  // The allocator that takes the sample back on its last release.
  CBaseAllocator* allocator_;

 private:
  // Lets CBaseAllocator reach the private state of its samples.
  friend class CBaseAllocator;
  // Starts at 0, so whoever hands the sample out must AddRef it.
  std::atomic<LONG> refs_{0};
  BYTE* buffer_;
  LONG cbBuffer_;
  // Bytes of valid data, kept between 0 and cbBuffer_.
  LONG actual_;
  // stopValid_ is set only together with startValid_.
  bool startValid_ = false, stopValid_ = false;
  REFERENCE_TIME start_ = 0, stop_ = 0;
  bool mediaTimeValid_ = false;
  LONGLONG mediaStart_ = 0, mediaEnd_ = 0;
  bool syncPoint_ = false, preroll_ = false, discontinuity_ = false;
  // The sample's own copy, freed on reset, replacement and destruction; null when no type is
  // attached.
  AM_MEDIA_TYPE* mediaType_ = nullptr;
};
