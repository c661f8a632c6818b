// The processor at the heart of the DirectX filter: it opens the effect through the effect
// host adapter, converts the host's interleaved 16-bit or float samples to the effect's float
// channels and back, saves and loads the automation values in the host's project stream,
// loads factory presets, and answers the property page (IDxFilter) and the automation object
// (CParamSetter).
//
// Threads: the streaming thread (Process, and automation applied inside a received sample)
// and the user-interface thread (IDxFilter, presets, persistence) both hold the filter lock
// (m_cs) whenever they reach the adapter or the preset manager; Adapter() checks it in debug
// builds. Parameter notifications from automation are kept until the page collects them on
// its own thread (DeliverNotifications). The interfaces' IUnknown is the filter's.
#pragma once

#include <memory>

#include "platform/dxplugin/CDXi.h"
#include "platform/dxplugin/CMediaParams.h"
#include "platform/dxplugin/dxplugin_interfaces.h"

class VnFxHostC;
struct DxAudioBuffer;

class CsDx : public CDXi, public IDxFilter, public CParamSetter {
 public:
  // Opens the effect; on failure shows "Unable to open VnFX Dll ..." and Initialize fails.
  CsDx();
  ~CsDx() override;

  // --- CDXi ---
  // S_OK when the effect opened and every table exists; E_FAIL when the effect did not open;
  // E_OUTOFMEMORY when a table could not be allocated.
  HRESULT Initialize() override;
  HRESULT IsValidInputFormat(const WAVEFORMATEX* format) override;
  HRESULT IsValidOutputFormat(const WAVEFORMATEX* format) override;
  HRESULT IsValidTransform(const WAVEFORMATEX* input, const WAVEFORMATEX* output) override;
  HRESULT AdjustOutputFormat(WAVEFORMATEX* format) override;
  const WAVEFORMATEX* GetInputFormat() override { return &inputFormat_; }
  const WAVEFORMATEX* GetOutputFormat() override { return &outputFormat_; }
  // In place: the output buffer is the input's sample. 1 without input, else 0; a block the
  // processor cannot handle stays unchanged.
  HRESULT Process(LONGLONG samplePosition, DxAudioBuffer* input, DxAudioBuffer* output) override;
  HRESULT AllocateResources() override { return S_OK; }
  HRESULT FreeResources() override { return S_OK; }
  int PersistGetSize() override;
  // A stream that ends early or cannot be read changes nothing (E_FAIL); values out of
  // range or for unknown parameters are skipped.
  HRESULT PersistLoad(IStream* stream) override;
  HRESULT PersistSave(IStream* stream) override;

  // --- IDxFilter ---
  int STDMETHODCALLTYPE SetParamNormalized(int index, float normalized) override;
  int STDMETHODCALLTYPE ValueToNormalized(int index, float value, float* normalized) override;
  int STDMETHODCALLTYPE NormalizedToValue(int index, float normalized, float* value) override;
  int STDMETHODCALLTYPE GetValueText(int index, char* text, int size) override;
  int STDMETHODCALLTYPE ParseValueText(int index, const char* text, float* normalized) override;
  int STDMETHODCALLTYPE GetParamName(int index, char* name, int size) override;
  int STDMETHODCALLTYPE SendEffectMessage(int code, int index, int arg, void* data, void* out, float value) override;
  int STDMETHODCALLTYPE SetNotifyReceiver(CNotifyReceiver* receiver) override;
  int STDMETHODCALLTYPE BeginChangeGroup() override;
  int STDMETHODCALLTYPE EndChangeGroup() override;
  VnPresetMgr* STDMETHODCALLTYPE GetPresetMgr() override;
  VnfxC* STDMETHODCALLTYPE GetEffect() override;
  int STDMETHODCALLTYPE DeliverNotifications() override;
  int STDMETHODCALLTYPE EnterFilterLock() override;
  int STDMETHODCALLTYPE LeaveFilterLock() override;

  // --- CParamSetter ---
  HRESULT SetParamValue(int index, float normalized) override;
  // Marks the parameter for the registered page (nothing without one).
  HRESULT NotifyParamChanged(int index) override;
  HRESULT GetParamText(int index, char* text, int size) override;

  // Copies the values (unit values, `bytes` = parameter count × 4), lets the plug-in object
  // see them, and sets each through the automation object's user-interface callback, so the
  // host records it; false and nothing done for a block of the wrong size.
  bool LoadFactoryPresetValues(const float* values, int bytes);
  // Grows the four scratch buffers to at least `samples`; false (and all freed) when memory
  // is exhausted.
  bool EnsureScratchBuffers(int samples);
  void FreeScratchBuffers();

  // Stores the format of one side; `sampleTag` is how its samples are processed (1 or 3).
  void StoreFormat(bool output, const WAVEFORMATEX& format, WORD sampleTag);
  VnFxHostC* Adapter();
  CMediaParams* MediaParams() const { return mediaParams_; }

 protected:
  CMediaParams* mediaParams_ = nullptr;  // the filter's, set by it
  CNotifyReceiver* receiver_ = nullptr;

 private:
  int ParamCount() const;

  WAVEFORMATEX inputFormat_{};
  WAVEFORMATEX outputFormat_{};
  WORD inputTag_ = 0;
  WORD outputTag_ = 0;
  std::unique_ptr<VnFxHostC> adapter_;
  std::unique_ptr<float[]> scratch_[4];  // left in, right in, left out, right out
  int scratchCapacity_ = 0;
  std::unique_ptr<float[]> values_;
  std::unique_ptr<bool[]> pendingNotify_;
  bool anyPending_ = false;
  int opened_ = 0;
};

// The I/O-mode mask the filter offers: the product's without mono to stereo.
int GetDxChannelFlags();
