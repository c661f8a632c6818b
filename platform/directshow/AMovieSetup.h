// The setup records a filter describes itself with, and the filter store: the registry key
// through which graph builders find filters by their merit, pins and media types. An entry is
// written under HKEY_CLASSES_ROOT:
//   CLSID\{083863F1-70DE-11D0-BD40-00A0C911CE86}\Instance\{filter}
//                                      FriendlyName, CLSID (texts) and FilterData (binary)
// FilterData is this layer's own layout, little-endian 32-bit words: version 2, merit, pin
// count, then per pin its flags (1 rendered, 2 output, 4 zero, 8 many) and media-type count,
// each media type followed as two 16-byte identifiers (major, minor).
#pragma once

#include "platform/directshow/dshow_types.h"

struct AMOVIESETUP_MEDIATYPE {
  const CLSID* clsMajorType;
  const CLSID* clsMinorType;
};

struct AMOVIESETUP_PIN {
  const WCHAR* strName;
  BOOL bRendered;
  BOOL bOutput;
  BOOL bZero;
  BOOL bMany;
  const CLSID* clsConnectsToFilter;
  const WCHAR* strConnectsToPin;
  UINT nMediaTypes;
  const AMOVIESETUP_MEDIATYPE* lpMediaType;
};

struct AMOVIESETUP_FILTER {
  const CLSID* clsID;
  const WCHAR* strName;
  DWORD dwMerit;
  UINT nPins;
  const AMOVIESETUP_PIN* lpPin;
};

// Merits (public values).
#define MERIT_PREFERRED 0x800000
#define MERIT_NORMAL 0x600000
#define MERIT_UNLIKELY 0x400000
#define MERIT_DO_NOT_USE 0x200000

// The category of the filter store's entries.
// {083863F1-70DE-11D0-BD40-00A0C911CE86}
inline constexpr CLSID CLSID_LegacyAmFilterCategory = {0x083863F1, 0x70DE, 0x11D0, {0xBD, 0x40, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};

// Adds the filter to the filter store (registering) or removes it; a filter that was never
// stored is removed without complaint. A failed registry write gives HRESULT_FROM_WIN32 of its
// error; E_POINTER without setup data.
HRESULT AMovieSetupRegisterFilter(const AMOVIESETUP_FILTER* setup, BOOL registering);
