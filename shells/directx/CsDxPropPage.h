// The DirectX editor host: the filter's property page. A host creates it through the module's
// class factory, gives it its site, binds it to the filter (SetObjects) and activates it inside
// its property frame. The page then makes the editor frame through the plug-in object, puts it
// in a child window of the host's window with a hidden text-entry child, turns that window's
// messages into editor events and ties every edit to the host's automation: values go through
// the filter's user-interface callback (which sets them through IMediaParams and tells the
// host), conversions, texts, change groups and the effect through the filter's IDxFilter. The
// filter tells the page about parameter changes through CNotifyReceiver.
//
// Threads: the property-page calls and both window procedures run on the host's
// user-interface thread (the thread that activates the page). The editor's work holds no lock:
// a popup menu or a dialog runs a modal loop, and the host's callback may wait for its
// streaming thread, so either would stall the stream or deadlock under the filter lock. Each
// call into the filter takes the lock for itself alone. The preset manager the editor works
// directly belongs to this thread (values set on the streaming thread reach it here); of the
// effect the editor reads values, texts and meters through the page, never directly. Changes
// made by automation on other threads reach the editor at the page's idle tick; a
// notification that arrives on another thread is kept for that tick too.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "gui/CwEvent.h"
#include "gui/CwGuiHostIFace.h"
#include "gui/CwParamIFace.h"
#include "platform/directshow/CUnknown.h"
#include "platform/dxplugin/dxplugin_interfaces.h"
#include "platform/dxplugin/medparam.h"

class CwFrame;
class VnPluginC;
struct VnFxConfig;

class CsDxPropPage : public CUnknown,
                     public IPropertyPage,
                     public CwParamIFace,
                     public CwGuiHostIFace,
                     public CNotifyReceiver {
 public:
  // A new page (no reference taken), or null with E_OUTOFMEMORY in *hr.
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

  DECLARE_IUNKNOWN
  // IID_IPropertyPage and IID_IUnknown give the IPropertyPage part (an aggregated page gives
  // its own IUnknown for IID_IUnknown); anything else E_NOINTERFACE.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // --- IPropertyPage ---
  // A second site, or releasing when none is held: E_UNEXPECTED.
  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override;
  // E_POINTER for a null rect; E_UNEXPECTED while active or without a bound filter; E_FAIL
  // (after the "Resource error" box) when the editor's images could not be loaded, or when no
  // editor or no window could be made. Nothing is left behind by a failure.
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, const RECT* rect, BOOL modal) override;
  // Destroys the window and deletes the frame; E_UNEXPECTED when not active.
  HRESULT STDMETHODCALLTYPE Deactivate() override;
  // "Settings" in a 256-byte block of the task allocator, and the product's editor size.
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
  // Unbinds the filter bound before, then binds the first object that answers IMediaParams,
  // IMediaParamsUICallback and IDxFilter (an object lacking one is passed over). S_OK, also
  // when none does: count 0 is how a host unbinds the page.
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override;
  // SW_HIDE, SW_SHOWNORMAL and SW_SHOW; E_INVALIDARG for other commands.
  HRESULT STDMETHODCALLTYPE Show(UINT command) override;
  HRESULT STDMETHODCALLTYPE Move(const RECT* rect) override;
  // S_OK after any editor change since the last Apply, else S_FALSE.
  HRESULT STDMETHODCALLTYPE IsPageDirty() override;
  // Changes took effect when they were made: only the dirty mark is cleared.
  HRESULT STDMETHODCALLTYPE Apply() override;
  // Opens the help file beside the module: its path with the extension replaced by "HLP".
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR helpFolder) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override;

  // --- CwParamIFace (the normalised value is the automation object's) ---
  float GetValue(int index) override;
  float GetDefaultValue(int index) override;
  void SetValue(int index, float value) override;
  float GetNormalized(int index) override;
  // Marks the page dirty and sets the value through the filter's user-interface callback,
  // inside a change group; outside a gesture the change is its own capture for the host.
  void SetNormalized(int index, float value) override;
  void GetValueText(int index, char* buffer, int size) override;
  void SetValueFromText(int index, const char* text) override;
  void GetParamName(int index, char* buffer, int size) override;
  const char* GetPlugName() override;
  char* GetProgramName(char* buffer) override;
  void LoadFactoryPreset(int row) override;
  VnPresetMgr* GetPresetMgr() override;
  VnfxC* GetEffect() override;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override;
  float GetSampleRate() override;
  int GetNumInputs() override;
  int GetNumOutputs() override;

  // --- CwGuiHostIFace ---
  int GetTransportState() override { return 0; }
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void CaptureKeyboard() override;
  void ReleaseKeyboard() override;
  // One gesture at a time: a new one ends the open one first. Only indices of parameters are
  // kept, each at most once.
  void BeginEdit(const int* indices, int count) override;
  // Ends the open gesture with the indices it began with (the arguments are not used).
  void EndEdit(const int* indices, int count) override;
  const char* GetHostName() override { return "DirectX"; }

  // --- CNotifyReceiver ---
  // Code 1: the parameter `index` changed; code 0: everything may have changed (a loaded
  // state or preset). Reaches the editor at once on the page's thread, at the next idle tick
  // from any other thread; nothing without a frame.
  int OnFilterChange(int code, int index, int ignored) override;

  // When at least 100 ms have passed since the last tick and the frame is open: the changes
  // automation made meanwhile, then the idle notification. The editor window calls it for
  // every message it receives.
  void PostTimerTick();

  CwFrame* GetFrame() const { return frame_; }
  HWND GetWindow() const { return window_; }
  HWND GetTextEntry() const { return textEntry_; }
  bool InGesture() const { return inGesture_; }

  // The window procedures of the editor window and of its text-entry child.
  static LRESULT CALLBACK DxEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK DxEditChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  class EditorLock;

  CsDxPropPage(IUnknown* outer, HRESULT* hr);
  ~CsDxPropPage() override;

  void ReleaseFilter();
  void DestroyEditor();
  // The frame's answer (0 without a frame).
  int Dispatch(CwEvent* event);
  // A notification record; answers its arg after the dispatch.
  intptr_t Notify(CwNotifyCode code, intptr_t arg = 0, void* sender = nullptr);
  void RefreshAll();
  LRESULT OnEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnTextEntryMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The running effect's configuration, read under the filter lock; zero when unbound.
  VnFxConfig Config();

  HWND textEntry_ = nullptr;
  CwFrame* frame_ = nullptr;
  DWORD lastTick_ = 0;
  bool inGesture_ = false;
  int gestureCount_ = 0;
  std::unique_ptr<DWORD[]> gestureIndices_;
  int paramCount_ = 0;
  HWND window_ = nullptr;
  int dirty_ = 0;
  IPropertyPageSite* site_ = nullptr;
  IMediaParams* params_ = nullptr;
  IMediaParamsUICallback* ui_ = nullptr;
  IDxFilter* dx_ = nullptr;
  VnPluginC* plugin_;
  std::atomic<std::thread::id> uiThread_{};
  std::atomic<bool> refreshPending_{false};
};
