/*
 * Registers or unregisters every entry of the module's factory table. Registering writes each
 * class's keys first and then its filter setup; unregistering undoes them in reverse order. The
 * first failure stops the loop and leaves the entries already processed as they are.
 */
#include "platform/directshow/ServerRegistration.h"

#include <string>

#include "platform/directshow/AMovieSetup.h"
#include "platform/directshow/CClassFactory.h"
#include "platform/directshow/setup_registry.h"
#include "platform/win32/win32_system.h"

using namespace dshow_setup;

namespace {

constexpr DWORD kMaxModulePath = 260;

HRESULT RegisterClassServer(const CFactoryTemplate& t, const std::string& modulePath) {
  HKEY key = nullptr;
  // RegCreateKeyA opens the key when it already exists, so registering twice rewrites the same
  // values.
  LSTATUS status = RegCreateKeyA(HKEY_CLASSES_ROOT, ("CLSID\\" + ClassText(*t.m_ClsID)).c_str(), &key);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  status = SetText(key, nullptr, AnsiName(t.m_Name));
  HKEY server = nullptr;
  if (status == ERROR_SUCCESS) status = RegCreateKeyA(key, "InprocServer32", &server);
  // The class key is closed once its subkey is open, since only the server key is needed for the
  // remaining values.
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  status = SetText(server, nullptr, modulePath);
  if (status == ERROR_SUCCESS) status = SetText(server, "ThreadingModel", "Both");
  RegCloseKey(server);
  return FromStatus(status);
}

HRESULT UnregisterClassServer(const CFactoryTemplate& t) {
  HKEY classes = nullptr;
  LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_ALL_ACCESS, &classes);
  // With no CLSID key there is nothing to remove, so this counts as success.
  if (status == ERROR_FILE_NOT_FOUND) return S_OK;
  if (status != ERROR_SUCCESS) return FromStatus(status);
  status = DeleteTree(classes, ClassText(*t.m_ClsID));
  RegCloseKey(classes);
  return FromStatus(status);
}

}  // namespace

STDAPI AMovieDllRegisterServer2(BOOL registering) {
  if (registering) {
    char path[kMaxModulePath + 1] = {};
    const DWORD length = GetModuleFileNameA(g_hInst, path, kMaxModulePath);
    // A length of 260 means the path filled the buffer and may be cut short, so it is refused.
    if (length == 0 || length >= kMaxModulePath) return E_FAIL;
    for (int i = 0; i < g_cTemplates; ++i) {
      if (!g_Templates[i].m_ClsID) continue;
      const HRESULT hr = RegisterClassServer(g_Templates[i], path);
      if (FAILED(hr)) return hr;
    }
    for (int i = 0; i < g_cTemplates; ++i) {
      if (!g_Templates[i].m_pAMovieSetup_Filter) continue;
      const HRESULT hr = AMovieSetupRegisterFilter(g_Templates[i].m_pAMovieSetup_Filter, TRUE);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }
  for (int i = 0; i < g_cTemplates; ++i) {
    if (!g_Templates[i].m_pAMovieSetup_Filter) continue;
    const HRESULT hr = AMovieSetupRegisterFilter(g_Templates[i].m_pAMovieSetup_Filter, FALSE);
    if (FAILED(hr)) return hr;
  }
  for (int i = 0; i < g_cTemplates; ++i) {
    if (!g_Templates[i].m_ClsID) continue;
    const HRESULT hr = UnregisterClassServer(g_Templates[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
