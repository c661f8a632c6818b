// IPersistStream for a filter: the stream starts with the software version as 12 UTF-16
// characters ("%011d " of the version, 24 bytes), followed by what WriteToStream writes. The
// class that derives from it supplies IUnknown (its own DECLARE_IUNKNOWN) and GetClassID.
#pragma once

#include "platform/com/objidl.h"

class CPersistStream : public IPersistStream {
 public:
  static constexpr int kVersionBytes = 24;

  CPersistStream(IUnknown* outer, HRESULT* hr);
  virtual ~CPersistStream();

  HRESULT STDMETHODCALLTYPE IsDirty() override;
  // Reads the version (kept in FileVersion), then ReadFromStream.
  HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
  HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override;
  // SizeMax plus the version.
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

  HRESULT SetDirty(BOOL dirty);
  DWORD FileVersion() const { return fileVersion_; }

  virtual DWORD GetSoftwareVersion() { return 0; }
  virtual int SizeMax() { return 0; }
  virtual HRESULT WriteToStream(IStream*) { return S_OK; }
  virtual HRESULT ReadFromStream(IStream*) { return S_OK; }

 private:
  bool dirty_ = false;
  DWORD fileVersion_ = 0;
};

// The version text's form: "%011d " of the value, as 12 UTF-16 characters.
HRESULT WriteInt(IStream* stream, int value);
// Reads 12 UTF-16 characters; a short read or text that is not a number gives an error and 0.
int ReadInt(IStream* stream, HRESULT& hr);
