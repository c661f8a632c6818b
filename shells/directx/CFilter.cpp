/*
 * Runs the audio effect as a DirectShow filter with one input pin and one output pin. Each
 * incoming sample is processed in place and then delivered downstream. DxSampleTag decides which
 * media types are acceptable, and the pins' format checks and SetPinFormat store the formats that
 * ReceiveSample, GetDeliveryBuffer and DeliverBuffer later rely on. Automation goes through an
 * inner CMediaParams object. ReceiveSample splits each sample at that object's change times, so
 * every run is processed with the parameter values in force at its start. State changes, format
 * setting and end of stream run under the filter lock m_cs.
 */
#include "shells/directx/CFilter.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "shells/directx/CFilterInputPin.h"
#include "shells/directx/CFilterOutputPin.h"
#include "platform/win32/win32_system.h"
#include "shells/directx/DxModule.h"
#include "shells/directx/DxModuleTables.h"
#include "shells/directx/DxParamInfo.h"

namespace {

// The effect's own range: a type at a rate it cannot run at is refused when it connects.
constexpr DWORD kMinSampleRate = static_cast<DWORD>(kVnFxMinSampleRate);
// Both limits are inclusive: DxSampleTag refuses only rates strictly below the minimum or strictly
// above the maximum.
constexpr DWORD kMaxSampleRate = static_cast<DWORD>(kVnFxMaxSampleRate);

// Reference time (100 ns) to a sample position at `rate`, truncated, in 64-bit integers.
LONGLONG SamplesAt(REFERENCE_TIME time, DWORD rate) {
  // Whole seconds and the remainder are scaled separately, so the products stay small instead of
  // multiplying the full time by the rate. Example: time = 1.5 × kUnitsPerSecond at 44100 Hz gives
  // 44100 + 22050 = 66150.
  const LONGLONG seconds = time / kUnitsPerSecond;
  const LONGLONG rest = time % kUnitsPerSecond;
  return seconds * rate + rest * static_cast<LONGLONG>(rate) / kUnitsPerSecond;
}

}  // namespace

// Returns the plain format tag (WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT), or 0 to refuse. It
// accepts only 16-bit PCM or 32-bit float, mono or stereo, with packed blocks and a rate within
// range. `header` is written only when the type is accepted.
WORD DxSampleTag(const CMediaType* type, WAVEFORMATEX* header) {
  if (!type || *type->Type() != MEDIATYPE_Audio || type->IsTemporalCompressed()) return 0;
  if (!type->Format() || type->FormatLength() < sizeof(WAVEFORMATEX)) return 0;
  WAVEFORMATEX wfx;
  // The header is copied out of the format block into a local before any field is read. The length
  // check above guarantees the block holds at least this much.
  std::memcpy(&wfx, type->Format(), sizeof(wfx));
  WORD tag = 0;
  // An extensible header is reduced to its plain tag, so callers can compare input and output tags
  // directly. Its longer length and cbSize are checked first.
  if (wfx.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
    if (type->FormatLength() < sizeof(WAVEFORMATEXTENSIBLE) || wfx.cbSize < kWaveFormatExtensibleExtra) return 0;
    WAVEFORMATEXTENSIBLE ext;
    std::memcpy(&ext, type->Format(), sizeof(ext));
    if (ext.SubFormat == KSDATAFORMAT_SUBTYPE_PCM && wfx.wBitsPerSample == 16) tag = WAVE_FORMAT_PCM;
    if (ext.SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT && wfx.wBitsPerSample == 32) tag = WAVE_FORMAT_IEEE_FLOAT;
  } else if (wfx.wFormatTag == WAVE_FORMAT_PCM && wfx.wBitsPerSample == 16) {
    tag = WAVE_FORMAT_PCM;
  } else if (wfx.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && wfx.wBitsPerSample == 32) {
    tag = WAVE_FORMAT_IEEE_FLOAT;
  }
  if (!tag) return 0;
  if (wfx.nChannels != 1 && wfx.nChannels != 2) return 0;
  // Blocks must be packed. For example, stereo 16-bit needs nBlockAlign = 2 × 16 / 8 = 4.
  if (wfx.nBlockAlign != wfx.nChannels * wfx.wBitsPerSample / 8) return 0;
  if (wfx.nSamplesPerSec < kMinSampleRate || wfx.nSamplesPerSec > kMaxSampleRate) return 0;
  if (header) *header = wfx;
  return tag;
}

CUnknown* CFilter::CreateInstance(IUnknown* outer, HRESULT* hr) {
  HRESULT local = S_OK;
  // Callers may pass a null `hr`; a local then stands in so the code below can always write
  // through it.
  if (!hr) hr = &local;
  *hr = S_OK;
  CFilter* filter = nullptr;
  try {
    // The nothrow new only covers the allocation itself. A bad_alloc thrown during construction is
    // caught below.
    filter = new (std::nothrow) CFilter(outer, hr);
  } catch (const std::bad_alloc&) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  if (!filter) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  // The constructor reports failure through *hr, and a half-built filter is deleted here.
  if (FAILED(*hr)) {
    delete filter;
    return nullptr;
  }
  // The object is returned through its CBaseFilter base, so the CUnknown given out is the one that
  // base provides.
  return static_cast<CBaseFilter*>(filter);
}

CFilter::CFilter(IUnknown* outer, HRESULT* hr)
    : CsDx(), CBaseFilter(nullptr, outer, &m_cs, DxModulePlugin()->desc->dxFilterClsid, hr), CPersistStream(outer, hr) {
  // Both pins must exist before anything else is set up. Each step after them runs only while *hr
  // still reports success.
  input_.reset(new (std::nothrow) CFilterInputPin(this, hr));
  output_.reset(new (std::nothrow) CFilterOutputPin(this, hr));
  if (!input_ || !output_) {
    *hr = E_OUTOFMEMORY;
    return;
  }
  if (SUCCEEDED(*hr)) {
    *hr = CMediaParams::Create(&mediaParams_, GetOwner(), &m_cs);
    if (SUCCEEDED(*hr) && gDxParamInfo) *hr = mediaParams_->InitParamInfo(gDxParamInfo, static_cast<DWORD>(gDxParamInfoCount));
    if (SUCCEEDED(*hr)) *hr = mediaParams_->SetParamSetter(this);
  }
  if (SUCCEEDED(*hr)) *hr = Initialize();
}

CFilter::~CFilter() {
  if (mediaParams_) {
    // The inner object is released through its non-delegating side, because it was created
    // aggregated. The output pin goes before the input pin.
    mediaParams_->NonDelegatingRelease();
    mediaParams_ = nullptr;
  }
  output_.reset();
  input_.reset();
}

HRESULT CFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IDispatch) return GetInterface(static_cast<IDispatch*>(this), object);
  if (iid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), object);
  if (iid == IID_IPersistStream) return GetInterface(static_cast<IPersistStream*>(this), object);
  if (iid == IID_IDxFilter) return GetInterface(static_cast<IDxFilter*>(this), object);
  if (iid == IID_IStaticFilterPreset) return GetInterface(static_cast<IStaticFilterPreset*>(this), object);
  // These four interfaces belong to the inner parameter object. When that object does not exist,
  // the request falls through to the base class.
  if (mediaParams_ && (iid == IID_IMediaParamInfo || iid == IID_IMediaParams || iid == IID_IMediaParamsSetUICallback ||
                       iid == IID_IMediaParamsUICallback)) {
    return mediaParams_->NonDelegatingQueryInterface(iid, object);
  }
  return CBaseFilter::NonDelegatingQueryInterface(iid, object);
}

CBasePin* CFilter::GetPin(int n) {
  if (n == 0) return input_.get();
  if (n == 1) return output_.get();
  return nullptr;
}

HRESULT CFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(&m_cs);
  HRESULT hr = CBaseFilter::Run(start);
  if (FAILED(hr)) return hr;
  // A graph whose input is not connected still reaches its end.
  if (!input_->IsConnected()) EndOfStreamLocked();
  return S_OK;
}

HRESULT CFilter::Pause() {
  CAutoLock lock(&m_cs);
  // Pausing again is a no-op. Any other move into Paused restarts the sample position at 0.
  // Resources are allocated only when coming from Stopped.
  if (state_ == State_Paused) return S_OK;
  const bool wasStopped = state_ == State_Stopped;
  position_ = 0;
  HRESULT hr = CBaseFilter::Pause();
  if (!input_->IsConnected()) EndOfStreamLocked();
  if (wasStopped && SUCCEEDED(hr)) AllocateResources();
  return hr;
}

HRESULT CFilter::Stop() {
  CAutoLock lock(&m_cs);
  // The adapter is reset even when the filter is already stopped. Resources are freed only on a
  // real transition.
  Adapter()->Reset();
  if (state_ == State_Stopped) return S_OK;
  HRESULT hr = CBaseFilter::Stop();
  FreeResources();
  return hr;
}

const AMOVIESETUP_FILTER* CFilter::GetSetupData() { return &gFilterSetup; }

HRESULT CFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = DxModulePlugin()->desc->dxFilterClsid;
  return S_OK;
}

HRESULT CFilter::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  // cElems stays 0 when the allocation fails, so the caller sees an empty list. On success the
  // caller owns the array and frees it with CoTaskMemFree.
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->cElems = 1;
  pages->pElems[0] = DxModulePlugin()->desc->dxPageClsid;
  return S_OK;
}

// The processor holds the filter lock while it takes or sets the values, not while it works
// the host's stream or tells the page.
HRESULT CFilter::WriteToStream(IStream* stream) { return PersistSave(stream); }

HRESULT CFilter::ReadFromStream(IStream* stream) { return PersistLoad(stream); }

HRESULT CFilter::GetPresetCount(int* count) {
  if (!count) return E_POINTER;
  *count = DxModulePlugin()->desc->factoryPresetCount;
  return S_OK;
}

HRESULT CFilter::GetPresetName(int index, WCHAR* name, int size) {
  const VnProductDesc* desc = DxModulePlugin()->desc;
  // `size` counts WCHARs including the terminator.
  if (index < 0 || index >= desc->factoryPresetCount) return E_INVALIDARG;
  if (!name) return E_POINTER;
  if (size <= 0) return E_INVALIDARG;
  // When the conversion fails, for example because the buffer is too short, the output is left
  // empty and the Win32 error is returned.
  if (MultiByteToWideChar(CP_ACP, 0, desc->factoryPresets[index].name, -1, name, size) == 0) {
    name[0] = 0;
    return HRESULT_FROM_WIN32(GetLastError());
  }
  return S_OK;
}

HRESULT CFilter::LoadPreset(int index) {
  const VnProductDesc* desc = DxModulePlugin()->desc;
  if (index < 0 || index >= desc->factoryPresetCount) return E_INVALIDARG;
  // Without the filter lock: the host hears of every value, and its callback may wait for
  // streaming.
  const VnFactoryPreset& preset = desc->factoryPresets[index];
  // The size is given in bytes: one float per parameter.
  LoadFactoryPresetValues(preset.values, desc->paramCount * static_cast<int>(sizeof(float)));
  if (VnPresetMgr* presets = GetPresetMgr()) {
    // The name is set quietly, then the index.
    presets->SetCurrentNameQuiet(preset.name);
    presets->SetCurrentIndex(index);
  }
  return S_OK;
}

HRESULT CFilter::CheckPinFormat(int output, const CMediaType* type) {
  if (!type) return E_POINTER;
  WAVEFORMATEX header;
  if (!DxSampleTag(type, &header)) return VFW_E_TYPE_NOT_ACCEPTED;
  // A nonzero `output` selects the output check; otherwise the input check runs.
  return output ? IsValidOutputFormat(&header) : IsValidInputFormat(&header);
}

HRESULT CFilter::CheckFormatPair(const CMediaType* input, const CMediaType* output) {
  if (!input || !output) return E_POINTER;
  HRESULT hr = CheckPinFormat(0, input);
  if (FAILED(hr)) return hr;
  hr = CheckPinFormat(1, output);
  if (FAILED(hr)) return hr;
  WAVEFORMATEX in, out;
  const WORD inTag = DxSampleTag(input, &in);
  const WORD outTag = DxSampleTag(output, &out);
  // The pair must share one rate and one sample format. Channel counts may differ, and
  // IsValidTransform judges them.
  if (in.nSamplesPerSec != out.nSamplesPerSec) return VFW_E_TYPE_NOT_ACCEPTED;
  // The sample is processed in place: what comes out is in the input's sample format.
  if (inTag != outTag) return VFW_E_TYPE_NOT_ACCEPTED;
  return IsValidTransform(&in, &out);
}

HRESULT CFilter::GetOutputFormat(int position, CMediaType* type) {
  // Only one output type is offered, at position 0. It is the stored input header adjusted by
  // AdjustOutputFormat. A wFormatTag of 0 means no input format has been stored yet.
  if (!input_->IsConnected()) return E_UNEXPECTED;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  if (!type || GetInputFormat()->wFormatTag == 0 || !type->Format()) return E_FAIL;
  // The block is made to fit the header, whatever size it had.
  BYTE* block = type->ReallocFormatBuffer(sizeof(WAVEFORMATEX));
  if (!block) return E_OUTOFMEMORY;
  std::memcpy(block, GetInputFormat(), sizeof(WAVEFORMATEX));
  return AdjustOutputFormat(reinterpret_cast<WAVEFORMATEX*>(block));
}

HRESULT CFilter::SetPinFormat(int output, const CMediaType* type) {
  CAutoLock lock(&m_cs);
  HRESULT hr = CheckPinFormat(output, type);
  if (FAILED(hr)) return hr;
  WAVEFORMATEX header;
  const WORD tag = DxSampleTag(type, &header);
  StoreFormat(output != 0, header, tag);
  bool accepted = true;
  if (!output) {
    if (mediaParams_) mediaParams_->SetSampleRate(header.nSamplesPerSec);
    // The input's rate goes to the parameter object and to the adapter.
    accepted = Adapter()->SetSampleRate(static_cast<float>(header.nSamplesPerSec));
  }
  const WAVEFORMATEX* in = GetInputFormat();
  const WAVEFORMATEX* out = GetOutputFormat();
  if (in->wFormatTag != 0 && out->wFormatTag != 0) {
    // Channels are set once both formats are known. `accepted` sits on the right, so SetChannels
    // is called even after the rate was refused, and either refusal gives E_INVALIDARG.
    accepted = Adapter()->SetChannels(in->nChannels, out->nChannels) && accepted;
  }
  return accepted ? S_OK : E_INVALIDARG;
}

HRESULT CFilter::GetDeliveryBuffer(CFilterOutputPin* pin, DxAudioBuffer* buffer, REFERENCE_TIME* start,
                                   BOOL syncPoint, BOOL discontinuity, BOOL preroll) {
  if (!pin || !buffer) return E_POINTER;
  if (!pin->IsConnected()) return E_UNEXPECTED;
  IMediaSample* sample = nullptr;
  HRESULT hr = pin->CBaseOutputPin::GetDeliveryBuffer(&sample, start, nullptr, 0);
  if (FAILED(hr)) return hr;
  sample->SetSyncPoint(syncPoint);
  sample->SetDiscontinuity(discontinuity);
  sample->SetPreroll(preroll);
  const int align = GetOutputFormat()->nBlockAlign;
  // The count is in frames, not bytes. For example, a 4096-byte sample in stereo 16-bit (align 4)
  // gives 1024 frames.
  buffer->count = align > 0 ? sample->GetSize() / align : 0;
  buffer->offset = 0;
  buffer->sample = sample;
  buffer->zeroFill = 1;
  return S_OK;
}

// Mode 0 delivers the buffer's frames as data; any other mode sends end of stream instead. A
// nonzero `release` drops the buffer's sample reference.
HRESULT CFilter::DeliverBuffer(CFilterOutputPin* pin, DxAudioBuffer* buffer, int mode, int release) {
  if (!buffer || !buffer->sample) return E_POINTER;
  HRESULT hr = S_OK;
  if (!pin || !pin->IsConnected()) {
    hr = E_UNEXPECTED;
  } else if (mode == 0) {
    const int align = GetOutputFormat()->nBlockAlign;
    if (buffer->zeroFill) buffer->GetData(align);
    // The data length is counted from the buffer's frame count, not from the sample's size.
    buffer->sample->SetActualDataLength(buffer->count * align);
    hr = pin->Deliver(buffer->sample);
  } else {
    hr = pin->DeliverEndOfStream();
  }
  // Released on every path, also when nothing could be delivered.
  if (release) {
    buffer->sample->Release();
    buffer->sample = nullptr;
  }
  return hr;
}

HRESULT CFilter::ProcessRun(DxAudioBuffer* buffer, LONGLONG cursor, int frames) {
  if (mediaParams_) {
    // Parameter values are brought up to `cursor` even for zero frames, so a change exactly at the
    // current position still takes effect.
    HRESULT hr = mediaParams_->UpdateValuesForSample(cursor);
    if (FAILED(hr)) return hr;
  }
  if (frames <= 0) return S_OK;
  buffer->count = frames;
  Process(cursor, buffer, buffer);
  // The offset advances in bytes.
  buffer->offset += frames * GetInputFormat()->nBlockAlign;
  return S_OK;
}

HRESULT CFilter::ReceiveSample(IMediaSample* sample) {
  const WAVEFORMATEX* in = GetInputFormat();
  const int align = in->nBlockAlign;
  // A discontinuity restarts the position from the sample's start time. It needs no stop time.
  if (sample->IsDiscontinuity() == S_OK) {
    REFERENCE_TIME start = 0, stop = 0;
    HRESULT hr = sample->GetTime(&start, &stop);
    if (hr == S_OK || hr == VFW_S_NO_STOP_TIME) position_ = SamplesAt(start, in->nSamplesPerSec);
  }
  const int count = align > 0 ? sample->GetActualDataLength() / align : 0;
  DxAudioBuffer buffer{count, 0, sample, ReadZeroFill(sample)};
  // This extra reference is the one DeliverBuffer drops when it releases. Every early return below
  // drops it instead.
  sample->AddRef();

  const LONGLONG end = position_ + count;
  LONGLONG cursor = position_;
  LONGLONG from = position_;
  int done = 0;
  for (;;) {
    DWORD n = 0;
    // S_FALSE means more change times remain than fit in changeTimes_. The loop then asks again
    // from just after the last time it received.
    HRESULT listed = mediaParams_ ? mediaParams_->GetChangeTimes(from, end, changeTimes_, static_cast<DWORD>(std::size(changeTimes_)), &n) : S_OK;
    if (FAILED(listed)) {
      sample->Release();
      return listed;
    }
    for (DWORD k = 0; k < n; ++k) {
      const LONGLONG t = changeTimes_[k];
      // The run ends at each change time, but never beyond the sample. Example: 512 frames at
      // position 1000 with changes at 1000 and 1200: the change at 1000 gives 0 frames but loads
      // its values, the change at 1200 gives 200 frames, and the remaining 312 frames are
      // processed after the loop.
      const int frames = t != cursor ? static_cast<int>(std::min<LONGLONG>(t - cursor, count - done)) : 0;
      HRESULT hr = ProcessRun(&buffer, cursor, frames);
      if (FAILED(hr)) {
        sample->Release();
        return hr;
      }
      if (t != cursor) {
        cursor = t;
        done += frames;
      }
    }
    if (listed != S_FALSE || n == 0) break;
    from = changeTimes_[n - 1] + 1;
  }
  if (done < count) {
    HRESULT hr = ProcessRun(&buffer, cursor, count - done);
    if (FAILED(hr)) {
      sample->Release();
      return hr;
    }
  }

  // The whole sample is delivered from its start, because it was processed in place.
  buffer.count = count;
  buffer.offset = 0;
  HRESULT delivered = DeliverBuffer(output_.get(), &buffer, 0, 1);
  // The position advances by the whole sample even when the delivery failed.
  position_ += count;
  // What the downstream pin answered: a source stops pushing on a refusal or a flush.
  return delivered;
}

// The caller must already hold m_cs, as Run and Pause do.
HRESULT CFilter::EndOfStreamLocked() {
  DxAudioBuffer buffer;
  // A sample is taken from the output pin only so that the processor has a buffer to answer with.
  // It is sent as end of stream, not as data.
  HRESULT hr = GetDeliveryBuffer(output_.get(), &buffer, nullptr, FALSE, FALSE, FALSE);
  if (FAILED(hr)) return hr;
  // The effect has no tail to give: the processor answers done at once.
  for (int tries = 0; tries < 16 && Process(position_, nullptr, &buffer) != 1; ++tries) {
  }
  return DeliverBuffer(output_.get(), &buffer, 1, 1);
}
