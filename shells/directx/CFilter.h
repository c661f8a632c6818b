// The COM object a DirectX host creates for one instance of the effect: an audio filter with
// one input and one output pin that processes each sample in place and passes that same
// sample on. It joins the base classes' filter, pins and persistence to the processor, owns
// the automation object (aggregated, answered through this filter's QueryInterface) and
// follows its envelopes to the exact sample while streaming.
//
// The processor's critical section is the filter lock: the base filter and both pins use it,
// and every state change, connection and stream call holds it. Persistence and presets hold it
// while they take or set the values, never while the host's stream, the host's callback or
// the page is called.
#pragma once

#include <memory>

#include "platform/directshow/dshow.h"
#include "shells/directx/CsDx.h"
#include "shells/directx/DxAudioBuffer.h"

class CFilterInputPin;
class CFilterOutputPin;

class CFilter : public CsDx,
                public CBaseFilter,
                public ISpecifyPropertyPages,
                public IDispatch,
                public CPersistStream,
                public IStaticFilterPreset {
 public:
  // The new filter (no reference taken), or null with a failure in *hr when memory is
  // exhausted or the effect did not open.
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // --- Filter ---
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  // gFilterSetup: what IAMovieSetup registers in the filter store.
  const AMOVIESETUP_FILTER* GetSetupData() override;

  // --- ISpecifyPropertyPages ---
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

  // --- IDispatch: not supported ---
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // --- Persistence ---
  int SizeMax() override { return PersistGetSize(); }
  HRESULT WriteToStream(IStream* stream) override;
  HRESULT ReadFromStream(IStream* stream) override;

  // --- IStaticFilterPreset ---
  HRESULT STDMETHODCALLTYPE GetPresetCount(int* count) override;
  HRESULT STDMETHODCALLTYPE GetPresetName(int index, WCHAR* name, int size) override;
  HRESULT STDMETHODCALLTYPE LoadPreset(int index) override;

  // --- Formats ---
  using CsDx::GetOutputFormat;  // the stored output format, beside the proposal below
  HRESULT CheckPinFormat(int output, const CMediaType* type);
  HRESULT CheckFormatPair(const CMediaType* input, const CMediaType* output);
  HRESULT GetOutputFormat(int position, CMediaType* type);
  HRESULT SetPinFormat(int output, const CMediaType* type);

  // --- Streaming ---
  HRESULT GetDeliveryBuffer(CFilterOutputPin* pin, DxAudioBuffer* buffer, REFERENCE_TIME* start, BOOL syncPoint,
                            BOOL discontinuity, BOOL preroll);
  // Mode 0: processed data; mode 1: end of stream. With release the sample is released.
  HRESULT DeliverBuffer(CFilterOutputPin* pin, DxAudioBuffer* buffer, int mode, int release);

  CFilterInputPin* InputPin() const { return input_.get(); }
  CFilterOutputPin* OutputPin() const { return output_.get(); }
  LONGLONG SamplePosition() const { return position_; }

 private:
  friend class CFilterInputPin;
  CFilter(IUnknown* outer, HRESULT* hr);
  ~CFilter() override;

  // The body of CFilterInputPin::Receive, with the filter lock held.
  HRESULT ReceiveSample(IMediaSample* sample);
  // Brings the automation up to date at `cursor` and processes `frames` frames of the buffer
  // from its offset on, advancing it.
  HRESULT ProcessRun(DxAudioBuffer* buffer, LONGLONG cursor, int frames);
  // The end-of-stream path of the input pin, with the filter lock held.
  HRESULT EndOfStreamLocked();

  std::unique_ptr<CFilterInputPin> input_;
  std::unique_ptr<CFilterOutputPin> output_;
  LONGLONG position_ = 0;  // samples since the last Pause or discontinuity
  // Change times of one round while receiving (more are taken in further rounds); a member so
  // the streaming thread never allocates.
  LONGLONG changeTimes_[64];
};

// How a type's samples are processed: WAVE_FORMAT_PCM (16-bit) or WAVE_FORMAT_IEEE_FLOAT
// (32-bit), with its 18-byte header; 0 for a type the filter does not take. Requires an audio
// type without temporal compression, a format block of at least 18 bytes, 1 or 2 channels,
// nBlockAlign = channels × bits / 8 and a rate the effect runs at (8000 to 192000 Hz).
// WAVE_FORMAT_EXTENSIBLE is taken only with a complete extension whose subformat is 16-bit PCM
// or 32-bit float.
WORD DxSampleTag(const CMediaType* type, WAVEFORMATEX* header);
