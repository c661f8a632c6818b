/*
 * Builds the filter store entry from a filter's setup record, or removes it. FilterData packs the
 * record into the binary layout through PutWord and PutGuid. AMovieSetupRegisterFilter writes that
 * data beside the name and class text under the category's Instance key, or deletes the filter's
 * subkey there. FromStatus turns each registry status into the HRESULT returned.
 */
#include "platform/directshow/AMovieSetup.h"

#include <string>
#include <vector>

#include "platform/directshow/setup_registry.h"

using namespace dshow_setup;

namespace {

constexpr DWORD kFilterDataVersion = 2;

void PutWord(std::vector<BYTE>& out, DWORD value) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(value));
}

void PutGuid(std::vector<BYTE>& out, const CLSID* guid) {
  // A missing identifier is written as GUID_NULL, so each media type still takes its two full
  // identifiers.
  const GUID value = guid ? *guid : GUID_NULL;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(value));
}

std::vector<BYTE> FilterData(const AMOVIESETUP_FILTER& setup) {
  std::vector<BYTE> out;
  PutWord(out, kFilterDataVersion);
  PutWord(out, setup.dwMerit);
  // A null pin array counts as no pins whatever nPins says, and likewise for media types. Example:
  // one rendered input pin with one media type gives five words and two identifiers, 52 bytes.
  const UINT pins = setup.lpPin ? setup.nPins : 0;
  PutWord(out, pins);
  for (UINT p = 0; p < pins; ++p) {
    const AMOVIESETUP_PIN& pin = setup.lpPin[p];
    PutWord(out, (pin.bRendered ? 1u : 0u) | (pin.bOutput ? 2u : 0u) | (pin.bZero ? 4u : 0u) | (pin.bMany ? 8u : 0u));
    const UINT types = pin.lpMediaType ? pin.nMediaTypes : 0;
    PutWord(out, types);
    for (UINT t = 0; t < types; ++t) {
      PutGuid(out, pin.lpMediaType[t].clsMajorType);
      PutGuid(out, pin.lpMediaType[t].clsMinorType);
    }
  }
  return out;
}

}  // namespace

HRESULT AMovieSetupRegisterFilter(const AMOVIESETUP_FILTER* setup, BOOL registering) {
  if (!setup || !setup->clsID) return E_POINTER;
  const std::string instances = "CLSID\\" + ClassText(CLSID_LegacyAmFilterCategory) + "\\Instance";
  if (!registering) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, instances.c_str(), 0, KEY_ALL_ACCESS, &key);
    // Without the Instance key there is nothing to remove, so this is success.
    if (status == ERROR_FILE_NOT_FOUND) return S_OK;
    if (status == ERROR_SUCCESS) {
      status = DeleteTree(key, ClassText(*setup->clsID));
      RegCloseKey(key);
    }
    return FromStatus(status);
  }
  HKEY key = nullptr;
  // Missing keys on the path are created and an existing entry is opened, so registering again
  // overwrites its values.
  LSTATUS status = RegCreateKeyA(HKEY_CLASSES_ROOT, (instances + "\\" + ClassText(*setup->clsID)).c_str(), &key);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  const std::vector<BYTE> data = FilterData(*setup);
  // Each write runs only if the one before succeeded; the key is closed either way and the first
  // failure is returned.
  status = SetText(key, "FriendlyName", AnsiName(setup->strName));
  if (status == ERROR_SUCCESS) status = SetText(key, "CLSID", ClassText(*setup->clsID));
  if (status == ERROR_SUCCESS)
    status = RegSetValueExA(key, "FilterData", 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return FromStatus(status);
}
