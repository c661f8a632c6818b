/*
 * Finds, loads and queries in-process server modules. CoGetClassObject turns the class into a
 * registry path with RegisteredPath. It loads that module through LoadServer, which keeps one
 * handle per path in gServers, and calls the module's DllGetClassObject. CoCreateInstance goes
 * through it for IClassFactory, and CoFreeUnusedLibraries removes and closes modules that allow
 * it. gMutex guards gServers and gCreatedHook, and is not held while module entries or the hook
 * run.
 */
#include "platform/com/in_process_servers.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/guid_text.h"
#include "platform/com/in_process_servers_host.h"
#include "platform/win32/win32_registry.h"

namespace {

// One entry per distinct path. The handle comes from dlopen and is closed by
// CoFreeUnusedLibraries, or at once by a thread that lost a loading race.
struct LoadedServer {
  std::string path;
  void* handle;
};

std::mutex gMutex;
std::vector<LoadedServer> gServers;
std::function<void(REFCLSID)> gCreatedHook;

constexpr DWORD kMaxPath = 4096;

// The InprocServer32 path the registry holds for the class; empty when there is none.
std::string RegisteredPath(REFCLSID clsid) {
  OLECHAR wide[39];
  if (!StringFromGUID2(clsid, wide, 39)) return {};
  std::string key = "CLSID\\";
  // The text is ASCII, so each of the 38 wide characters narrows to one byte; the terminator is
  // left out.
  for (int i = 0; i < 38; ++i) key += static_cast<char>(wide[i]);
  key += "\\InprocServer32";
  HKEY server = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &server) != ERROR_SUCCESS) return {};
  std::string path(kMaxPath, '\0');
  // size goes in as the buffer's capacity and comes back as the byte count stored, which is why
  // the string is cut to it afterwards.
  DWORD size = kMaxPath;
  DWORD type = REG_NONE;
  const LSTATUS status = RegQueryValueExA(server, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path.data()), &size);
  RegCloseKey(server);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  path.resize(size);
  // The value may or may not carry its terminator.
  path.resize(std::min(path.size(), path.find('\0')));
  return path;
}

// The module at path, loaded once; null when it cannot be loaded.
void* LoadServer(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Already loaded: the same handle comes back, with no second dlopen.
    for (const LoadedServer& s : gServers)
      if (s.path == path) return s.handle;
  }
  // Outside the lock: the module's load hooks may use COM themselves.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(gMutex);
  for (const LoadedServer& s : gServers) {
    if (s.path == path) {
      dlclose(handle);  // another thread loaded it meanwhile
      return s.handle;
    }
  }
  gServers.push_back({path, handle});
  return handle;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  const std::string path = RegisteredPath(clsid);
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  void* handle = LoadServer(path);
  if (!handle) return CO_E_DLLNOTFOUND;
  // The entry is looked up on each call, and the module stays loaded whatever it answers.
  auto entry = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
  if (!entry) return CO_E_ERRORINDLL;
  return entry(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  // The class object is always asked for IClassFactory; the caller's iid goes to CreateInstance.
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  // The factory reference is dropped whether or not CreateInstance succeeded.
  factory->Release();
  if (SUCCEEDED(hr)) {
    // Copied under the lock and called after it is released, so the hook may set a new hook or
    // create instances without waiting on gMutex.
    std::function<void(REFCLSID)> hook;
    {
      std::lock_guard<std::mutex> lock(gMutex);
      hook = gCreatedHook;
    }
    if (hook) hook(clsid);
  }
  return hr;
}

void CoFreeUnusedLibraries() {
  // Works on a copy so that each DllCanUnloadNow runs without gMutex held.
  std::vector<LoadedServer> servers;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    servers = gServers;
  }
  for (const LoadedServer& s : servers) {
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(s.handle, "DllCanUnloadNow"));
    // A module without the entry cannot say, so it stays.
    if (!canUnload || canUnload() != S_OK) continue;
    {
      std::lock_guard<std::mutex> lock(gMutex);
      // Looked up again by handle, since another call may have removed the entry after the copy
      // was taken; only the call that erases it closes the module.
      auto it = std::find_if(gServers.begin(), gServers.end(), [&](const LoadedServer& x) { return x.handle == s.handle; });
      if (it == gServers.end()) continue;
      gServers.erase(it);
    }
    dlclose(s.handle);
  }
}

namespace com {

std::vector<std::string> LoadedServers() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<std::string> paths;
  for (const LoadedServer& s : gServers) paths.push_back(s.path);
  return paths;
}

void SetInstanceCreatedHook(std::function<void(REFCLSID)> hook) {
  std::lock_guard<std::mutex> lock(gMutex);
  gCreatedHook = std::move(hook);
}

}  // namespace com
