// The filter's input pin "Input": checks types against the filter's formats (and the output's
// type while that is connected), stores the format, and receives samples, flushes, segments
// and end of stream for the filter.
#pragma once

#include "platform/directshow/dshow.h"

class CFilter;

class CFilterInputPin : public CBaseInputPin {
 public:
  CFilterInputPin(CFilter* filter, HRESULT* hr);

  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT SetMediaType(const CMediaType* type) override;
  HRESULT CompleteConnect(IPin* receivePin) override;
  // Sizes the processor's scratch buffers for the agreed sample size, off the streaming thread.
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  CFilter* dxFilter_;
  bool checking_ = false;
};
