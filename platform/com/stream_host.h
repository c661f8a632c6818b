// Host face: an IStream over bytes in memory, for saving and loading state the way a host's
// project file would, with faults on demand (short reads, failing writes).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/com/objidl.h"

namespace com {

class MemoryStream final : public IStream {
 public:
  // Starts with one reference, owned by the caller (release it with Release).
  static MemoryStream* Create(const std::string& bytes = std::string());

  // --- Faults ---
  // Each Read delivers at most this many bytes (0: no limit), answering S_FALSE when short.
  void LimitReadsTo(ULONG bytesPerRead) { readLimit_ = bytesPerRead; }
  // Writes succeed until `bytes` more bytes have been written; the write that crosses the
  // limit stores what fits, reports that count and fails with STG_E_MEDIUMFULL.
  void FailWritesAfter(uint64_t bytes) { writeBudget_ = bytes; failWrites_ = true; }
  void StopFailingWrites() { failWrites_ = false; }

  const std::string& Bytes() const { return bytes_; }
  void SetBytes(const std::string& bytes) { bytes_ = bytes; position_ = 0; }
  uint64_t Position() const { return position_; }
  ULONG References() const { return refs_.load(); }

  // --- IUnknown ---
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // --- IStream ---
  HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* read) override;
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

 private:
  explicit MemoryStream(const std::string& bytes) : bytes_(bytes) {}
  ~MemoryStream() = default;

  std::atomic<ULONG> refs_{1};
  std::string bytes_;
  uint64_t position_ = 0;
  ULONG readLimit_ = 0;
  bool failWrites_ = false;
  uint64_t writeBudget_ = 0;
};

}  // namespace com
