/*
 * Implements the in-memory stream. bytes_ holds the content and position_ holds the cursor that
 * Read, Write and Seek share. readLimit_, failWrites_ and writeBudget_ inject short reads and
 * failing writes. The count starts at one, and the object deletes itself when Release brings it to
 * zero.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/com/stream_host.h"

namespace com {

MemoryStream* MemoryStream::Create(const std::string& bytes) { return new MemoryStream(bytes); }

HRESULT MemoryStream::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // All three interfaces answer with the same IStream pointer.
  if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
    *object = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG MemoryStream::AddRef() { return ++refs_; }

ULONG MemoryStream::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT MemoryStream::Read(void* data, ULONG size, ULONG* read) {
  if (read) *read = 0;
  if (!data && size) return STG_E_INVALIDPOINTER;
  // A position past the end, which Seek allows, leaves nothing to read.
  uint64_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  ULONG n = static_cast<ULONG>(std::min<uint64_t>(size, available));
  if (readLimit_ && n > readLimit_) n = readLimit_;
  if (n) std::memcpy(data, bytes_.data() + position_, n);
  position_ += n;
  if (read) *read = n;
  // S_FALSE whenever fewer bytes came than were asked, from the end of data or from readLimit_; 10
  // asked with a limit of 4 gives 4 and S_FALSE.
  return n == size ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* data, ULONG size, ULONG* written) {
  if (written) *written = 0;
  if (!data && size) return STG_E_INVALIDPOINTER;
  ULONG n = size;
  bool full = false;
  if (failWrites_ && n > writeBudget_) {
    n = static_cast<ULONG>(writeBudget_);
    full = true;
  }
  // Writing past the end grows the content, and a gap left by seeking beyond it fills with zero
  // bytes.
  if (position_ + n > bytes_.size()) bytes_.resize(static_cast<size_t>(position_ + n));
  if (n) std::memcpy(bytes_.data() + position_, data, n);
  position_ += n;
  // The budget shrinks only while failing; once it is spent, every later nonempty write stores
  // nothing and fails.
  if (failWrites_) writeBudget_ -= n;
  if (written) *written = n;
  return full ? STG_E_MEDIUMFULL : S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
  int64_t base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<int64_t>(position_); break;
    case STREAM_SEEK_END: base = static_cast<int64_t>(bytes_.size()); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  const int64_t target = base + move.QuadPart;
  // Targets beyond the end are accepted; only negative ones fail, and the position then stays as
  // it was.
  if (target < 0) return STG_E_INVALIDFUNCTION;
  position_ = static_cast<uint64_t>(target);
  if (position) position->QuadPart = position_;
  return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size) {
  try {
    // The position is not moved, even when it now lies past the new end.
    bytes_.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::exception&) {
    return STG_E_MEDIUMFULL;
  }
  return S_OK;
}

HRESULT MemoryStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT MemoryStream::Commit(DWORD) { return S_OK; }
HRESULT MemoryStream::Revert() { return S_OK; }
HRESULT MemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT MemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD) {
  if (!stat) return STG_E_INVALIDPOINTER;
  *stat = STATSTG{};
  stat->type = STGTY_STREAM;
  stat->cbSize.QuadPart = bytes_.size();
  return S_OK;
}

HRESULT MemoryStream::Clone(IStream** copy) {
  if (!copy) return STG_E_INVALIDPOINTER;
  *copy = nullptr;
  return E_NOTIMPL;
}

}  // namespace com
