// Host face: a small DirectShow graph of the host's, for driving a filter as a DirectX host
// does: a source that offers audio types and pushes samples (16-bit or float, mono or stereo,
// with times, discontinuities and the zero-fill mark), a sink that records what reaches it,
// and the graph that connects, reconnects and changes the state of its filters.
//
//   MiniGraph* graph = MiniGraph::Create();
//   SourceFilter* source = SourceFilter::Create({AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
//   SinkFilter* sink = SinkFilter::Create();
//   graph->AddFilter(source, u"source"); graph->AddFilter(filter, u"filter"); ...
//   graph->ConnectDirect(source->OutputPin(), filterInput, nullptr); ...
//   graph->Pause(); graph->Run(0); source->Push(bytes, size, {.start = 0});
//
// Every object here starts with one reference owned by the caller.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/directshow/dshow.h"
#include "platform/dxplugin/dxplugin_interfaces.h"

namespace dxhost {

// An audio type with a WAVEFORMATEX format block (a WAVEFORMATEXTENSIBLE one when
// `extensibleSubFormat` is given), block alignment and byte rate filled in.
CMediaType AudioType(WORD formatTag, WORD channels, DWORD rate, WORD bits,
                     const GUID* extensibleSubFormat = nullptr);

// A sample that carries the zero-fill mark.
class ZeroFillSample : public CMediaSample, public IZeroFill {
 public:
  ZeroFillSample(CBaseAllocator* allocator, HRESULT* hr, BYTE* buffer, LONG length);
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return CMediaSample::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return CMediaSample::Release(); }
  HRESULT STDMETHODCALLTYPE GetZeroFill(BOOL* on) override;
  HRESULT STDMETHODCALLTYPE SetZeroFill(BOOL on) override;
  void ResetProperties() override;

 private:
  bool zeroFill_ = false;
};

// Hands out ZeroFillSample samples.
class ZeroFillAllocator : public CMemAllocator {
 public:
  ZeroFillAllocator(HRESULT* hr) : CMemAllocator("ZeroFillAllocator", nullptr, hr) {}

 protected:
  CMediaSample* NewSample(BYTE* buffer, LONG length, HRESULT* hr) override;
};

struct PushOptions {
  std::optional<REFERENCE_TIME> start{};  // no start: the sample has no times
  std::optional<REFERENCE_TIME> stop{};   // no stop with a start: VFW_S_NO_STOP_TIME
  bool discontinuity = false;
  bool syncPoint = true;
  bool zeroFill = false;  // set the mark (only samples of a zero-fill source have it)
};

class SourceFilter : public CBaseFilter {
 public:
  // Offers `types` in order; with zeroFill its samples carry the zero-fill interface.
  static SourceFilter* Create(std::vector<CMediaType> types, bool zeroFill = false);

  IPin* OutputPin();
  CBaseOutputPin* Pin();
  // Sample buffers hold this many frames of the connected format (default 4096).
  void SetBufferFrames(int frames) { bufferFrames_ = frames; }
  void SetTypes(std::vector<CMediaType> types);

  // One sample of `size` bytes through the output pin; the downstream result.
  HRESULT Push(const void* data, LONG size, const PushOptions& options = {});
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

 private:
  class OutPin;
  friend class OutPin;
  SourceFilter(std::vector<CMediaType> types, bool zeroFill);
  ~SourceFilter() override;

  CCritSec lock_;
  std::vector<CMediaType> types_;
  bool zeroFill_;
  int bufferFrames_ = 4096;
  OutPin* pin_;
};

struct RecordedSample {
  std::string bytes;  // the data as delivered (actual length)
  HRESULT timeResult;  // GetTime's answer
  REFERENCE_TIME start, stop;
  bool discontinuity, syncPoint, hasZeroFill, zeroFill;
};

struct RecordedSegment {
  REFERENCE_TIME start, stop;
  double rate;
};

class SinkFilter : public CBaseFilter {
 public:
  // Accepts audio types that `accept` agrees to (every audio type without it).
  static SinkFilter* Create(std::function<bool(const CMediaType&)> accept = nullptr);

  IPin* InputPin();
  CBaseInputPin* Pin();

  std::vector<RecordedSample> Samples();
  // All recorded data in order, as one run of bytes.
  std::string Data();
  int EndOfStreamCount();
  int BeginFlushCount();
  int EndFlushCount();
  std::vector<RecordedSegment> Segments();
  void Clear();

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

 private:
  class InPin;
  friend class InPin;
  explicit SinkFilter(std::function<bool(const CMediaType&)> accept);
  ~SinkFilter() override;

  CCritSec lock_;
  std::mutex recordMutex_;
  std::function<bool(const CMediaType&)> accept_;
  std::vector<RecordedSample> samples_;
  std::vector<RecordedSegment> segments_;
  int endOfStream_ = 0, beginFlush_ = 0, endFlush_ = 0;
  InPin* pin_;
};

class MiniGraph : public CUnknown, public IFilterGraph {
 public:
  static MiniGraph* Create();

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* filter, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* filter) override;
  HRESULT STDMETHODCALLTYPE EnumFilters(void** filters) override;
  HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
  // Connects, then carries out the reconnections asked for meanwhile.
  HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override;
  // Queued, as a graph does it after the call that asked for it has returned: the pin and its
  // partner are disconnected and connected again without a type.
  HRESULT STDMETHODCALLTYPE Reconnect(IPin* pin) override;
  HRESULT STDMETHODCALLTYPE Disconnect(IPin* pin) override;
  HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() override;

  // State changes reach the filters from the last added (downstream) to the first.
  HRESULT Run(REFERENCE_TIME start = 0);
  HRESULT Pause();
  HRESULT Stop();

  // Carries out the queued reconnections.
  void RunPendingReconnects();

  struct ReconnectRecord {
    IPin* pin;
    HRESULT result;
  };
  // The reconnections carried out, in order.
  std::vector<ReconnectRecord> Reconnects() const { return reconnects_; }

 private:
  HRESULT ReconnectNow(IPin* pin);

  MiniGraph();
  ~MiniGraph() override;

  std::vector<IBaseFilter*> filters_;  // with references
  std::vector<ReconnectRecord> reconnects_;
  std::vector<IPin*> pending_;  // with references
};

}  // namespace dxhost
