// The host maker's plug-in interfaces besides automation: factory presets offered to the host
// (IStaticFilterPreset), the zero-fill mark of a media sample (IZeroFill), the private
// interface between a filter and its property page (IDxFilter), the callback through which the
// automation object reaches its processor (CParamSetter) and the page's notification sink
// (CNotifyReceiver).
#pragma once

#include "platform/com/com.h"

class VnPresetMgr;
class VnfxC;

// {36A22460-0CC9-11D0-8574-00A0C9053912}
inline constexpr IID IID_IStaticFilterPreset = {0x36A22460, 0x0CC9, 0x11D0, {0x85, 0x74, 0x00, 0xA0, 0xC9, 0x05, 0x39, 0x12}};
// {447DA113-4AC8-4833-849A-2BA285E1E52B}
inline constexpr IID IID_IZeroFill = {0x447DA113, 0x4AC8, 0x4833, {0x84, 0x9A, 0x2B, 0xA2, 0x85, 0xE1, 0xE5, 0x2B}};
// {6A9F3E27-1C84-4D5B-8E06-B47D2C91F053}
inline constexpr IID IID_IDxFilter = {0x6A9F3E27, 0x1C84, 0x4D5B, {0x8E, 0x06, 0xB4, 0x7D, 0x2C, 0x91, 0xF0, 0x53}};

struct IStaticFilterPreset : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPresetCount(int* count) = 0;
  // The name as UTF-16 into `size` characters, terminated.
  virtual HRESULT STDMETHODCALLTYPE GetPresetName(int index, WCHAR* name, int size) = 0;
  virtual HRESULT STDMETHODCALLTYPE LoadPreset(int index) = 0;

 protected:
  ~IStaticFilterPreset() = default;
};

// A media sample's mark that its data is silence.
struct IZeroFill : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetZeroFill(BOOL* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetZeroFill(BOOL on) = 0;

 protected:
  ~IZeroFill() = default;
};

// The property page's notification sink. Codes: 0 everything may have changed, 1 the
// parameter `index` changed.
class CNotifyReceiver {
 public:
  virtual int OnFilterChange(int code, int index, int ignored) = 0;

 protected:
  ~CNotifyReceiver() = default;
};

// The automation object's way to its processor.
class CParamSetter {
 public:
  virtual HRESULT SetParamValue(int index, float normalized) = 0;
  virtual HRESULT NotifyParamChanged(int index) = 0;
  virtual HRESULT GetParamText(int index, char* text, int size) = 0;

 protected:
  ~CParamSetter() = default;
};

// Between a filter and its property page. Results are the effect host adapter's codes.
struct IDxFilter : IUnknown {
  virtual int STDMETHODCALLTYPE SetParamNormalized(int index, float normalized) = 0;
  virtual int STDMETHODCALLTYPE ValueToNormalized(int index, float value, float* normalized) = 0;
  virtual int STDMETHODCALLTYPE NormalizedToValue(int index, float normalized, float* value) = 0;
  virtual int STDMETHODCALLTYPE GetValueText(int index, char* text, int size) = 0;
  virtual int STDMETHODCALLTYPE ParseValueText(int index, const char* text, float* normalized) = 0;
  virtual int STDMETHODCALLTYPE GetParamName(int index, char* name, int size) = 0;
  virtual int STDMETHODCALLTYPE SendEffectMessage(int code, int index, int arg, void* data, void* out, float value) = 0;
  // Null unregisters.
  virtual int STDMETHODCALLTYPE SetNotifyReceiver(CNotifyReceiver* receiver) = 0;
  virtual int STDMETHODCALLTYPE BeginChangeGroup() = 0;
  virtual int STDMETHODCALLTYPE EndChangeGroup() = 0;
  virtual VnPresetMgr* STDMETHODCALLTYPE GetPresetMgr() = 0;
  virtual VnfxC* STDMETHODCALLTYPE GetEffect() = 0;
  // Hands the receiver, on the calling (user-interface) thread, the parameter changes that
  // automation made on other threads since the last call; the page calls it at its idle tick.
  virtual int STDMETHODCALLTYPE DeliverNotifications() = 0;
  // The filter lock, held by the calling thread from Enter to the matching Leave (re-entrant),
  // for a short read of what the streaming thread changes under it. Never across a modal loop
  // or a call to the host.
  virtual int STDMETHODCALLTYPE EnterFilterLock() = 0;
  virtual int STDMETHODCALLTYPE LeaveFilterLock() = 0;

 protected:
  ~IDxFilter() = default;
};
