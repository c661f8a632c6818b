/*
 * Records everything a sink input pin receives: each sample's bytes, times, flags and zero-fill
 * mark, plus counts of end-of-stream and flush calls and every new segment. The pin's streaming
 * calls write the records under recordMutex_, a lock apart from the filter lock, and the filter's
 * accessors copy them out under the same mutex, so another thread can read while samples arrive.
 * Clear resets all records and counters at once.
 */
#include <new>

#include "platform/dxplugin/mini_graph_host.h"

namespace dxhost {

class SinkFilter::InPin : public CBaseInputPin {
 public:
  // The pin shares the filter's lock and keeps a plain pointer back to its owning filter.
  InPin(SinkFilter* filter, HRESULT* hr) : CBaseInputPin("sink pin", filter, &filter->lock_, hr, u"In"), sink_(filter) {}

  // The major type must be audio; the optional predicate then decides, so a null predicate accepts
  // every audio type.
  HRESULT CheckMediaType(const CMediaType* type) override {
    if (*type->Type() != MEDIATYPE_Audio) return VFW_E_TYPE_NOT_ACCEPTED;
    if (sink_->accept_ && !sink_->accept_(*type)) return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override {
    // The base check runs first, and any answer other than S_OK, success codes such as S_FALSE
    // included, is passed back with nothing recorded.
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    RecordedSample record{};
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // Only the actual data length is copied, not the whole buffer size.
    record.bytes.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(sample->GetActualDataLength()));
    // The GetTime result is kept so a sample without times, or with a start and no stop, can be
    // told apart from one with both.
    record.timeResult = sample->GetTime(&record.start, &record.stop);
    record.discontinuity = sample->IsDiscontinuity() == S_OK;
    record.syncPoint = sample->IsSyncPoint() == S_OK;
    IZeroFill* mark = nullptr;
    // Samples without the interface leave hasZeroFill and zeroFill false from the value
    // initialization.
    if (SUCCEEDED(sample->QueryInterface(IID_IZeroFill, reinterpret_cast<void**>(&mark)))) {
      BOOL on = FALSE;
      mark->GetZeroFill(&on);
      record.hasZeroFill = true;
      record.zeroFill = on != FALSE;
      mark->Release();
    }
    // Only the push into the list holds the mutex; the sample itself is read outside it.
    std::lock_guard<std::mutex> lock(sink_->recordMutex_);
    sink_->samples_.push_back(std::move(record));
    return S_OK;
  }

  // End of stream is only counted; it is not passed on to the base pin.
  HRESULT STDMETHODCALLTYPE EndOfStream() override {
    std::lock_guard<std::mutex> lock(sink_->recordMutex_);
    ++sink_->endOfStream_;
    return S_OK;
  }

  // Counted in a scope of its own so the mutex is released before the base pin's flush handling
  // runs.
  HRESULT STDMETHODCALLTYPE BeginFlush() override {
    {
      std::lock_guard<std::mutex> lock(sink_->recordMutex_);
      ++sink_->beginFlush_;
    }
    return CBaseInputPin::BeginFlush();
  }

  HRESULT STDMETHODCALLTYPE EndFlush() override {
    {
      std::lock_guard<std::mutex> lock(sink_->recordMutex_);
      ++sink_->endFlush_;
    }
    return CBaseInputPin::EndFlush();
  }

  // Every segment is kept in order of arrival, duplicates included.
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override {
    {
      std::lock_guard<std::mutex> lock(sink_->recordMutex_);
      sink_->segments_.push_back({start, stop, rate});
    }
    return CBaseInputPin::NewSegment(start, stop, rate);
  }

 private:
  SinkFilter* sink_;
};

SinkFilter* SinkFilter::Create(std::function<bool(const CMediaType&)> accept) {
  auto* sink = new SinkFilter(std::move(accept));
  sink->NonDelegatingAddRef();
  return sink;
}

SinkFilter::SinkFilter(std::function<bool(const CMediaType&)> accept)
    : CBaseFilter("SinkFilter", nullptr, &lock_, CLSID_NULL), accept_(std::move(accept)) {
  HRESULT hr = S_OK;
  // The pin is owned by the filter and deleted in its destructor.
  pin_ = new InPin(this, &hr);
}

SinkFilter::~SinkFilter() { delete pin_; }

IPin* SinkFilter::InputPin() { return pin_; }
CBaseInputPin* SinkFilter::Pin() { return pin_; }
CBasePin* SinkFilter::GetPin(int n) { return n == 0 ? pin_ : nullptr; }

std::vector<RecordedSample> SinkFilter::Samples() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  return samples_;
}

// Joins the recorded byte strings in receive order, so sample boundaries are lost.
std::string SinkFilter::Data() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  std::string all;
  for (const RecordedSample& s : samples_) all += s.bytes;
  return all;
}

int SinkFilter::EndOfStreamCount() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  return endOfStream_;
}

int SinkFilter::BeginFlushCount() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  return beginFlush_;
}

int SinkFilter::EndFlushCount() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  return endFlush_;
}

std::vector<RecordedSegment> SinkFilter::Segments() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  return segments_;
}

// Samples, segments and all three counters are reset together under one lock.
void SinkFilter::Clear() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  samples_.clear();
  segments_.clear();
  endOfStream_ = beginFlush_ = endFlush_ = 0;
}

}  // namespace dxhost
