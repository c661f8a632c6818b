/*
 * Implements the stream form of a filter's persistence: Load and Save frame the derived class's
 * own data with a version number stored as fixed-width text. The dirty flag tracks unsaved
 * changes. Load records the version before calling ReadFromStream, so the reader can consult
 * FileVersion.
 */
#include "platform/directshow/CPersistStream.h"

#include <cstdio>

namespace {

// Twelve characters fit every int: "%011d " of 3 gives "00000000003 " and of -5 gives "-0000000005
// ", which is 24 bytes as UTF-16.
constexpr int kIntChars = 12;

}  // namespace

CPersistStream::CPersistStream(IUnknown*, HRESULT*) {}
CPersistStream::~CPersistStream() = default;

HRESULT CPersistStream::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

HRESULT CPersistStream::SetDirty(BOOL dirty) {
  dirty_ = dirty != FALSE;
  return S_OK;
}

HRESULT CPersistStream::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  HRESULT hr = S_OK;
  const int version = ReadInt(stream, hr);
  if (FAILED(hr)) return hr;
  fileVersion_ = static_cast<DWORD>(version);
  hr = ReadFromStream(stream);
  if (SUCCEEDED(hr)) dirty_ = false;
  return hr;
}

HRESULT CPersistStream::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  HRESULT hr = WriteInt(stream, static_cast<int>(GetSoftwareVersion()));
  if (FAILED(hr)) return hr;
  hr = WriteToStream(stream);
  if (FAILED(hr)) return hr;
  if (clearDirty) dirty_ = false;
  return S_OK;
}

HRESULT CPersistStream::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  size->QuadPart = static_cast<ULONGLONG>(SizeMax()) + kVersionBytes;
  return S_OK;
}

HRESULT WriteInt(IStream* stream, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%011d ", value);
  WCHAR wide[kIntChars];
  // Only the first 12 bytes are widened, so snprintf's terminator is not written.
  for (int i = 0; i < kIntChars; ++i) wide[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
  ULONG written = 0;
  HRESULT hr = stream->Write(wide, sizeof(wide), &written);
  if (SUCCEEDED(hr) && written != sizeof(wide)) hr = STG_E_MEDIUMFULL;
  return hr;
}

int ReadInt(IStream* stream, HRESULT& hr) {
  WCHAR wide[kIntChars];
  ULONG read = 0;
  hr = stream->Read(wide, sizeof(wide), &read);
  if (FAILED(hr)) return 0;
  // A short read is reported as E_FAIL rather than the stream's own code.
  if (read != sizeof(wide)) {
    hr = E_FAIL;
    return 0;
  }
  // Leading blanks, an optional sign, digits, then a blank.
  int i = 0;
  while (i < kIntChars && wide[i] == u' ') ++i;
  bool negative = false;
  if (i < kIntChars && (wide[i] == u'-' || wide[i] == u'+')) negative = wide[i++] == u'-';
  long long value = 0;
  int digits = 0;
  while (i < kIntChars && wide[i] >= u'0' && wide[i] <= u'9') {
    value = value * 10 + (wide[i++] - u'0');
    ++digits;
  }
  // Text after the digits is not checked; no digits at all, or a magnitude above 0x7FFFFFFF, gives
  // E_FAIL.
  if (digits == 0 || value > 0x7FFFFFFF) {
    hr = E_FAIL;
    return 0;
  }
  hr = S_OK;
  return static_cast<int>(negative ? -value : value);
}
