/*
 * Runs the effect through a VnFxHostC adapter: checks channel layouts against the plugin's I/O
 * mode mask, converts each block between the host's 16-bit PCM or float samples and per-channel
 * float buffers, and saves and loads parameter values. Values set off the user-interface thread
 * are marked and later copied into the preset manager by RecordValuesSetElsewhere on that thread.
 * Page notifications are gathered under m_cs and delivered after it is released. Initialize
 * reports a failed open or allocation from the constructor and must succeed before streaming.
 */
#include "shells/directx/CsDx.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "platform/win32/win32_system.h"
#include "shells/directx/DxAudioBuffer.h"
#include "shells/directx/DxModule.h"
#include "shells/directx/DxParamInfo.h"
#include "shells/directx/DxSampleConvert.h"

namespace {

// Indexes of the four scratch buffers; mono uses kLeftIn as both input and output.
enum Scratch { kLeftIn, kRightIn, kLeftOut, kRightOut };

// A short read counts as failure, so a truncated stream gives E_FAIL.
HRESULT ReadExact(IStream* stream, void* data, ULONG size) {
  ULONG read = 0;
  HRESULT hr = stream->Read(data, size, &read);
  return FAILED(hr) || read != size ? E_FAIL : S_OK;
}

HRESULT WriteExact(IStream* stream, const void* data, ULONG size) {
  ULONG written = 0;
  HRESULT hr = stream->Write(data, size, &written);
  return FAILED(hr) || written != size ? E_FAIL : S_OK;
}

}  // namespace

// Mono-to-stereo is cleared from the mask, so every check below treats that mode as absent.
int GetDxChannelFlags() { return DxModulePlugin()->GetIoModeMask() & ~kIoModeMonoToStereo; }

CsDx::CsDx() {
  // Set first and cleared only when the adapter cannot be opened; Initialize turns that into
  // E_FAIL.
  opened_ = 1;
  gHostKind = kHostDirectX;
  adapter_.reset(new (std::nothrow) VnFxHostC(DxModulePlugin()));
  if (!adapter_ || !adapter_->Open()) {
    adapter_.reset();
    char text[300];
    std::snprintf(text, sizeof(text), "Unable to open VnFX Dll %s:%d", DxModulePlugin()->GetEffectModulePath(),
                  DxModulePlugin()->GetEffectModuleNumber());
    MessageBoxA(nullptr, text, "Vornhelm", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    opened_ = 0;
    return;
  }
  // If parameter info cannot be built the arrays stay null, which Initialize reports as
  // E_OUTOFMEMORY.
  if (!EnsureDxParamInfo(adapter_.get())) return;
  const int count = ParamCount();
  // At least one element even with zero parameters, so a null pointer means only a failed
  // allocation; () zero-fills.
  values_.reset(new (std::nothrow) float[count > 0 ? count : 1]());
  pendingNotify_.reset(new (std::nothrow) bool[count > 0 ? count : 1]());
  unrecorded_.reset(new (std::nothrow) bool[count > 0 ? count : 1]());
}

CsDx::~CsDx() { FreeScratchBuffers(); }

int CsDx::ParamCount() const { return adapter_ ? adapter_->GetParamCount() : 0; }

VnFxHostC* CsDx::Adapter() {
  // Debug check that the caller holds m_cs.
  assert(CritCheckIn(&m_cs) && "the adapter is reached only under the filter lock");
  return adapter_.get();
}

HRESULT CsDx::Initialize() {
  if (!opened_ || !adapter_) return E_FAIL;
  if (!gDxParamInfo || !values_ || !pendingNotify_ || !unrecorded_) return E_OUTOFMEMORY;
  // The next block reallocates the scratch buffers for its own size.
  FreeScratchBuffers();
  return S_OK;
}

HRESULT CsDx::IsValidInputFormat(const WAVEFORMATEX* format) {
  if (!format) return E_POINTER;
  const int m = GetDxChannelFlags();
  // With mono-to-stereo masked out, mono input needs kIoModeMono in the mask.
  if (format->nChannels == 1) return m & (kIoModeMono | kIoModeMonoToStereo) ? S_OK : E_INVALIDARG;
  if (format->nChannels == 2) return m & (kIoModeStereoToMono | kIoModeStereo) ? S_OK : E_INVALIDARG;
  return E_INVALIDARG;
}

HRESULT CsDx::IsValidOutputFormat(const WAVEFORMATEX* format) {
  if (!format) return E_POINTER;
  const int m = GetDxChannelFlags();
  if (format->nChannels == 1) return m & (kIoModeMono | kIoModeStereoToMono) ? S_OK : E_INVALIDARG;
  if (format->nChannels == 2) return m & (kIoModeMonoToStereo | kIoModeStereo) ? S_OK : E_INVALIDARG;
  return E_INVALIDARG;
}

HRESULT CsDx::IsValidTransform(const WAVEFORMATEX* input, const WAVEFORMATEX* output) {
  if (!input || !output) return E_POINTER;
  const int m = GetDxChannelFlags();
  int mode = 0;
  if (input->nChannels == 1 && output->nChannels == 1) mode = kIoModeMono;
  if (input->nChannels == 1 && output->nChannels == 2) mode = kIoModeMonoToStereo;
  if (input->nChannels == 2 && output->nChannels == 1) mode = kIoModeStereoToMono;
  if (input->nChannels == 2 && output->nChannels == 2) mode = kIoModeStereo;
  // Any other channel count leaves mode 0 and is refused.
  return mode && (m & mode) ? S_OK : E_INVALIDARG;
}

HRESULT CsDx::AdjustOutputFormat(WAVEFORMATEX*) { return S_OK; }

void CsDx::StoreFormat(bool output, const WAVEFORMATEX& format, WORD sampleTag) {
  (output ? outputFormat_ : inputFormat_) = format;
  (output ? outputTag_ : inputTag_) = sampleTag;
}

bool CsDx::EnsureScratchBuffers(int samples) {
  // Larger buffers are kept for smaller blocks; checking scratch_[0] suffices because all four are
  // allocated or all freed.
  if (samples <= scratchCapacity_ && scratch_[0]) return true;
  FreeScratchBuffers();
  scratchCapacity_ = samples;
  bool all = true;
  for (auto& buffer : scratch_) {
    buffer.reset(new (std::nothrow) float[samples > 0 ? samples : 1]);
    all = all && buffer;
  }
  // Partial allocation is undone, keeping the all-or-none rule.
  if (!all) FreeScratchBuffers();
  return all;
}

void CsDx::FreeScratchBuffers() {
  for (auto& buffer : scratch_) buffer.reset();
  scratchCapacity_ = 0;
}

HRESULT CsDx::Process(LONGLONG, DxAudioBuffer* input, DxAudioBuffer* output) {
  // Only a missing input returns 1; every other path returns 0, including blocks left unprocessed.
  if (!input) return 1;
  BYTE* in = input->GetData(inputFormat_.nBlockAlign);
  BYTE* out = output->GetData(outputFormat_.nBlockAlign);
  const int n = input->count;
  // n is the frame count; missing data or no frames leaves the block as it is.
  if (!in || !out || n <= 0) return 0;
  if (!EnsureScratchBuffers(n)) return 0;
  VnFxHostC* adapter = Adapter();
  float* scratch[4] = {scratch_[0].get(), scratch_[1].get(), scratch_[2].get(), scratch_[3].get()};
  // Each case requires the same channel count on both sides.
  const bool stereo = inputFormat_.nChannels == 2 && outputFormat_.nChannels == 2;
  const bool mono = inputFormat_.nChannels == 1 && outputFormat_.nChannels == 1;

  if (inputTag_ == WAVE_FORMAT_PCM) {
    if (stereo) {
      // 16-bit stereo is split into two float channels, processed into the output scratch buffers,
      // then interleaved back as 16-bit.
      DeinterleavePcm16(reinterpret_cast<const int16_t*>(in), scratch[kLeftIn], scratch[kRightIn], n);
      float* ins[2] = {scratch[kLeftIn], scratch[kRightIn]};
      float* outs[2] = {scratch[kLeftOut], scratch[kRightOut]};
      adapter->Process(ins, outs, n);
      InterleavePcm16(scratch[kLeftOut], scratch[kRightOut], reinterpret_cast<int16_t*>(out), n);
    } else if (mono) {
      // Mono PCM is converted into one scratch buffer that the effect processes in place.
      Pcm16ToFloat(reinterpret_cast<const int16_t*>(in), scratch[kLeftIn], n);
      float* channel[1] = {scratch[kLeftIn]};
      adapter->Process(channel, channel, n);
      FloatToPcm16(scratch[kLeftIn], reinterpret_cast<int16_t*>(out), n);
    }
  } else if (inputTag_ == WAVE_FORMAT_IEEE_FLOAT) {
    if (stereo) {
      DeinterleaveFloat(reinterpret_cast<const float*>(in), scratch[kLeftIn], scratch[kRightIn], n);
      float* ins[2] = {scratch[kLeftIn], scratch[kRightIn]};
      float* outs[2] = {scratch[kLeftOut], scratch[kRightOut]};
      adapter->Process(ins, outs, n);
      InterleaveFloat(scratch[kLeftOut], scratch[kRightOut], reinterpret_cast<float*>(out), n);
    } else if (mono) {
      // Straight in the host's buffer: the sample is both input and output.
      float* channel[1] = {reinterpret_cast<float*>(out)};
      adapter->Process(channel, channel, n);
    }
  }
  return 0;
}

// A 4-byte count plus an 8-byte index and value per parameter, e.g. 10 parameters make 84 bytes.
int CsDx::PersistGetSize() { return 4 + 8 * gDxParamInfoCount; }

HRESULT CsDx::PersistSave(IStream* stream) {
  if (!stream) return E_POINTER;
  const uint32_t count = static_cast<uint32_t>(gDxParamInfoCount);
  // The values of one moment, taken under the lock; the host's stream is written without it.
  std::vector<float> values;
  try {
    values.assign(count, 0.0f);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // Without an automation object the zeros are written.
  if (mediaParams_) {
    CAutoLock lock(&m_cs);
    for (uint32_t i = 0; i < count; ++i) mediaParams_->GetParam(i, &values[i]);
  }
  // Layout in native byte order: uint32 count, then per parameter its uint32 index and float
  // value.
  if (FAILED(WriteExact(stream, &count, 4))) return E_FAIL;
  for (uint32_t i = 0; i < count; ++i) {
    if (FAILED(WriteExact(stream, &i, 4)) || FAILED(WriteExact(stream, &values[i], 4))) return E_FAIL;
  }
  return S_OK;
}

HRESULT CsDx::PersistLoad(IStream* stream) {
  if (!stream) return E_POINTER;
  uint32_t count = 0;
  if (FAILED(ReadExact(stream, &count, 4))) return E_FAIL;
  // Everything is read before anything is applied, so a damaged stream leaves the old state.
  const int params = ParamCount();
  std::vector<float> loaded;
  std::vector<bool> present;
  try {
    loaded.assign(static_cast<size_t>(params), 0.0f);
    present.assign(static_cast<size_t>(params), false);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t index = 0;
    float value = 0.0f;
    if (FAILED(ReadExact(stream, &index, 4)) || FAILED(ReadExact(stream, &value, 4))) return E_FAIL;
    // An out-of-range index or a value outside 0..1 (NaN too, since both comparisons fail) is
    // skipped, not fatal.
    if (index >= static_cast<uint32_t>(params) || !(value >= 0.0f && value <= 1.0f)) continue;
    // A repeated index keeps its last value.
    loaded[index] = value;
    present[index] = true;
  }
  {
    // All at once: no block runs with half of the state.
    CAutoLock lock(&m_cs);
    BeginChangeGroup();
    for (int i = 0; i < params; ++i) {
      if (present[static_cast<size_t>(i)] && mediaParams_)
        mediaParams_->SetParam(static_cast<DWORD>(i), loaded[static_cast<size_t>(i)]);
    }
    EndChangeGroup();
    // The preset name is cleared, since loaded values need not match a named preset.
    if (VnPresetMgr* presets = Adapter()->GetPresetMgr()) presets->SetCurrentNameQuiet("");
  }
  // The page is told after the lock is released.
  NotifyAllChanged();
  return S_OK;
}

bool CsDx::LoadFactoryPresetValues(const float* values, int bytes) {
  const int count = ParamCount();
  // Exactly one float per parameter is required, e.g. 12 parameters need 48 bytes.
  if (!values || !values_ || bytes != count * static_cast<int>(sizeof(float))) return false;
  BeginChangeGroup();
  {
    // The whole preset reaches the effect between two blocks.
    CAutoLock lock(&m_cs);
    std::memcpy(values_.get(), values, static_cast<size_t>(bytes));
    // The plugin sees the raw values before they are normalized and applied.
    DxModulePlugin()->OnLoadState(Adapter(), count, values_.get());
    for (int i = 0; i < count; ++i) {
      float normalized = 0.0f;
      // Each value is converted to 0..1 and applied; a refused conversion skips that parameter.
      if (Adapter()->ValueToNormalized(i, values_[i], &normalized) == VnFxOk) ApplyNormalized(i, normalized);
    }
  }
  // Then the host hears of each value, without the lock: its callback may wait for streaming.
  for (int i = 0; mediaParams_ && i < count; ++i) {
    float normalized = 0.0f;
    // A value the effect refused was not applied above: the host hears of no change.
    if (ValueToNormalized(i, values[i], &normalized) != VnFxOk) continue;
    DWORD index = static_cast<DWORD>(i);
    mediaParams_->ParamsBeginCapture(&index, 1);
    mediaParams_->ParamsChanged(&index, 1, &normalized);
    mediaParams_->ParamsEndCapture(&index, 1);
  }
  EndChangeGroup();
  NotifyAllChanged();
  return true;
}

int CsDx::ApplyNormalized(int index, float normalized) {
  CAutoLock lock(&m_cs);
  // On the user-interface thread the preset manager records the value directly; elsewhere it is
  // set unrecorded and marked.
  if (OnUiThread()) return Adapter()->SetNormalized(index, normalized, 1);
  // The preset manager is the user-interface thread's, which works it without the lock.
  const int result = Adapter()->SetNormalizedUnrecorded(index, normalized, 1);
  // The marks are what RecordValuesSetElsewhere later copies.
  if (result == VnFxOk && unrecorded_ && index >= 0 && index < ParamCount()) {
    unrecorded_[index] = true;
    anyUnrecorded_ = true;
  }
  return result;
}

void CsDx::RecordValuesSetElsewhere() {
  // Only the user-interface thread may copy into the preset manager.
  if (!OnUiThread()) return;
  CAutoLock lock(&m_cs);
  if (!anyUnrecorded_) return;
  anyUnrecorded_ = false;
  VnPresetMgr* presets = Adapter()->GetPresetMgr();
  const int count = ParamCount();
  for (int i = 0; i < count; ++i) {
    if (!unrecorded_[i]) continue;
    unrecorded_[i] = false;
    float value = 0.0f;
    // The effect's current value is what the preset manager receives.
    if (presets && Adapter()->GetParamValue(i, &value) == VnFxOk) presets->SetValue(i, value);
  }
}

void CsDx::NotifyAllChanged() {
  CNotifyReceiver* receiver = nullptr;
  {
    // The receiver is read under the lock and called outside it.
    CAutoLock lock(&m_cs);
    receiver = receiver_;
  }
  if (receiver) receiver->OnFilterChange(0, 0, 0);
}

// --- IDxFilter: every call holds the filter lock ---

int CsDx::SetParamNormalized(int index, float normalized) {
  CAutoLock lock(&m_cs);
  return Adapter()->SetNormalized(index, normalized, 1);
}

int CsDx::ValueToNormalized(int index, float value, float* normalized) {
  CAutoLock lock(&m_cs);
  return Adapter()->ValueToNormalized(index, value, normalized);
}

int CsDx::NormalizedToValue(int index, float normalized, float* value) {
  CAutoLock lock(&m_cs);
  return Adapter()->NormalizedToValue(index, normalized, value);
}

int CsDx::GetValueText(int index, char* text, int size) {
  CAutoLock lock(&m_cs);
  return Adapter()->GetParamText(index, text, size);
}

int CsDx::ParseValueText(int index, const char* text, float* normalized) {
  CAutoLock lock(&m_cs);
  return Adapter()->TextToNormalized(index, text, normalized);
}

int CsDx::GetParamName(int index, char* name, int size) {
  CAutoLock lock(&m_cs);
  return Adapter()->GetParamName(index, name, size);
}

int CsDx::SendEffectMessage(int code, int index, int arg, void* data, void* out, float value) {
  CAutoLock lock(&m_cs);
  return Adapter()->Message(code, index, arg, data, out, value);
}

int CsDx::SetNotifyReceiver(CNotifyReceiver* receiver) {
  CAutoLock lock(&m_cs);
  receiver_ = receiver;
  // The page lives on the host's user-interface thread, and so does its preset manager.
  if (receiver) uiThread_ = std::this_thread::get_id();
  // A new page starts from the values as they are; older marks were for the old page.
  const int count = ParamCount();
  for (int i = 0; pendingNotify_ && i < count; ++i) pendingNotify_[i] = false;
  anyPending_ = false;
  return 0;
}

int CsDx::BeginChangeGroup() {
  // Runs before this method takes the lock, as it locks m_cs itself.
  RecordValuesSetElsewhere();
  CAutoLock lock(&m_cs);
  Adapter()->BeginPresetChange();
  return 0;
}

int CsDx::EndChangeGroup() {
  RecordValuesSetElsewhere();
  CAutoLock lock(&m_cs);
  Adapter()->EndPresetChange();
  return 0;
}

VnPresetMgr* CsDx::GetPresetMgr() {
  RecordValuesSetElsewhere();
  CAutoLock lock(&m_cs);
  return Adapter()->GetPresetMgr();
}

VnfxC* CsDx::GetEffect() {
  CAutoLock lock(&m_cs);
  return Adapter()->GetEffect();
}

int CsDx::DeliverNotifications() {
  RecordValuesSetElsewhere();
  std::vector<int> changed;
  CNotifyReceiver* receiver = nullptr;
  {
    CAutoLock lock(&m_cs);
    // With nothing pending or no page, nothing is delivered and any marks stay.
    if (!anyPending_ || !receiver_) return 0;
    const int count = ParamCount();
    try {
      changed.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      return 0;  // kept for the next call
    }
    for (int i = 0; i < count; ++i) {
      if (!pendingNotify_[i]) continue;
      pendingNotify_[i] = false;
      changed.push_back(i);
    }
    anyPending_ = false;
    receiver = receiver_;
  }
  // Outside the lock: the page redraws, and streaming must not wait for that.
  for (int index : changed) receiver->OnFilterChange(1, index, 0);
  return static_cast<int>(changed.size());
}

int CsDx::EnterFilterLock() {
  // Each EnterFilterLock must be matched by a LeaveFilterLock on the same thread.
  m_cs.Lock();
  return 0;
}

int CsDx::LeaveFilterLock() {
  m_cs.Unlock();
  return 0;
}

// --- CParamSetter: called by the automation object with the filter lock held ---

HRESULT CsDx::SetParamValue(int index, float normalized) {
  // The automation object has stored the value; an effect that refuses it is not an error of
  // the stream.
  return ApplyNormalized(index, normalized) == 0 ? S_OK : S_FALSE;
}

HRESULT CsDx::NotifyParamChanged(int index) {
  CAutoLock lock(&m_cs);
  // Out-of-range indexes, or no page to tell, are ignored with S_OK.
  if (!receiver_ || !pendingNotify_ || index < 0 || index >= ParamCount()) return S_OK;
  pendingNotify_[index] = true;
  anyPending_ = true;
  return S_OK;
}

HRESULT CsDx::GetParamText(int index, char* text, int size) {
  CAutoLock lock(&m_cs);
  // Any nonzero result from the effect becomes E_INVALIDARG.
  return Adapter()->GetParamText(index, text, size) == 0 ? S_OK : E_INVALIDARG;
}
