// The host maker's automation object. It lives aggregated inside a filter (its interfaces
// answer through the filter's IUnknown) and publishes one automation parameter per record of
// the filter's parameter-information table: values, envelopes, and the user-interface
// callbacks. While streaming, the filter asks it where envelopes change inside a block and has
// it bring every enveloped value up to date for a sample position; values reach the processor
// through its CParamSetter.
//
// Threads: every operation takes the owner's filter lock, the one lock the processor uses too,
// so automation from any thread and processing never wait on each other in opposite orders.
// The setter is called with that lock held; the host's callback never is.
#pragma once

#include <memory>
#include <vector>

#include "platform/directshow/CCritSec.h"
#include "platform/directshow/CUnknown.h"
#include "platform/dxplugin/CParamEnvelope.h"
#include "platform/dxplugin/dxplugin_interfaces.h"
#include "platform/dxplugin/medparam.h"

// One record of a parameter-information table: the information published to the host, then
// three values of the automation object's own: the internal range the normalised value is
// mapped onto before it reaches the setter (min, max) and one reserved value.
struct DxParamInfoRecord {
  MP_PARAMINFO mpi;
  float internalMin;
  float internalMax;
  float reserved;
};

class CMediaParams : public CUnknown,
                     public IMediaParams,
                     public IMediaParamInfo,
                     public IMediaParamsSetUICallback,
                     public IMediaParamsUICallback {
 public:
  // A new object aggregated under `outer` (its owner), using the owner's lock; *out holds the
  // non-delegating reference the owner releases. E_OUTOFMEMORY when memory is exhausted.
  static HRESULT Create(CMediaParams** out, IUnknown* outer, CCritSec* lock);

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // --- Set-up by the owner ---
  // The table is not copied; it must outlive this object. Values start at the neutral ones.
  HRESULT InitParamInfo(const DxParamInfoRecord* table, DWORD count);
  HRESULT SetParamSetter(CParamSetter* setter);
  HRESULT SetSampleRate(ULONG sampleRate);

  // --- Streaming ---
  // The sample positions in [start, end) at which some envelope changes, sorted and without
  // repeats, into times[capacity]. S_FALSE when more exist than fit (the first `capacity` are
  // given); S_OK otherwise. Never allocates.
  HRESULT GetChangeTimes(LONGLONG start, LONGLONG end, LONGLONG* times, DWORD capacity, DWORD* count);
  // Every enveloped parameter whose envelope has begun gets its value at `position`; those
  // that change go to the setter (SetParamValue, then NotifyParamChanged).
  HRESULT UpdateValuesForSample(LONGLONG position);

  // --- IMediaParams ---
  HRESULT STDMETHODCALLTYPE GetParam(DWORD index, MP_DATA* value) override;
  // Clamped to the parameter's range and set synchronously through the setter.
  HRESULT STDMETHODCALLTYPE SetParam(DWORD index, MP_DATA value) override;
  HRESULT STDMETHODCALLTYPE AddEnvelope(DWORD index, DWORD count, MP_ENVELOPE_SEGMENT* segments) override;
  HRESULT STDMETHODCALLTYPE FlushEnvelope(DWORD index, REFERENCE_TIME start, REFERENCE_TIME end) override;
  HRESULT STDMETHODCALLTYPE SetTimeFormat(GUID format, MP_TIMEDATA data) override;

  // --- IMediaParamInfo ---
  HRESULT STDMETHODCALLTYPE GetParamCount(DWORD* count) override;
  HRESULT STDMETHODCALLTYPE GetParamInfo(DWORD index, MP_PARAMINFO* info) override;
  HRESULT STDMETHODCALLTYPE GetParamText(DWORD index, WCHAR** text) override;
  HRESULT STDMETHODCALLTYPE GetNumTimeFormats(DWORD* count) override;
  HRESULT STDMETHODCALLTYPE GetSupportedTimeFormat(DWORD index, GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetCurrentTimeFormat(GUID* format, MP_TIMEDATA* data) override;

  // --- IMediaParamsSetUICallback: the host's own callback, told of every gesture ---
  HRESULT STDMETHODCALLTYPE SetUICallback(IMediaParamsUICallback* callback) override;

  // --- IMediaParamsUICallback: what an editor calls; passed on to the host's callback ---
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD* indices, DWORD count) override;
  // Sets each value (as SetParam) before the host hears of it.
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD* indices, DWORD count, MP_DATA* values) override;
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD* indices, DWORD count) override;

 private:
  CMediaParams(IUnknown* outer, CCritSec* lock);
  ~CMediaParams() override;

  // The host's callback with a reference the caller releases, or null.
  IMediaParamsUICallback* HostCallback();
  // With the lock held: clamps, stores and hands the value to the setter.
  HRESULT StoreAndApply(DWORD index, MP_DATA value, bool notify);
  float ToInternal(DWORD index, MP_DATA value) const;

  CCritSec* lock_;
  const DxParamInfoRecord* info_ = nullptr;
  DWORD count_ = 0;
  std::unique_ptr<MP_DATA[]> values_;
  std::unique_ptr<CParamEnvelope[]> envelopes_;
  CParamSetter* setter_ = nullptr;
  IMediaParamsUICallback* hostCallback_ = nullptr;  // with a reference
  double sampleRate_ = 44100.0;
  bool samplesFormat_ = false;
};
