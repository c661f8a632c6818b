/*
 * Manages AM_MEDIA_TYPE records whose format block and pUnk are owned resources. The free
 * functions copy, free and allocate bare records with the task allocator, and CMediaType wraps one
 * record that releases them in its destructor. Every constructor starts from InitMediaType, and
 * every copy goes through Set, which frees this record's resources and then calls CopyMediaType.
 * As a result, no format block is ever shared between two records.
 */
#include "platform/directshow/CMediaType.h"

#include <cstring>

void FreeMediaType(AM_MEDIA_TYPE& type) {
  if (type.cbFormat != 0 || type.pbFormat) {
    CoTaskMemFree(type.pbFormat);
    type.cbFormat = 0;
    type.pbFormat = nullptr;
  }
  if (type.pUnk) {
    type.pUnk->Release();
    type.pUnk = nullptr;
  }
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  FreeMediaType(*type);
  CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  if (!target || !source) return E_POINTER;
  *target = *source;
  if (source->cbFormat != 0 && source->pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (!target->pbFormat) {
      target->cbFormat = 0;
      // pUnk is cleared because no reference was taken on it yet, so the failed target owns
      // nothing and FreeMediaType on it does nothing.
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
  } else {
    target->cbFormat = 0;
    target->pbFormat = nullptr;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!type) return nullptr;
  if (FAILED(CopyMediaType(type, source))) {
    CoTaskMemFree(type);
    return nullptr;
  }
  return type;
}

CMediaType::CMediaType() { InitMediaType(); }

CMediaType::CMediaType(const GUID* majorType) {
  InitMediaType();
  majortype = *majorType;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& type, HRESULT* hr) {
  InitMediaType();
  HRESULT result = Set(type);
  if (hr) *hr = result;
}

CMediaType::CMediaType(const CMediaType& other) : AM_MEDIA_TYPE() {
  InitMediaType();
  Set(other);
}

CMediaType& CMediaType::operator=(const CMediaType& other) {
  if (this != &other) Set(other);
  return *this;
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
  if (this != &other) Set(other);
  return *this;
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& other) {
  // Self-assignment returns early, because freeing first would destroy the block that
  // CopyMediaType is about to read.
  if (&other == this) return S_OK;
  FreeMediaType(*this);
  HRESULT hr = CopyMediaType(this, &other);
  return hr;
}

bool CMediaType::operator==(const CMediaType& other) const {
  // pUnk, the sample-size fields and temporal compression take no part, so two types with the same
  // GUIDs and equal format bytes compare equal.
  return majortype == other.majortype && subtype == other.subtype && formattype == other.formattype &&
         cbFormat == other.cbFormat && (cbFormat == 0 || std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0);
}

void CMediaType::SetSampleSize(ULONG size) {
  if (size == 0) {
    SetVariableSize();
  } else {
    bFixedSizeSamples = TRUE;
    lSampleSize = size;
  }
}

BOOL CMediaType::SetFormat(const BYTE* format, ULONG size) {
  if (size == 0) {
    ResetFormatBuffer();
    return TRUE;
  }
  // The copy is made before the old block is freed, so format may point into the current block.
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (!block) return FALSE;
  std::memcpy(block, format, size);
  CoTaskMemFree(pbFormat);
  pbFormat = block;
  cbFormat = size;
  return TRUE;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
  if (cbFormat == length && pbFormat) return pbFormat;
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
  if (!block) return nullptr;
  CoTaskMemFree(pbFormat);
  pbFormat = block;
  cbFormat = length;
  return block;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length) {
  if (cbFormat == length && pbFormat) return pbFormat;
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
  if (!block) return nullptr;
  // Copies the shorter of the two lengths: shrinking 88 bytes to 40 keeps the first 40, while
  // growing 40 to 88 copies 40 and leaves the other 48 unset.
  if (pbFormat) std::memcpy(block, pbFormat, cbFormat < length ? cbFormat : length);
  CoTaskMemFree(pbFormat);
  pbFormat = block;
  cbFormat = length;
  return block;
}

void CMediaType::ResetFormatBuffer() {
  CoTaskMemFree(pbFormat);
  pbFormat = nullptr;
  cbFormat = 0;
}

BOOL CMediaType::IsPartiallySpecified() const {
  // TRUE when any of the three GUIDs is still GUID_NULL.
  return majortype == GUID_NULL || subtype == GUID_NULL || formattype == GUID_NULL ? TRUE : FALSE;
}

BOOL CMediaType::MatchesPartial(const CMediaType* partial) const {
  if (partial->majortype != GUID_NULL && majortype != partial->majortype) return FALSE;
  if (partial->subtype != GUID_NULL && subtype != partial->subtype) return FALSE;
  if (partial->formattype != GUID_NULL) {
    if (formattype != partial->formattype) return FALSE;
    if (cbFormat != partial->cbFormat) return FALSE;
    if (cbFormat != 0 && std::memcmp(pbFormat, partial->pbFormat, cbFormat) != 0) return FALSE;
  }
  return TRUE;
}

void CMediaType::InitMediaType() {
  majortype = GUID_NULL;
  subtype = GUID_NULL;
  bFixedSizeSamples = TRUE;
  bTemporalCompression = FALSE;
  lSampleSize = 1;
  formattype = GUID_NULL;
  pUnk = nullptr;
  cbFormat = 0;
  pbFormat = nullptr;
}
