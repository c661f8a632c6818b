// A media type that owns its format block (from the task allocator) and copies it with itself,
// plus the free functions that manage AM_MEDIA_TYPE records handed across interfaces.
#pragma once

#include "platform/directshow/dshow_types.h"

class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  explicit CMediaType(const GUID* majorType);
  CMediaType(const AM_MEDIA_TYPE& type, HRESULT* hr = nullptr);
  CMediaType(const CMediaType& other);
  CMediaType& operator=(const CMediaType& other);
  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  ~CMediaType();

  bool operator==(const CMediaType& other) const;
  bool operator!=(const CMediaType& other) const { return !(*this == other); }

  // Copies another type; false when its format block could not be copied (this one is then
  // left without a format block).
  HRESULT Set(const AM_MEDIA_TYPE& other);
  bool IsValid() const { return majortype != GUID_NULL; }

  const GUID* Type() const { return &majortype; }
  void SetType(const GUID* type) { majortype = *type; }
  const GUID* Subtype() const { return &subtype; }
  void SetSubtype(const GUID* type) { subtype = *type; }
  const GUID* FormatType() const { return &formattype; }
  void SetFormatType(const GUID* type) { formattype = *type; }
  BOOL IsTemporalCompressed() const { return bTemporalCompression; }
  void SetTemporalCompression(BOOL on) { bTemporalCompression = on; }
  void SetSampleSize(ULONG size);
  void SetVariableSize() { bFixedSizeSamples = FALSE; }

  ULONG FormatLength() const { return cbFormat; }
  BYTE* Format() const { return pbFormat; }
  // Replaces the format block with a copy of `size` bytes; false when memory is exhausted
  // (the old block is kept then).
  BOOL SetFormat(const BYTE* format, ULONG size);
  // A block of `length` bytes, the old one freed (null when memory is exhausted).
  BYTE* AllocFormatBuffer(ULONG length);
  // The block resized to `length` bytes, keeping what fits (null when memory is exhausted; the
  // old block is kept then).
  BYTE* ReallocFormatBuffer(ULONG length);
  void ResetFormatBuffer();

  // All GUIDs non-null: nothing left for a connection to choose.
  BOOL IsPartiallySpecified() const;
  // This type agrees with every non-null GUID of `partial`.
  BOOL MatchesPartial(const CMediaType* partial) const;
  void InitMediaType();
};

// Frees the format block (and releases pUnk); the record itself stays.
void FreeMediaType(AM_MEDIA_TYPE& type);
// Frees the format block and the record (which came from CreateMediaType).
void DeleteMediaType(AM_MEDIA_TYPE* type);
// A task-allocator copy of a type; null when memory is exhausted.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
