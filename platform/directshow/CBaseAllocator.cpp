/*
 * Manages a pool of media samples carved from one zeroed memory block, with a single mutex
 * guarding every field. SetProperties fixes the sizes, and Commit allocates the pool the first
 * time. GetBuffer hands samples out of free_, and ReleaseBuffer returns them and wakes a waiter.
 * Decommit frees the pool at once when every sample is home; otherwise it marks the decommit
 * pending, and the last ReleaseBuffer frees the pool. Each sample that is out holds a reference on
 * the allocator.
 */
#include "platform/directshow/CBaseAllocator.h"

#include <cstdlib>
#include <new>

CBaseAllocator::CBaseAllocator(const char* name, IUnknown* outer, HRESULT* hr) : CUnknown(name, outer, hr) {}

CBaseAllocator::~CBaseAllocator() { FreePool(); }

HRESULT CBaseAllocator::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  std::lock_guard<std::mutex> lock(mutex_);
  if (committed_) return VFW_E_ALREADY_COMMITTED;
  // Sizes cannot change while committed or while any sample is out, since samples point into the
  // current block.
  if (all_.size() != free_.size()) return VFW_E_BUFFERS_OUTSTANDING;
  const LONG align = request->cbAlign;
  // The alignment must be a positive power of two: 16 passes (16 & 15 is 0), 12 fails (12 & 11 is
  // 8).
  if (align <= 0 || (align & (align - 1)) != 0) return VFW_E_BADALIGN;
  if (request->cBuffers < 0 || request->cbBuffer < 0 || request->cbPrefix < 0) return E_INVALIDARG;
  props_ = *request;
  // Buffers are rounded up to the alignment, as the pool lays them out.
  const LONG whole = request->cbBuffer + request->cbPrefix;
  // Example: cbBuffer 1000, cbPrefix 0, cbAlign 64 gives (1000 + 63) / 64 = 16 blocks, so cbBuffer
  // becomes 1024.
  props_.cbBuffer = ((whole + align - 1) / align) * align - request->cbPrefix;
  propsSet_ = true;
  *actual = props_;
  return S_OK;
}

HRESULT CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  std::lock_guard<std::mutex> lock(mutex_);
  *props = props_;
  return S_OK;
}

HRESULT CBaseAllocator::AllocatePool() {
  const size_t stride = static_cast<size_t>(props_.cbBuffer + props_.cbPrefix);
  const size_t count = static_cast<size_t>(props_.cBuffers);
  // With no buffers one byte is still requested, so a null result here means the allocation
  // failed.
  memory_ = static_cast<BYTE*>(std::calloc(count ? count * stride : 1, 1));
  if (!memory_) return E_OUTOFMEMORY;
  // Reserved now, so handing samples back never allocates on a streaming thread.
  try {
    all_.reserve(count);
    free_.reserve(count);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = S_OK;
    // Each sample's data starts just after its prefix within its own stride of the block.
    CMediaSample* sample = NewSample(memory_ + i * stride + props_.cbPrefix, props_.cbBuffer, &hr);
    if (!sample || FAILED(hr)) {
      delete sample;
      return E_OUTOFMEMORY;
    }
    all_.push_back(sample);
    free_.push_back(sample);
  }
  return S_OK;
}

void CBaseAllocator::FreePool() {
  for (CMediaSample* sample : all_) delete sample;
  all_.clear();
  free_.clear();
  std::free(memory_);
  memory_ = nullptr;
}

HRESULT CBaseAllocator::Commit() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (committed_) return S_OK;
  if (!propsSet_) return VFW_E_SIZENOTSET;
  decommitPending_ = false;
  // When a pending decommit is cancelled, the existing pool is reused as it is.
  if (all_.empty()) {
    HRESULT hr = AllocatePool();
    if (FAILED(hr)) {
      // Drops any samples made before the failure, so a later Commit starts again from an empty
      // pool.
      FreePool();
      return hr;
    }
  }
  committed_ = true;
  return S_OK;
}

HRESULT CBaseAllocator::Decommit() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!committed_) return S_OK;
  committed_ = false;
  if (all_.size() == free_.size()) {
    FreePool();
  } else {
    decommitPending_ = true;  // the pool goes when the last sample comes back
  }
  // Waiters in GetBuffer wake, find the allocator uncommitted and return VFW_E_NOT_COMMITTED.
  freed_.notify_all();
  return S_OK;
}

HRESULT CBaseAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  CMediaSample* taken = nullptr;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The state is checked again after every wake, because Decommit wakes waiters too.
    for (;;) {
      if (!committed_) return VFW_E_NOT_COMMITTED;
      if (!free_.empty()) break;
      if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
      freed_.wait(lock);
    }
    taken = free_.back();
    free_.pop_back();
  }
  AddRef();  // released when the sample comes back
  // The sample starts with a single reference, the caller's.
  taken->refs_ = 1;
  if (start) taken->SetTime(start, stop);
  *sample = taken;
  return S_OK;
}

HRESULT CBaseAllocator::ReleaseBuffer(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(static_cast<CMediaSample*>(sample));
    if (decommitPending_ && free_.size() == all_.size()) {
      decommitPending_ = false;
      FreePool();
    }
    freed_.notify_one();
  }
  // This runs after the lock is dropped, since the reference GetBuffer took may be the last one
  // keeping the allocator, and its mutex, alive.
  Release();
  return S_OK;
}

int CBaseAllocator::SamplesOut() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(all_.size() - free_.size());
}

CMediaSample* CBaseAllocator::NewSample(BYTE* buffer, LONG length, HRESULT* hr) {
  return new (std::nothrow) CMediaSample("sample", this, hr, buffer, length);
}

CUnknown* CMemAllocator::CreateInstance(IUnknown* outer, HRESULT* hr) {
  auto* allocator = new (std::nothrow) CMemAllocator("CMemAllocator", outer, hr);
  if (!allocator && hr) *hr = E_OUTOFMEMORY;
  return allocator;
}
