/*
 * Builds audio media types and runs a small filter graph that holds a reference to each added
 * filter, connects pins directly, and queues reconnection requests until the connect call that
 * triggered them has returned. Filters are kept in the order added, and Run and Pause walk that
 * list backwards, so later filters change state before earlier ones. Reconnect only queues the
 * pin; ConnectDirect and RunPendingReconnects drain the queue first-in first-out and record each
 * outcome in reconnects_. Destruction stops the graph, breaks every pin connection, then detaches
 * and releases the filters.
 */
#include <cstring>
#include <new>

#include "platform/dxplugin/mini_graph_host.h"

namespace dxhost {

// Block alignment is whole bytes per frame: 2 channels of 16 bits gives 4, and at 44100 Hz the
// byte rate is 4 * 44100 = 176400. Without a subformat the block stays a plain WAVEFORMATEX whose
// cbSize keeps the zero from the value initialization.
CMediaType AudioType(WORD formatTag, WORD channels, DWORD rate, WORD bits, const GUID* extensibleSubFormat) {
  CMediaType type(&MEDIATYPE_Audio);
  // Only the float tag selects the float subtype; every other tag, an extensible one included, is
  // labelled PCM.
  type.SetSubtype(formatTag == WAVE_FORMAT_IEEE_FLOAT ? &MEDIASUBTYPE_IEEE_FLOAT : &MEDIASUBTYPE_PCM);
  type.SetFormatType(&FORMAT_WaveFormatEx);
  WAVEFORMATEXTENSIBLE wfx{};
  wfx.Format.wFormatTag = formatTag;
  wfx.Format.nChannels = channels;
  wfx.Format.nSamplesPerSec = rate;
  wfx.Format.wBitsPerSample = bits;
  wfx.Format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  wfx.Format.nAvgBytesPerSec = rate * wfx.Format.nBlockAlign;
  ULONG size = sizeof(WAVEFORMATEX);
  if (extensibleSubFormat) {
    wfx.Format.cbSize = kWaveFormatExtensibleExtra;
    wfx.wValidBitsPerSample = bits;
    // Any channel count other than one gets the same mask as two channels.
    wfx.dwChannelMask = channels == 1 ? 0x4 : 0x3;
    wfx.SubFormat = *extensibleSubFormat;
    size = sizeof(WAVEFORMATEXTENSIBLE);
  }
  type.SetFormat(reinterpret_cast<const BYTE*>(&wfx), size);
  // The fixed sample size is one frame.
  type.SetSampleSize(wfx.Format.nBlockAlign);
  return type;
}

// The new graph starts with the one reference the caller owns; releasing it runs the destructor.
MiniGraph* MiniGraph::Create() {
  auto* graph = new MiniGraph();
  graph->NonDelegatingAddRef();
  return graph;
}

MiniGraph::MiniGraph() : CUnknown("MiniGraph", nullptr) {}

MiniGraph::~MiniGraph() {
  // Queued reconnections are released without being carried out, before the filters are stopped.
  for (IPin* pin : pending_) pin->Release();
  Stop();
  // Connected pins hold their partners: the graph breaks every connection before it lets go.
  for (IBaseFilter* filter : filters_) {
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins))) continue;
    IPin* pin = nullptr;
    ULONG got = 0;
    // Each pin from the enumerator comes with a reference, released after both ends are
    // disconnected; the partner is disconnected first so neither side keeps the other.
    while (pins->Next(1, &pin, &got) == S_OK && got == 1) {
      IPin* peer = nullptr;
      if (SUCCEEDED(pin->ConnectedTo(&peer))) {
        peer->Disconnect();
        peer->Release();
      }
      pin->Disconnect();
      pin->Release();
    }
    pins->Release();
  }
  // Filters leave the graph only after every connection is broken, and then the graph's reference
  // is released.
  for (IBaseFilter* filter : filters_) {
    filter->JoinFilterGraph(nullptr, nullptr);
    filter->Release();
  }
}

HRESULT MiniGraph::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IFilterGraph) return GetInterface(static_cast<IFilterGraph*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// The join comes before the reference is taken, so a refused join leaves the list untouched and
// the graph holding no reference.
HRESULT MiniGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
  if (!filter) return E_POINTER;
  HRESULT hr = filter->JoinFilterGraph(this, name);
  if (FAILED(hr)) return hr;
  filter->AddRef();
  filters_.push_back(filter);
  return S_OK;
}

// Removes the first matching entry only; the filter is detached before the graph's reference is
// dropped, since that release may destroy it.
HRESULT MiniGraph::RemoveFilter(IBaseFilter* filter) {
  for (auto it = filters_.begin(); it != filters_.end(); ++it) {
    if (*it == filter) {
      filter->JoinFilterGraph(nullptr, nullptr);
      filters_.erase(it);
      filter->Release();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT MiniGraph::EnumFilters(void**) { return E_NOTIMPL; }
HRESULT MiniGraph::FindFilterByName(LPCWSTR, IBaseFilter**) { return E_NOTIMPL; }

HRESULT MiniGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) {
  if (!output || !input) return E_POINTER;
  // The caller gets the connect result even if a queued reconnection fails afterwards; those
  // outcomes go to reconnects_.
  HRESULT hr = output->Connect(input, type);
  RunPendingReconnects();
  return hr;
}

HRESULT MiniGraph::Reconnect(IPin* pin) {
  if (!pin) return E_POINTER;
  // The queue's reference keeps the pin alive until RunPendingReconnects has handled it.
  pin->AddRef();
  pending_.push_back(pin);
  return S_OK;
}

void MiniGraph::RunPendingReconnects() {
  // Taken from the front, so reconnections run in the order asked; a request queued during a
  // reconnection is also handled, since emptiness is checked on every pass.
  while (!pending_.empty()) {
    IPin* pin = pending_.front();
    pending_.erase(pending_.begin());
    ReconnectNow(pin);
    pin->Release();
  }
}

HRESULT MiniGraph::ReconnectNow(IPin* pin) {
  IPin* peer = nullptr;
  // An unconnected pin is left alone; the ConnectedTo failure is recorded as its result.
  HRESULT hr = pin->ConnectedTo(&peer);
  if (SUCCEEDED(hr)) {
    PIN_DIRECTION direction;
    pin->QueryDirection(&direction);
    // Whichever end was passed, the output side makes the connection, and the null type lets the
    // pins negotiate afresh.
    IPin* output = direction == PINDIR_OUTPUT ? pin : peer;
    IPin* input = direction == PINDIR_OUTPUT ? peer : pin;
    output->Disconnect();
    input->Disconnect();
    hr = output->Connect(input, nullptr);
    peer->Release();
  }
  reconnects_.push_back({pin, hr});
  return hr;
}

HRESULT MiniGraph::Disconnect(IPin* pin) {
  if (!pin) return E_POINTER;
  return pin->Disconnect();
}

HRESULT MiniGraph::SetDefaultSyncSource() { return S_OK; }

// Stops at the first failure, leaving the filters already changed in the new state; Pause does the
// same.
HRESULT MiniGraph::Run(REFERENCE_TIME start) {
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
    HRESULT hr = (*it)->Run(start);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT MiniGraph::Pause() {
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
    HRESULT hr = (*it)->Pause();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT MiniGraph::Stop() {
  HRESULT result = S_OK;
  // Unlike Run and Pause, every filter is asked to stop and the first failure is the one returned.
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
    HRESULT hr = (*it)->Stop();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

}  // namespace dxhost
