// The base of every pin: the connection protocol (type agreement with the peer, connect,
// refuse, disconnect), the connection's media type, the current segment, and the pin's face
// to its filter (state, lock). A pin's reference count is its filter's.
//
// Connecting an output pin to an input pin: with a complete type, that type is tried; else the
// input pin's proposals and then the output pin's own (or the other way round) are tried in
// order, each through CheckConnect, CheckMediaType, the peer's ReceiveConnection and
// CompleteConnect. A refused attempt leaves both pins unconnected.
#pragma once

#include <string>

#include "platform/directshow/CCritSec.h"
#include "platform/directshow/CMediaType.h"
#include "platform/directshow/CUnknown.h"
#include "platform/directshow/dshow_interfaces.h"

class CBaseFilter;

class CBasePin : public CUnknown, public IPin {
 public:
  CBasePin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR name,
           PIN_DIRECTION direction);
  ~CBasePin() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;
  // A pin lives as long as its filter: its count is the filter's.
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  // --- IPin ---
  HRESULT STDMETHODCALLTYPE Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  // Records the segment.
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // --- What a pin class decides ---
  virtual HRESULT CheckMediaType(const CMediaType* type) = 0;
  virtual HRESULT SetMediaType(const CMediaType* type);
  // The peer must have the other direction.
  virtual HRESULT CheckConnect(IPin* pin);
  virtual HRESULT BreakConnect();
  virtual HRESULT CompleteConnect(IPin* receivePin);
  // The pin's own proposals: S_OK, VFW_S_NO_MORE_ITEMS past the last, or an error.
  virtual HRESULT GetMediaType(int position, CMediaType* type);
  // Called by the filter on leaving and entering the stopped state, and on running.
  virtual HRESULT Active();
  virtual HRESULT Inactive();
  virtual HRESULT Run(REFERENCE_TIME start);

  bool IsConnected() const { return connected_ != nullptr; }
  IPin* GetConnected() const { return connected_; }
  bool IsStopped() const;
  const CMediaType& CurrentMediaType() const { return mt_; }
  CBaseFilter* Filter() const { return filter_; }
  const std::u16string& Name() const { return name_; }
  REFERENCE_TIME CurrentStartTime() const { return tStart_; }
  REFERENCE_TIME CurrentStopTime() const { return tStop_; }
  double CurrentRate() const { return rate_; }

 protected:
  HRESULT AgreeMediaType(IPin* receivePin, const CMediaType* type);
  HRESULT TryMediaTypes(IPin* receivePin, const CMediaType* partial, IEnumMediaTypes* types);
  HRESULT AttemptConnection(IPin* receivePin, const CMediaType* type);
  void DisconnectInternal();

  CBaseFilter* filter_;
  CCritSec* lock_;
  std::u16string name_;
  IPin* connected_ = nullptr;  // with a reference
  PIN_DIRECTION direction_;
  CMediaType mt_;
  bool tryMyTypesFirst_ = false;
  REFERENCE_TIME tStart_ = 0;
  REFERENCE_TIME tStop_ = 0x7FFFFFFFFFFFFFFFLL;
  double rate_ = 1.0;
};
