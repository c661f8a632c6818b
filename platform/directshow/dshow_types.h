// DirectShow records, result codes and media identifiers (public values).
#pragma once

#include "platform/com/com.h"

typedef LONGLONG REFERENCE_TIME;  // 100-nanosecond units
// Ten million 100-nanosecond units make one second; reference times are split on this value when
// converted to sample positions.
inline constexpr REFERENCE_TIME kUnitsPerSecond = 10000000;

enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

#define MAX_PIN_NAME 128
#define MAX_FILTER_NAME 128

// Describes a connection's format: pbFormat holds cbFormat bytes laid out as formattype names, for
// example a WAVEFORMATEX when formattype is FORMAT_WaveFormatEx.
struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;  // from the task allocator
};

struct ALLOCATOR_PROPERTIES {
  LONG cBuffers;
  LONG cbBuffer;
  LONG cbAlign;
  LONG cbPrefix;
};

struct IBaseFilter;
// Whoever receives this record must release the filter reference it carries.
struct PIN_INFO {
  IBaseFilter* pFilter;  // with a reference
  PIN_DIRECTION dir;
  WCHAR achName[MAX_PIN_NAME];
};

struct IFilterGraph;
struct FILTER_INFO {
  WCHAR achName[MAX_FILTER_NAME];
  IFilterGraph* pGraph;  // with a reference when not null
};

// GetBuffer flags.
#define AM_GBF_PREVFRAMESKIPPED 1
// The GetBuffer flags are single bits and may be combined with a bitwise or.
#define AM_GBF_NOTASYNCPOINT 2
#define AM_GBF_NOWAIT 4

// Result codes.
#define VFW_S_NO_MORE_ITEMS ((HRESULT)0x00040103)
// The VFW_S codes have the top bit clear, so SUCCEEDED holds for them; the VFW_E codes set it and
// count as failures.
#define VFW_S_NO_STOP_TIME ((HRESULT)0x00040270)
#define VFW_E_INVALIDMEDIATYPE ((HRESULT)0x80040200)
#define VFW_E_NOT_CONNECTED_TO_FILTER ((HRESULT)0x80040203)
#define VFW_E_ALREADY_CONNECTED ((HRESULT)0x80040204)
#define VFW_E_NO_ACCEPTABLE_TYPES ((HRESULT)0x80040207)
#define VFW_E_INVALID_DIRECTION ((HRESULT)0x80040208)
#define VFW_E_NOT_CONNECTED ((HRESULT)0x80040209)
#define VFW_E_NO_ALLOCATOR ((HRESULT)0x8004020A)
#define VFW_E_RUNTIME_ERROR ((HRESULT)0x8004020B)
#define VFW_E_BUFFER_NOTSET ((HRESULT)0x8004020C)
#define VFW_E_BUFFER_OVERFLOW ((HRESULT)0x8004020D)
#define VFW_E_BADALIGN ((HRESULT)0x8004020E)
#define VFW_E_ALREADY_COMMITTED ((HRESULT)0x8004020F)
#define VFW_E_BUFFERS_OUTSTANDING ((HRESULT)0x80040210)
#define VFW_E_NOT_COMMITTED ((HRESULT)0x80040211)
#define VFW_E_SIZENOTSET ((HRESULT)0x80040212)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216)
#define VFW_E_NOT_STOPPED ((HRESULT)0x80040224)
#define VFW_E_WRONG_STATE ((HRESULT)0x80040227)
#define VFW_E_TYPE_NOT_ACCEPTED ((HRESULT)0x8004022A)
#define VFW_E_TIMEOUT ((HRESULT)0x8004022E)
#define VFW_E_SAMPLE_TIME_NOT_SET ((HRESULT)0x80040249)
#define VFW_E_NOT_IN_GRAPH ((HRESULT)0x8004025F)
#define VFW_E_INVALID_FILE_FORMAT ((HRESULT)0x8004022F)

// Media identifiers.
// {73647561-0000-0010-8000-00AA00389B71}
inline constexpr GUID MEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// {00000001-0000-0010-8000-00AA00389B71}
inline constexpr GUID MEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// {00000003-0000-0010-8000-00AA00389B71}
inline constexpr GUID MEDIASUBTYPE_IEEE_FLOAT = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MEDIASUBTYPE_NULL = GUID_NULL;
// The KS names are the same identifiers as the media subtypes, so a WAVEFORMATEXTENSIBLE SubFormat
// compares equal to either.
inline constexpr GUID KSDATAFORMAT_SUBTYPE_PCM = MEDIASUBTYPE_PCM;
inline constexpr GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = MEDIASUBTYPE_IEEE_FLOAT;
// {05589F81-C356-11CE-BF01-00AA0055595A}
inline constexpr GUID FORMAT_WaveFormatEx = {0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// Wave formats. Both records are packed: a format block holds exactly these bytes.
#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_IEEE_FLOAT 3
// A format with this tag is a WAVEFORMATEXTENSIBLE, whose cbSize counts the 22 bytes that follow
// the first 18 and whose subtype sits in SubFormat.
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE

#pragma pack(push, 1)
// For PCM, nBlockAlign is nChannels times wBitsPerSample / 8 and nAvgBytesPerSec is nSamplesPerSec
// times nBlockAlign: stereo 16-bit at 44100 Hz gives 4 and 176400.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;  // bytes of format data after these 18
};
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  WORD wValidBitsPerSample;
  DWORD dwChannelMask;
  GUID SubFormat;
};
#pragma pack(pop)
// Field sums are 2+2+4+4+2+2+2 = 18 and 18+2+4+16 = 40; without the packing the trailing WORD
// would pad the first record to 20.
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);
// 40 - 18 = 22, the cbSize of an extensible format.
inline constexpr WORD kWaveFormatExtensibleExtra = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
