// Host face: what a DirectX host and its installer do with a plug-in module besides the graph.
// An installer opens the module by path and calls its registration entries (ServerModule); the
// host lists the host maker's key to offer the registered plug-ins (ListPlugIns), creates them
// through COM (CoCreateInstance finds the module through the registry), hears an editor's
// gestures through its own user-interface callback (UiCallbackLog), and gives a property page
// its site (PageSite).
//
//   dxhost::ServerModule module(path);
//   module.Register();
//   for (const dxhost::PlugInEntry& p : dxhost::ListPlugIns()) ... CoCreateInstance(p.clsid, ...)
//
// Objects with a reference count start with one reference owned by the caller.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/dxplugin/medparam.h"

namespace dxhost {

// One in-process server module opened with dlopen by path (every symbol bound at once) and
// closed when the object goes.
class ServerModule {
 public:
  explicit ServerModule(const std::string& path);
  ~ServerModule();
  ServerModule(const ServerModule&) = delete;
  ServerModule& operator=(const ServerModule&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  // dlerror's text after a failed load.
  const std::string& Error() const { return error_; }
  // The module's entries; CO_E_ERRORINDLL for an entry it lacks (or when it is not loaded).
  HRESULT Register() const;
  HRESULT Unregister() const;
  HRESULT CanUnloadNow() const;
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
  // Any exported symbol; null when absent.
  void* Symbol(const char* name) const;
  // Whether the module at path is in the process now (loaded by anyone, not unloaded yet).
  static bool IsInProcess(const std::string& path);

 private:
  void* handle_ = nullptr;
  std::string error_;
};

// A plug-in as the host maker's hosts find it: a subkey of HKEY_CLASSES_ROOT\CakewalkPlugIns
// named by its class identifier, with its three texts (as stored, without a terminator).
struct PlugInEntry {
  CLSID clsid;
  std::string description;
  std::string helpFilePath;
  std::string helpFileTopic;
};
// In the key's order; subkeys whose names are no class identifiers are skipped.
std::vector<PlugInEntry> ListPlugIns();

// The host's own user-interface callback, set on a plug-in's IMediaParamsSetUICallback: it
// records every gesture call ("begin 12", "changed 12 0.5", "end 12"; one line per index)
// from any thread.
class UiCallbackLog final : public IMediaParamsUICallback {
 public:
  static UiCallbackLog* Create() { return new UiCallbackLog(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD* indices, DWORD count) override;
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD* indices, DWORD count, MP_DATA* values) override;
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD* indices, DWORD count) override;

  std::vector<std::string> Calls();
  void Clear();

 private:
  UiCallbackLog() = default;
  ~UiCallbackLog() = default;
  void Add(const char* what, DWORD* indices, DWORD count, MP_DATA* values);

  std::atomic<ULONG> refs_{1};
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// The site a host's property frame gives a page: it answers the locale (0x0409) and counts
// the references the page holds on it.
class PageSite final : public IPropertyPageSite {
 public:
  static PageSite* Create() { return new PageSite(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) override;
  HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override;

  ULONG References() const { return refs_.load(); }

 private:
  PageSite() = default;
  ~PageSite() = default;

  std::atomic<ULONG> refs_{1};
};

}  // namespace dxhost
