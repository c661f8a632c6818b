/*
 * Keeps the times, flags, data length and optional media type of one buffer that the sample points
 * to but never frees. The reference count starts at 0. When it drops back to 0, the sample is not
 * deleted: its properties are reset and it goes back to its allocator through ReleaseBuffer. The
 * destructor frees only the attached media type.
 */
#include "platform/directshow/CMediaSample.h"

#include "platform/directshow/CBaseAllocator.h"
#include "platform/directshow/CMediaType.h"

// The data length starts as the whole buffer.
CMediaSample::CMediaSample(const char*, CBaseAllocator* allocator, HRESULT*, BYTE* buffer, LONG length)
    : allocator_(allocator), buffer_(buffer), cbBuffer_(length), actual_(length) {}

CMediaSample::~CMediaSample() { DeleteMediaType(mediaType_); }

HRESULT CMediaSample::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMediaSample) {
    *object = static_cast<IMediaSample*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CMediaSample::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG CMediaSample::Release() {
  const LONG left = --refs_;
  if (left == 0) {
    // Resetting before the hand-back means the next user of this buffer gets a sample without old
    // times, flags or type.
    ResetProperties();
    allocator_->ReleaseBuffer(this);
  }
  return static_cast<ULONG>(left);
}

HRESULT CMediaSample::GetPointer(BYTE** buffer) {
  if (!buffer) return E_POINTER;
  *buffer = buffer_;
  return S_OK;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  if (!start || !stop) return E_POINTER;
  if (!startValid_) return VFW_E_SAMPLE_TIME_NOT_SET;
  *start = start_;
  if (!stopValid_) {
    *stop = start_ + 1;
    return VFW_S_NO_STOP_TIME;
  }
  *stop = stop_;
  return S_OK;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  startValid_ = start != nullptr;
  // A stop passed without a start is stored but not marked valid; a null start clears both.
  stopValid_ = start != nullptr && stop != nullptr;
  if (start) start_ = *start;
  if (stop) stop_ = *stop;
  return S_OK;
}

HRESULT CMediaSample::SetSyncPoint(BOOL on) {
  syncPoint_ = on != FALSE;
  return S_OK;
}

HRESULT CMediaSample::SetPreroll(BOOL on) {
  preroll_ = on != FALSE;
  return S_OK;
}

HRESULT CMediaSample::SetActualDataLength(LONG length) {
  // Valid lengths run from 0 to the buffer size; e.g. with a 4096-byte buffer, 4097 gives
  // VFW_E_BUFFER_OVERFLOW and the old length stays.
  if (length < 0 || length > cbBuffer_) return VFW_E_BUFFER_OVERFLOW;
  actual_ = length;
  return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  // S_FALSE means no type is attached; otherwise the caller owns the returned copy.
  if (!mediaType_) return S_FALSE;
  *type = CreateMediaType(mediaType_);
  return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* type) {
  // The old type is dropped first, so a failed copy leaves no type attached.
  DeleteMediaType(mediaType_);
  mediaType_ = nullptr;
  if (!type) return S_OK;
  mediaType_ = CreateMediaType(type);
  return mediaType_ ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetDiscontinuity(BOOL on) {
  discontinuity_ = on != FALSE;
  return S_OK;
}

HRESULT CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (!start || !end) return E_POINTER;
  if (!mediaTimeValid_) return VFW_E_SAMPLE_TIME_NOT_SET;
  *start = mediaStart_;
  *end = mediaEnd_;
  return S_OK;
}

HRESULT CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  // A null start or end clears the media times.
  if (!start || !end) {
    mediaTimeValid_ = false;
    return S_OK;
  }
  mediaTimeValid_ = true;
  mediaStart_ = *start;
  mediaEnd_ = *end;
  return S_OK;
}

void CMediaSample::ResetProperties() {
  startValid_ = stopValid_ = mediaTimeValid_ = false;
  syncPoint_ = preroll_ = discontinuity_ = false;
  actual_ = cbBuffer_;
  DeleteMediaType(mediaType_);
  mediaType_ = nullptr;
}
