// The base of every filter: the state machine (stopped, paused, running) that activates and
// deactivates the connected pins, the graph it has joined, its class identifier, pin
// enumeration and the setup data it registers from. The filter's lock is given by the class
// that derives from it and is shared with its pins.
#pragma once

#include <string>

#include "platform/directshow/CBasePin.h"
#include "platform/directshow/CUnknown.h"

struct AMOVIESETUP_FILTER;

class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
 public:
  CBaseFilter(const char* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* hr = nullptr);
  ~CBaseFilter() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // --- IPersist ---
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // --- IMediaFilter ---
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;

  // --- IBaseFilter ---
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  // The graph is not referenced: it owns the filter.
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

  // --- IAMovieSetup: the filter store entry made from GetSetupData (S_FALSE without it) ---
  HRESULT STDMETHODCALLTYPE Register() override;
  HRESULT STDMETHODCALLTYPE Unregister() override;

  virtual int GetPinCount() = 0;
  // No reference is added.
  virtual CBasePin* GetPin(int n) = 0;
  virtual const AMOVIESETUP_FILTER* GetSetupData() { return nullptr; }

  // Asks the graph to reconnect a pin: VFW_E_NOT_IN_GRAPH without a graph.
  HRESULT ReconnectPin(IPin* pin, const AM_MEDIA_TYPE* type);

  bool IsStopped() const { return state_ == State_Stopped; }
  bool IsActive() const { return state_ != State_Stopped; }
  // For pins that check the state while their own caller holds the filter lock.
  FILTER_STATE StateUnlocked() const { return state_; }
  IFilterGraph* Graph() const { return graph_; }
  REFERENCE_TIME StreamStartTime() const { return start_; }
  CCritSec* Lock() const { return lock_; }

 protected:
  FILTER_STATE state_ = State_Stopped;
  REFERENCE_TIME start_ = 0;
  IReferenceClock* clock_ = nullptr;
  IFilterGraph* graph_ = nullptr;
  std::u16string name_;
  CCritSec* lock_;
  CLSID clsid_;
};
