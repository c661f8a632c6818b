/*
 * Implements the aggregated automation object: the owner installs a parameter table, setter and
 * sample rate, hosts set values and envelopes, and streaming code asks GetChangeTimes where a
 * block must be split and calls UpdateValuesForSample at each position. Stored values stay clamped
 * to the published range and are mapped linearly onto the record's internal range before reaching
 * the setter. All state is guarded by the owner's lock; the host's callback is taken with a
 * reference under it and called after it is left.
 */
#include "platform/dxplugin/CMediaParams.h"

#include <cmath>
#include <new>

namespace {

constexpr int kTimeFormatCount = 2;

// Inserts t into the sorted, repeat-free times[0..count); a full list keeps the smallest.
void InsertTime(LONGLONG t, LONGLONG* times, DWORD capacity, DWORD& count, bool& overflow) {
  // Walks back past larger times to find the slot: with {10,20,30} full at capacity 3, t=15 stops
  // at 1, drops 30 and sets overflow, giving {10,15,20}; t=40 would stop at 3 and be refused.
  DWORD at = count;
  while (at > 0 && times[at - 1] > t) --at;
  // A repeat is ignored even in a full list and does not count as overflow.
  if (at > 0 && times[at - 1] == t) return;
  if (count == capacity) {
    overflow = true;
    if (at == capacity) return;
    --count;  // the largest goes
  }
  for (DWORD i = count; i > at; --i) times[i] = times[i - 1];
  times[at] = t;
  ++count;
}

}  // namespace

HRESULT CMediaParams::Create(CMediaParams** out, IUnknown* outer, CCritSec* lock) {
  // With std::nothrow a failed allocation gives null rather than throwing; the one reference taken
  // below belongs to the owner.
  if (!out || !lock) return E_POINTER;
  *out = new (std::nothrow) CMediaParams(outer, lock);
  if (!*out) return E_OUTOFMEMORY;
  (*out)->NonDelegatingAddRef();
  return S_OK;
}

CMediaParams::CMediaParams(IUnknown* outer, CCritSec* lock) : CUnknown("CMediaParams", outer), lock_(lock) {}

CMediaParams::~CMediaParams() {
  if (hostCallback_) hostCallback_->Release();
}

HRESULT CMediaParams::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IMediaParams) return GetInterface(static_cast<IMediaParams*>(this), object);
  if (iid == IID_IMediaParamInfo) return GetInterface(static_cast<IMediaParamInfo*>(this), object);
  if (iid == IID_IMediaParamsSetUICallback) return GetInterface(static_cast<IMediaParamsSetUICallback*>(this), object);
  if (iid == IID_IMediaParamsUICallback) return GetInterface(static_cast<IMediaParamsUICallback*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CMediaParams::InitParamInfo(const DxParamInfoRecord* table, DWORD count) {
  if (!table && count) return E_POINTER;
  CAutoLock lock(lock_);
  // At least one element, so a zero count still gets non-null arrays and is not taken for
  // exhausted memory; both arrays are built before anything is replaced, so a failure keeps the
  // old table, values and envelopes.
  std::unique_ptr<MP_DATA[]> values(new (std::nothrow) MP_DATA[count ? count : 1]);
  std::unique_ptr<CParamEnvelope[]> envelopes(new (std::nothrow) CParamEnvelope[count ? count : 1]);
  if (!values || !envelopes) return E_OUTOFMEMORY;
  // Values start neutral and every envelope starts empty; nothing reaches the setter here.
  for (DWORD i = 0; i < count; ++i) values[i] = table[i].mpi.mpdNeutralValue;
  info_ = table;
  count_ = count;
  values_ = std::move(values);
  envelopes_ = std::move(envelopes);
  return S_OK;
}

HRESULT CMediaParams::SetParamSetter(CParamSetter* setter) {
  CAutoLock lock(lock_);
  setter_ = setter;
  return S_OK;
}

HRESULT CMediaParams::SetSampleRate(ULONG sampleRate) {
  if (sampleRate == 0) return E_INVALIDARG;
  CAutoLock lock(lock_);
  sampleRate_ = sampleRate;
  return S_OK;
}

// Linear map from the published range onto the internal one: published 0..100, internal -60..0 and
// value 25 give x = 0.25 and -45; a zero or negative span gives internalMin.
float CMediaParams::ToInternal(DWORD index, MP_DATA value) const {
  const DxParamInfoRecord& r = info_[index];
  const float span = r.mpi.mpdMaxValue - r.mpi.mpdMinValue;
  const float x = span > 0.0f ? (value - r.mpi.mpdMinValue) / span : 0.0f;
  return r.internalMin + x * (r.internalMax - r.internalMin);
}

HRESULT CMediaParams::StoreAndApply(DWORD index, MP_DATA value, bool notify) {
  const MP_PARAMINFO& mpi = info_[index].mpi;
  // NaN must be refused here, since both clamping comparisons are false for it and it would
  // otherwise be stored as is.
  if (std::isnan(value)) return E_INVALIDARG;
  if (value < mpi.mpdMinValue) value = mpi.mpdMinValue;
  if (value > mpi.mpdMaxValue) value = mpi.mpdMaxValue;
  values_[index] = value;
  if (!setter_) return S_OK;
  HRESULT hr = setter_->SetParamValue(static_cast<int>(index), ToInternal(index, value));
  // The change is announced even when SetParamValue failed; its result is what the caller gets.
  if (notify) setter_->NotifyParamChanged(static_cast<int>(index));
  return hr;
}

HRESULT CMediaParams::GetChangeTimes(LONGLONG start, LONGLONG end, LONGLONG* times, DWORD capacity, DWORD* count) {
  // A null times is allowed only with capacity 0; then any change time found overflows and the
  // result is S_FALSE.
  if (!count || (!times && capacity)) return E_POINTER;
  CAutoLock lock(lock_);
  *count = 0;
  bool overflow = false;
  for (DWORD i = 0; i < count_; ++i) {
    // Each envelope's times arrive sorted only per segment; InsertTime merges all of them into one
    // sorted list without repeats.
    envelopes_[i].ForEachChangeTime(start, end, sampleRate_,
                                    [&](LONGLONG t) { InsertTime(t, times, capacity, *count, overflow); });
  }
  return overflow ? S_FALSE : S_OK;
}

HRESULT CMediaParams::UpdateValuesForSample(LONGLONG position) {
  CAutoLock lock(lock_);
  for (DWORD i = 0; i < count_; ++i) {
    // Empty envelopes, and those whose first segment has not begun, leave the last value set by
    // SetParam in place.
    if (envelopes_[i].Empty()) continue;
    float value = 0.0f;
    if (!envelopes_[i].ValueAt(position, sampleRate_, &value)) continue;
    // Unchanged values skip the setter, so it is not called at every change time; the loop stops
    // at the first failure, with earlier parameters already applied.
    if (value == values_[i]) continue;
    HRESULT hr = StoreAndApply(i, value, true);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CMediaParams::GetParam(DWORD index, MP_DATA* value) {
  if (!value) return E_POINTER;
  CAutoLock lock(lock_);
  if (index >= count_) return E_INVALIDARG;
  *value = values_[index];
  return S_OK;
}

HRESULT CMediaParams::SetParam(DWORD index, MP_DATA value) {
  CAutoLock lock(lock_);
  if (index >= count_) return E_INVALIDARG;
  return StoreAndApply(index, value, true);
}

HRESULT CMediaParams::AddEnvelope(DWORD index, DWORD count, MP_ENVELOPE_SEGMENT* segments) {
  if (!segments && count) return E_POINTER;
  CAutoLock lock(lock_);
  if (index >= count_ && index != kAllParams) return E_INVALIDARG;
  // Every segment is checked before any is stored.
  const DWORD first = index == kAllParams ? 0 : index;
  const DWORD last = index == kAllParams ? count_ : index + 1;
  for (DWORD p = first; p < last; ++p) {
    for (DWORD k = 0; k < count; ++k) {
      const MP_ENVELOPE_SEGMENT& s = segments[k];
      // Each segment must start at zero or later and not end before it starts; checking all of
      // them first means a rejected call changes no envelope.
      if (s.rtEnd < s.rtStart || s.rtStart < 0) return E_INVALIDARG;
      // Curve types are single bits, matched against the parameter's capability mask.
      if ((info_[p].mpi.mopCaps & static_cast<DWORD>(s.iCurve)) == 0) return E_INVALIDARG;
      if (std::isnan(s.valStart) || std::isnan(s.valEnd)) return E_INVALIDARG;
    }
  }
  try {
    for (DWORD p = first; p < last; ++p) {
      const MP_PARAMINFO& mpi = info_[p].mpi;
      // Segment values are clamped to the published range, so an envelope never yields a value
      // StoreAndApply would have to clamp.
      auto clamp = [&](float v) { return v < mpi.mpdMinValue ? mpi.mpdMinValue : v > mpi.mpdMaxValue ? mpi.mpdMaxValue : v; };
      for (DWORD k = 0; k < count; ++k) {
        const MP_ENVELOPE_SEGMENT& s = segments[k];
        // The segment keeps the time format current now, so a later SetTimeFormat does not
        // reinterpret it; segments of one call that overlap each other replace the earlier ones.
        envelopes_[p].Add({s.rtStart, s.rtEnd, clamp(s.valStart), clamp(s.valEnd), s.iCurve, samplesFormat_}, sampleRate_);
      }
    }
  } catch (const std::bad_alloc&) {
    // Envelopes extended before the failure keep their new segments.
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CMediaParams::FlushEnvelope(DWORD index, REFERENCE_TIME start, REFERENCE_TIME end) {
  CAutoLock lock(lock_);
  if (index >= count_ && index != kAllParams) return E_INVALIDARG;
  // Start and end are read in the current time format; segments overlapping [s, e], ends included,
  // are removed.
  const LONGLONG s = CParamEnvelope::ToSamples(start, samplesFormat_, sampleRate_);
  const LONGLONG e = CParamEnvelope::ToSamples(end, samplesFormat_, sampleRate_);
  const DWORD first = index == kAllParams ? 0 : index;
  const DWORD last = index == kAllParams ? count_ : index + 1;
  for (DWORD p = first; p < last; ++p) envelopes_[p].Flush(s, e, sampleRate_);
  return S_OK;
}

// The time data is ignored: samples are counted at the rate from SetSampleRate, and only later
// segments and flushes use the new format.
HRESULT CMediaParams::SetTimeFormat(GUID format, MP_TIMEDATA) {
  CAutoLock lock(lock_);
  if (format == GUID_TIME_REFERENCE) {
    samplesFormat_ = false;
  } else if (format == GUID_TIME_SAMPLES) {
    samplesFormat_ = true;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT CMediaParams::GetParamCount(DWORD* count) {
  if (!count) return E_POINTER;
  CAutoLock lock(lock_);
  *count = count_;
  return S_OK;
}

HRESULT CMediaParams::GetParamInfo(DWORD index, MP_PARAMINFO* info) {
  if (!info) return E_POINTER;
  CAutoLock lock(lock_);
  if (index >= count_) return E_INVALIDARG;
  *info = info_[index].mpi;
  return S_OK;
}

HRESULT CMediaParams::GetParamText(DWORD index, WCHAR** text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  CAutoLock lock(lock_);
  if (index >= count_) return E_INVALIDARG;
  const MP_PARAMINFO& mpi = info_[index].mpi;
  auto length = [](const WCHAR* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
  };
  // At most 31 characters of each of the 32-character fields, so text without a terminator is not
  // read past.
  const size_t label = length(mpi.szLabel, 31);
  const size_t unit = length(mpi.szUnitText, 31);
  // Layout is label, 0, unit, 0, 0: "Gain" and "dB" take 4 + 2 + 3 = 9 characters; the caller
  // frees the block with CoTaskMemFree.
  auto* block = static_cast<WCHAR*>(CoTaskMemAlloc((label + unit + 3) * sizeof(WCHAR)));
  if (!block) return E_OUTOFMEMORY;
  WCHAR* out = block;
  for (size_t i = 0; i < label; ++i) *out++ = mpi.szLabel[i];
  *out++ = 0;
  for (size_t i = 0; i < unit; ++i) *out++ = mpi.szUnitText[i];
  *out++ = 0;
  *out = 0;
  *text = block;
  return S_OK;
}

HRESULT CMediaParams::GetNumTimeFormats(DWORD* count) {
  if (!count) return E_POINTER;
  *count = kTimeFormatCount;
  return S_OK;
}

HRESULT CMediaParams::GetSupportedTimeFormat(DWORD index, GUID* format) {
  if (!format) return E_POINTER;
  if (index >= kTimeFormatCount) return E_INVALIDARG;
  *format = index == 0 ? GUID_TIME_REFERENCE : GUID_TIME_SAMPLES;
  return S_OK;
}

HRESULT CMediaParams::GetCurrentTimeFormat(GUID* format, MP_TIMEDATA* data) {
  if (!format || !data) return E_POINTER;
  CAutoLock lock(lock_);
  *format = samplesFormat_ ? GUID_TIME_SAMPLES : GUID_TIME_REFERENCE;
  *data = samplesFormat_ ? static_cast<MP_TIMEDATA>(sampleRate_) : static_cast<MP_TIMEDATA>(kUnitsPerSecond);
  return S_OK;
}

HRESULT CMediaParams::SetUICallback(IMediaParamsUICallback* callback) {
  CAutoLock lock(lock_);
  // AddRef comes before Release, so setting the same callback again cannot free it.
  if (callback) callback->AddRef();
  if (hostCallback_) hostCallback_->Release();
  hostCallback_ = callback;
  return S_OK;
}

IMediaParamsUICallback* CMediaParams::HostCallback() {
  CAutoLock lock(lock_);
  // This reference keeps the callback alive while it is called after the lock is left, even if
  // SetUICallback replaces it meanwhile.
  if (hostCallback_) hostCallback_->AddRef();
  return hostCallback_;
}

// The host's callback is called without the lock: a host may wait there for its streaming
// thread, which needs the lock for every block.
HRESULT CMediaParams::ParamsBeginCapture(DWORD* indices, DWORD count) {
  IMediaParamsUICallback* callback = HostCallback();
  if (!callback) return S_OK;
  const HRESULT hr = callback->ParamsBeginCapture(indices, count);
  callback->Release();
  return hr;
}

HRESULT CMediaParams::ParamsChanged(DWORD* indices, DWORD count, MP_DATA* values) {
  if ((!indices || !values) && count) return E_POINTER;
  {
    CAutoLock lock(lock_);
    for (DWORD k = 0; k < count; ++k) {
      // Every index is checked before any value is stored, so one bad index changes nothing.
      if (indices[k] >= count_) return E_INVALIDARG;
    }
    // No NotifyParamChanged for edits an editor made itself; StoreAndApply's results are not
    // returned, and a NaN value is simply not stored.
    for (DWORD k = 0; k < count; ++k) StoreAndApply(indices[k], values[k], false);
  }
  IMediaParamsUICallback* callback = HostCallback();
  if (!callback) return S_OK;
  const HRESULT hr = callback->ParamsChanged(indices, count, values);
  callback->Release();
  return hr;
}

HRESULT CMediaParams::ParamsEndCapture(DWORD* indices, DWORD count) {
  IMediaParamsUICallback* callback = HostCallback();
  if (!callback) return S_OK;
  const HRESULT hr = callback->ParamsEndCapture(indices, count);
  callback->Release();
  return hr;
}
