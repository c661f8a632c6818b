/*
 * Loads COM server modules as shared libraries and calls their exported registration, unload and
 * class-object entries, lists plug-in classes registered under one registry key, and supplies two
 * host-side COM objects: a log of editor callback calls and a minimal property page site.
 * ServerModule looks each entry up by name at call time and answers CO_E_ERRORINDLL when it is
 * missing or the load failed. Both COM objects count their own references and delete themselves at
 * zero.
 */
#include "platform/dxplugin/plugin_host.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/win32/win32_registry.h"

namespace dxhost {

namespace {

// Its subkeys, under the classes root, are named by class identifiers.
constexpr const char* kPlugInsKey = "CakewalkPlugIns";

typedef HRESULT (*RegistrationEntry)();

// A value of the key as text, without any terminator it was stored with.
std::string ReadText(HKEY key, const char* name) {
  // Values of any type but REG_SZ, or too long for the buffer, read as empty text.
  char buffer[1024];
  DWORD size = sizeof(buffer);
  DWORD type = REG_NONE;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  // The size returned counts the bytes written, so trailing terminators are stripped: stored text
  // ending in one zero byte loses it.
  std::string text(buffer, size);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

ServerModule::ServerModule(const std::string& path) {
  // RTLD_NOW resolves every symbol at load, so unresolved dependencies fail here rather than at a
  // later call; RTLD_LOCAL keeps the module's symbols from later loads.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* error = dlerror();
    // The loader's message is kept for the caller; handle_ stays null, so every entry lookup
    // yields null.
    error_ = error ? error : "dlopen failed";
  }
}

ServerModule::~ServerModule() {
  if (handle_) dlclose(handle_);
}

void* ServerModule::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

HRESULT ServerModule::Register() const {
  auto entry = reinterpret_cast<RegistrationEntry>(Symbol("DllRegisterServer"));
  return entry ? entry() : CO_E_ERRORINDLL;
}

HRESULT ServerModule::Unregister() const {
  auto entry = reinterpret_cast<RegistrationEntry>(Symbol("DllUnregisterServer"));
  return entry ? entry() : CO_E_ERRORINDLL;
}

HRESULT ServerModule::CanUnloadNow() const {
  auto entry = reinterpret_cast<LPFNCANUNLOADNOW>(Symbol("DllCanUnloadNow"));
  return entry ? entry() : CO_E_ERRORINDLL;
}

HRESULT ServerModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const {
  auto entry = reinterpret_cast<LPFNGETCLASSOBJECT>(Symbol("DllGetClassObject"));
  return entry ? entry(clsid, iid, object) : CO_E_ERRORINDLL;
}

bool ServerModule::IsInProcess(const std::string& path) {
  // RTLD_NOLOAD only finds a library already loaded; the extra reference that lookup takes is
  // given back at once.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

std::vector<PlugInEntry> ListPlugIns() {
  std::vector<PlugInEntry> entries;
  HKEY plugIns = nullptr;
  // A missing key gives an empty list.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kPlugInsKey, 0, KEY_READ, &plugIns) != ERROR_SUCCESS) return entries;
  char name[256];
  // Subkeys are read by index until enumeration fails, so a name too long for the buffer ends the
  // loop.
  for (DWORD i = 0; RegEnumKeyA(plugIns, i, name, sizeof(name)) == ERROR_SUCCESS; ++i) {
    WCHAR wide[256];
    int n = 0;
    // Each byte becomes one UTF-16 unit, at most 255 of them, leaving room for the terminator.
    for (; name[n] && n < 255; ++n) wide[n] = static_cast<WCHAR>(static_cast<unsigned char>(name[n]));
    wide[n] = 0;
    PlugInEntry entry{};
    // Subkeys whose names do not parse as class identifiers are skipped.
    if (CLSIDFromString(wide, &entry.clsid) != S_OK) continue;
    HKEY key = nullptr;
    if (RegOpenKeyExA(plugIns, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    // Missing values read as empty text.
    entry.description = ReadText(key, "Description");
    entry.helpFilePath = ReadText(key, "HelpFilePath");
    entry.helpFileTopic = ReadText(key, "HelpFileTopic");
    RegCloseKey(key);
    entries.push_back(entry);
  }
  RegCloseKey(plugIns);
  return entries;
}

HRESULT UiCallbackLog::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMediaParamsUICallback) {
    *object = static_cast<IMediaParamsUICallback*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG UiCallbackLog::Release() {
  // The count reaching zero deletes the object, so it must have been made with new.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

void UiCallbackLog::Add(const char* what, DWORD* indices, DWORD count, MP_DATA* values) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A null index list logs nothing; each index makes one line, with its value when values are
  // given, as in "changed 3 0.5".
  for (DWORD k = 0; indices && k < count; ++k) {
    char line[64];
    if (values) {
      std::snprintf(line, sizeof(line), "%s %u %g", what, static_cast<unsigned>(indices[k]), static_cast<double>(values[k]));
    } else {
      std::snprintf(line, sizeof(line), "%s %u", what, static_cast<unsigned>(indices[k]));
    }
    calls_.push_back(line);
  }
}

HRESULT UiCallbackLog::ParamsBeginCapture(DWORD* indices, DWORD count) {
  Add("begin", indices, count, nullptr);
  return S_OK;
}

HRESULT UiCallbackLog::ParamsChanged(DWORD* indices, DWORD count, MP_DATA* values) {
  Add("changed", indices, count, values);
  return S_OK;
}

HRESULT UiCallbackLog::ParamsEndCapture(DWORD* indices, DWORD count) {
  Add("end", indices, count, nullptr);
  return S_OK;
}

std::vector<std::string> UiCallbackLog::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void UiCallbackLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

HRESULT PageSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPropertyPageSite) {
    *object = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG PageSite::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT PageSite::OnStatusChange(DWORD) { return S_OK; }

// Answers the same fixed locale for every call.
HRESULT PageSite::GetLocaleID(LCID* locale) {
  if (!locale) return E_POINTER;
  *locale = 0x0409;
  return S_OK;
}

HRESULT PageSite::GetPageContainer(IUnknown** container) {
  // Clears the out pointer, when one is given, before reporting that there is no container.
  if (container) *container = nullptr;
  return E_NOTIMPL;
}

// S_FALSE tells the page that the site did not handle the keystroke.
HRESULT PageSite::TranslateAccelerator(MSG*) { return S_FALSE; }

}  // namespace dxhost
