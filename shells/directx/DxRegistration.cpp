/*
 * Registers the module's classes through the base classes. Then, for each template with filter
 * setup data, it lets a fresh instance do its own IAMovieSetup registration and writes the class's
 * plug-in key under HKEY_CLASSES_ROOT. Unregistering runs in the same order and deletes each
 * class's key with all its subkeys through the recursive DeleteRegistryTree.
 */
#include "shells/directx/DxRegistration.h"

#include <cstring>
#include <string>

#include "platform/directshow/dshow.h"

namespace {

constexpr const char* kPlugInsKey = "CakewalkPlugIns\\";
constexpr int kClassTextBytes = 64;
constexpr int kNameBytes = 260;
constexpr int kKeyNameBytes = 256;

// ERROR_SUCCESS becomes S_OK; any other status becomes its HRESULT_FROM_WIN32 form.
HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// "CakewalkPlugIns\{class}", or empty when the class cannot become text.
std::string PlugInKey(const CLSID& clsid) {
  // 39 wide characters hold a braced class text and its terminator.
  OLECHAR wide[39];
  if (!StringFromGUID2(clsid, wide, 39)) return {};
  char text[kClassTextBytes];
  if (!WideCharToMultiByte(CP_ACP, 0, wide, -1, text, kClassTextBytes, nullptr, nullptr)) return {};
  return std::string(kPlugInsKey) + text;
}

LSTATUS SetText(HKEY key, const char* name, const char* text) {
  // The stored length counts the terminator, so an empty text is stored as one byte.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
}

// The filter's own filter-store registration, through an instance made as any client makes it.
HRESULT RegisterThroughInstance(const CFactoryTemplate& t, bool registering) {
  IAMovieSetup* setup = nullptr;
  if (FAILED(CoCreateInstance(*t.m_ClsID, nullptr, CLSCTX_INPROC_SERVER, IID_IAMovieSetup, reinterpret_cast<void**>(&setup))))
    return S_OK;  // a class that cannot be made here has nothing to add
  const HRESULT hr = registering ? setup->Register() : setup->Unregister();
  setup->Release();
  return hr;
}

HRESULT ListPlugIn(const CFactoryTemplate& t) {
  const std::string keyName = PlugInKey(*t.m_ClsID);
  char name[kNameBytes];
  if (keyName.empty() || !t.m_Name || !WideCharToMultiByte(CP_ACP, 0, t.m_Name, -1, name, kNameBytes, nullptr, nullptr))
    return E_FAIL;
  HKEY key = nullptr;
  // An existing key is opened and its texts are overwritten, so registering twice succeeds.
  LSTATUS status = RegCreateKeyA(HKEY_CLASSES_ROOT, keyName.c_str(), &key);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  status = SetText(key, "Description", name);
  if (status == ERROR_SUCCESS) status = SetText(key, "HelpFilePath", "");
  if (status == ERROR_SUCCESS) status = SetText(key, "HelpFileTopic", "");
  RegCloseKey(key);
  return FromStatus(status);
}

}  // namespace

STDAPI DllRegisterServer() {
  HRESULT hr = AMovieDllRegisterServer2(TRUE);
  if (FAILED(hr)) return hr;
  for (int i = 0; i < g_cTemplates; ++i) {
    const CFactoryTemplate& t = g_Templates[i];
    // Only the filter's template carries setup data, so the property page is neither
    // self-registered nor listed.
    if (!t.m_pAMovieSetup_Filter || !t.m_ClsID) continue;
    if (t.m_lpfnNew) {
      hr = RegisterThroughInstance(t, true);
      if (FAILED(hr)) return hr;
    }
    hr = ListPlugIn(t);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() {
  HRESULT hr = AMovieDllRegisterServer2(FALSE);
  if (FAILED(hr)) return hr;
  for (int i = 0; i < g_cTemplates; ++i) {
    const CFactoryTemplate& t = g_Templates[i];
    // Unlike registration, every template with a class is visited here, so the page's key, which
    // is never written, is looked for too. Its ERROR_FILE_NOT_FOUND counts as success.
    if (!t.m_ClsID) continue;
    // The class is no longer registered by now, so this finds nothing to do on a host that
    // looks classes up in the registry; a failure here changes nothing.
    if (t.m_lpfnNew) RegisterThroughInstance(t, false);
    const std::string keyName = PlugInKey(*t.m_ClsID);
    if (keyName.empty()) return E_FAIL;
    const LONG status = DeleteRegistryTree(HKEY_CLASSES_ROOT, keyName.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return FromStatus(status);
  }
  return S_OK;
}

LONG DeleteRegistryTree(HKEY parent, const char* subKey) {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(parent, subKey, 0, KEY_ALL_ACCESS, &key);
  if (status != ERROR_SUCCESS) return status;
  char child[kKeyNameBytes];
  // Index 0 is asked for each time because deleting a child shifts the rest down. The loop ends
  // with ERROR_NO_MORE_ITEMS once no child is left.
  while ((status = RegEnumKeyA(key, 0, child, sizeof(child))) == ERROR_SUCCESS) {
    status = DeleteRegistryTree(key, child);
    if (status != ERROR_SUCCESS) {
      RegCloseKey(key);
      return status;
    }
  }
  RegCloseKey(key);
  // Any enumeration error other than running out of children stops here, before the key itself is
  // deleted.
  if (status != ERROR_NO_MORE_ITEMS) return status;
  return RegDeleteKeyA(parent, subKey);
}
