// The processor at the heart of the DirectX filter: it opens the effect through the effect
// host adapter, converts the host's interleaved 16-bit or float samples to the effect's float
// channels and back, saves and loads the automation values in the host's project stream,
// loads factory presets, and answers the property page (IDxFilter) and the automation object
// (CParamSetter).
//
// Threads: the streaming thread (Process, and automation applied inside a received sample)
// and the user-interface thread (IDxFilter, presets, persistence) both hold the filter lock
// (m_cs) for each call into the adapter, and only for that: never while the host or the page
// is called, so streaming never waits for either. Adapter() checks the lock in debug builds.
// The preset manager belongs to the user-interface thread alone (the editor works it without
// the lock): a value set on any other thread reaches only the effect, and the user-interface
// thread records it in the preset manager at its next change group, notification delivery or
// preset-manager request. Parameter notifications from automation are kept until the page
// collects them on its own thread (DeliverNotifications). The interfaces' IUnknown is the
// filter's.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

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
  // see them and sets them all under one hold of the lock (no block runs with half of them),
  // then tells the host of each through the automation object's user-interface callback;
  // false and nothing done for a block of the wrong size.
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
  // The thread the filter was made on, or the one that last bound a page.
  bool OnUiThread() const { return std::this_thread::get_id() == uiThread_.load(); }
  // On the user-interface thread: the preset manager takes the effect's value of every
  // parameter set elsewhere since the last call.
  void RecordValuesSetElsewhere();
  // The adapter's SetNormalized (smoothed) on the user-interface thread; elsewhere only the
  // effect takes the value, to be recorded later.
  int ApplyNormalized(int index, float normalized);
  // The receiver hears that everything may have changed, outside the lock.
  void NotifyAllChanged();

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
  std::unique_ptr<bool[]> unrecorded_;  // set off the user-interface thread, not yet recorded
  bool anyUnrecorded_ = false;
  std::atomic<std::thread::id> uiThread_{std::this_thread::get_id()};
  int opened_ = 0;
};

// The I/O-mode mask the filter offers: the product's without mono to stereo.
int GetDxChannelFlags();
