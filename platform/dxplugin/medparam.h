// Parameter automation interfaces: parameter information, values and envelopes
// (IMediaParamInfo, IMediaParams), and the user-interface callbacks through which an editor's
// gestures reach the host (IMediaParamsUICallback, IMediaParamsSetUICallback).
#pragma once

#include "platform/com/com.h"
#include "platform/directshow/dshow_types.h"

typedef float MP_DATA;
typedef DWORD MP_CAPS;
typedef DWORD MP_FLAGS;
typedef DWORD MP_TIMEDATA;

enum MP_TYPE { MPT_INT = 0, MPT_FLOAT = 1, MPT_BOOL = 2, MPT_ENUM = 3, MPT_MAX = 4 };

enum MP_CURVE_TYPE {
  MP_CURVE_JUMP = 0x1,
  MP_CURVE_LINEAR = 0x2,
  MP_CURVE_SQUARE = 0x4,
  MP_CURVE_INVSQUARE = 0x8,
  MP_CURVE_SINE = 0x10,
};

// The curves a parameter's envelopes may use (MP_PARAMINFO::mopCaps).
#define MP_CAPS_CURVE_JUMP MP_CURVE_JUMP
#define MP_CAPS_CURVE_LINEAR MP_CURVE_LINEAR
#define MP_CAPS_CURVE_SQUARE MP_CURVE_SQUARE
#define MP_CAPS_CURVE_INVSQUARE MP_CURVE_INVSQUARE
#define MP_CAPS_CURVE_SINE MP_CURVE_SINE

#define MPF_ENVELOPE_STANDARD 0x0

struct MP_PARAMINFO {
  MP_TYPE mpType;
  MP_CAPS mopCaps;
  MP_DATA mpdMinValue;
  MP_DATA mpdMaxValue;
  MP_DATA mpdNeutralValue;
  WCHAR szUnitText[32];
  WCHAR szLabel[32];
};

// One piece of an automation envelope, its times in the current time format.
struct MP_ENVELOPE_SEGMENT {
  REFERENCE_TIME rtStart;
  REFERENCE_TIME rtEnd;
  MP_DATA valStart;
  MP_DATA valEnd;
  MP_CURVE_TYPE iCurve;
  MP_FLAGS flags;
};

// Applies to every parameter (AddEnvelope, FlushEnvelope).
inline constexpr DWORD kAllParams = 0xFFFFFFFF;

// Time formats: reference time (100 ns units, the default) and sample positions.
// {93AD712B-DAA0-4FFE-BC81-B0CE500FCDD9}
inline constexpr GUID GUID_TIME_REFERENCE = {0x93AD712B, 0xDAA0, 0x4FFE, {0xBC, 0x81, 0xB0, 0xCE, 0x50, 0x0F, 0xCD, 0xD9}};
// {5A1E4C7D-3F52-4E8B-A0C6-1B9D7E2F4A63}
inline constexpr GUID GUID_TIME_SAMPLES = {0x5A1E4C7D, 0x3F52, 0x4E8B, {0xA0, 0xC6, 0x1B, 0x9D, 0x7E, 0x2F, 0x4A, 0x63}};

// {6D6CBB60-A223-44AA-842F-A2F06750BE6D}
inline constexpr IID IID_IMediaParamInfo = {0x6D6CBB60, 0xA223, 0x44AA, {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6D}};
// {6D6CBB61-A223-44AA-842F-A2F06750BE6D}
inline constexpr IID IID_IMediaParams = {0x6D6CBB61, 0xA223, 0x44AA, {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6D}};
// {B8E0F9C4-6A1D-4C35-9E27-3D5A8B1C0E91}
inline constexpr IID IID_IMediaParamsUICallback = {0xB8E0F9C4, 0x6A1D, 0x4C35, {0x9E, 0x27, 0x3D, 0x5A, 0x8B, 0x1C, 0x0E, 0x91}};
// {B8E0F9C5-6A1D-4C35-9E27-3D5A8B1C0E91}
inline constexpr IID IID_IMediaParamsSetUICallback = {0xB8E0F9C5, 0x6A1D, 0x4C35, {0x9E, 0x27, 0x3D, 0x5A, 0x8B, 0x1C, 0x0E, 0x91}};

struct IMediaParamInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParamCount(DWORD* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParamInfo(DWORD index, MP_PARAMINFO* info) = 0;
  // Label, unit and enumeration texts, each terminated, the whole ended by an empty text; the
  // block comes from the task allocator.
  virtual HRESULT STDMETHODCALLTYPE GetParamText(DWORD index, WCHAR** text) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNumTimeFormats(DWORD* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSupportedTimeFormat(DWORD index, GUID* format) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentTimeFormat(GUID* format, MP_TIMEDATA* data) = 0;

 protected:
  ~IMediaParamInfo() = default;
};

struct IMediaParams : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(DWORD index, MP_DATA* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(DWORD index, MP_DATA value) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddEnvelope(DWORD index, DWORD count, MP_ENVELOPE_SEGMENT* segments) = 0;
  virtual HRESULT STDMETHODCALLTYPE FlushEnvelope(DWORD index, REFERENCE_TIME start, REFERENCE_TIME end) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTimeFormat(GUID format, MP_TIMEDATA data) = 0;

 protected:
  ~IMediaParams() = default;
};

// What an editor calls around and during a gesture; the host records the changes.
struct IMediaParamsUICallback : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD* indices, DWORD count) = 0;
  virtual HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD* indices, DWORD count, MP_DATA* values) = 0;
  virtual HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD* indices, DWORD count) = 0;

 protected:
  ~IMediaParamsUICallback() = default;
};

struct IMediaParamsSetUICallback : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetUICallback(IMediaParamsUICallback* callback) = 0;

 protected:
  ~IMediaParamsSetUICallback() = default;
};
