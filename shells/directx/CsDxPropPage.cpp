/*
 * Implements a COM property page that shows the plug-in's editor frame in a child window and binds
 * it to one filter object. SetObjects keeps the first object that answers IMediaParams,
 * IMediaParamsUICallback and IDxFilter, and registers the page as that filter's notify receiver.
 * Activate builds the frame, registers the shared window class when the first editor window
 * appears, and creates the editor window and a subclassed EDIT child for typing. Edits from the
 * frame go through SetNormalized or BeginEdit/EndEdit into the UI callback's capture calls, inside
 * a filter change group. Filter notifications heard on another thread only set refreshPending_,
 * which the editor window consumes on its next throttled tick, along with DeliverNotifications.
 */
#include "shells/directx/CsDxPropPage.h"

#include <cstring>
#include <mutex>
#include <new>

#include "common/VnFxConfig.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "common/util/VnMessageBox.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "gui/CwWindowEvents.h"
#include "platform/win32/win32.h"
#include "shells/directx/DxModule.h"

namespace {

constexpr const char* kEditorTitle = "Vornhelm DX Shell Window";
constexpr const char* kTextEntryTitle = "Vornhelm VST TextEdit Window";
constexpr int kTextEntryWidth = 40;
constexpr int kTextEntryHeight = 15;
// Timer id started in WM_CREATE; its ticks arrive as WM_TIMER on the editor window.
constexpr UINT_PTR kIdleTimer = 1;
// Both the timer period and the least spacing PostTimerTick keeps between two ticks.
constexpr DWORD kIdleIntervalMs = 100;
// GetPageInfo's title buffer in bytes, which holds 128 wide characters including the terminator.
constexpr size_t kTitleBytes = 256;
// Help's path buffer adds 4 spare bytes to this. A path of 259 characters plus ".HLP" plus the
// terminator needs 264 bytes, which is exactly 260 + 4.
constexpr DWORD kMaxModulePath = 260;
// The message after WM_SYSDEADCHAR still belongs to the keys the text-entry child keeps.
constexpr UINT kLastKeyMessage = WM_SYSDEADCHAR + 1;

// Editor windows of the module's pages that exist now: the window class is registered while
// there is one. A class left registered after the module is unloaded would keep a window
// procedure that is gone.
std::mutex gClassMutex;
int gEditorWindows = 0;
// The text-entry child's procedure as the EDIT class gave it; the same for every child.
WNDPROC gSavedEditProc = nullptr;

// Null until the pointer is stored: in WM_CREATE for the editor window, and after subclassing for
// the text-entry child.
CsDxPropPage* PageOf(HWND window) { return reinterpret_cast<CsDxPropPage*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// Releases at most one reference and nulls the pointer, so a second call on the same pointer does
// nothing.
template <typename T>
void ReleaseAndClear(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

}  // namespace

// Holds the bound filter's lock (and a reference on it) for one short read of the adapter.
class CsDxPropPage::EditorLock {
 public:
  // A null filter makes the lock do nothing. The AddRef keeps the filter alive while the lock is
  // held.
  explicit EditorLock(IDxFilter* dx) : dx_(dx) {
    if (!dx_) return;
    dx_->AddRef();
    dx_->EnterFilterLock();
  }
  // Leaves the lock before dropping the reference, the reverse of the order taken.
  ~EditorLock() {
    if (!dx_) return;
    dx_->LeaveFilterLock();
    dx_->Release();
  }
  EditorLock(const EditorLock&) = delete;
  EditorLock& operator=(const EditorLock&) = delete;

 private:
  IDxFilter* dx_;
};

// `hr` may be null; a local stands in for it. The constructor reports failure through *hr, and a
// page that failed is deleted and null is returned.
CUnknown* CsDxPropPage::CreateInstance(IUnknown* outer, HRESULT* hr) {
  HRESULT local = S_OK;
  if (!hr) hr = &local;
  *hr = S_OK;
  CsDxPropPage* page = new (std::nothrow) CsDxPropPage(outer, hr);
  if (!page) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  if (FAILED(*hr)) {
    delete page;
    return nullptr;
  }
  return page;
}

CsDxPropPage::CsDxPropPage(IUnknown* outer, HRESULT* hr)
    : CUnknown("CsDxPropPage", outer, hr), plugin_(DxModulePlugin()) {
  // Count is 0 without a plug-in or description. The array gets at least one entry, and
  // paramCount_ is set only when the allocation succeeded.
  const int count = plugin_ && plugin_->desc ? plugin_->desc->paramCount : 0;
  gestureIndices_.reset(new (std::nothrow) DWORD[count > 0 ? count : 1]);
  if (!gestureIndices_) {
    *hr = E_OUTOFMEMORY;
    return;
  }
  paramCount_ = count;
}

CsDxPropPage::~CsDxPropPage() {
  // A host that lets the page go while active gets its window and frame cleaned up here.
  if (window_) Deactivate();
  // Comes after Deactivate because DestroyEditor reaches the preset manager through dx_.
  ReleaseFilter();
  ReleaseAndClear(site_);
}

HRESULT CsDxPropPage::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // A non-aggregated page answers IUnknown with its IPropertyPage pointer; an aggregated one
  // leaves IUnknown to the CUnknown base.
  const bool aggregated = GetOwner() != NonDelegatingUnknown();
  if (iid == IID_IPropertyPage || (iid == IID_IUnknown && !aggregated))
    return GetInterface(static_cast<IPropertyPage*>(this), object);
  if (iid == IID_IUnknown) return CUnknown::NonDelegatingQueryInterface(iid, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

// --- IPropertyPage ---

HRESULT CsDxPropPage::SetPageSite(IPropertyPageSite* site) {
  // Setting a second site without clearing the first fails, as does clearing when no site is held.
  if (site) {
    if (site_) return E_UNEXPECTED;
    site_ = site;
    site_->AddRef();
    return S_OK;
  }
  if (!site_) return E_UNEXPECTED;
  ReleaseAndClear(site_);
  return S_OK;
}

void CsDxPropPage::ReleaseFilter() {
  // The receiver is detached first, so the filter stops calling the page before the page's
  // references go.
  if (dx_) dx_->SetNotifyReceiver(nullptr);
  ReleaseAndClear(params_);
  ReleaseAndClear(ui_);
  ReleaseAndClear(dx_);
}

HRESULT CsDxPropPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count && !objects) return E_POINTER;
  // Any earlier binding is dropped first, so a count of 0 simply unbinds.
  ReleaseFilter();
  for (ULONG i = 0; i < count; ++i) {
    IUnknown* object = objects[i];
    if (!object) continue;
    IMediaParams* params = nullptr;
    IMediaParamsUICallback* ui = nullptr;
    IDxFilter* dx = nullptr;
    // Each interface is asked for only when the one before it was found.
    object->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&params));
    if (params) object->QueryInterface(IID_IMediaParamsUICallback, reinterpret_cast<void**>(&ui));
    if (ui) object->QueryInterface(IID_IDxFilter, reinterpret_cast<void**>(&dx));
    if (!params || !ui || !dx) {
      // Without all three the page could not work the object: it is passed over.
      ReleaseAndClear(params);
      ReleaseAndClear(ui);
      ReleaseAndClear(dx);
      continue;
    }
    params_ = params;
    ui_ = ui;
    dx_ = dx;
    dx_->SetNotifyReceiver(this);
    break;
  }
  // An editor that is already open is refreshed from the newly bound filter.
  if (dx_ && window_) OnFilterChange(0, 0, 0);
  return S_OK;
}

HRESULT CsDxPropPage::Activate(HWND parent, const RECT* rect, BOOL) {
  if (!rect) return E_POINTER;
  // Fails when already active, or when no filter or plug-in is bound.
  if (window_ || !dx_ || !plugin_) return E_UNEXPECTED;
  // OnFilterChange treats this thread as the editor's and defers notifications that arrive on any
  // other.
  uiThread_ = std::this_thread::get_id();

  // Cleared so the check below reflects only this CreateEditor call.
  gGuiLoadFailed = 0;
  try {
    frame_ = plugin_->CreateEditor();
  } catch (const std::bad_alloc&) {
    frame_ = nullptr;
  }
  if (!frame_) return E_FAIL;
  if (gGuiLoadFailed) {
    ShowMessageBox("Resource error",
                   "Cannot load Vornhelm graphics resource, please re-install plug-in with proper installer.",
                   kMessageError);
    DestroyEditor();
    return E_FAIL;
  }

  const char* className = plugin_->GetWindowClassName();
  {
    std::lock_guard<std::mutex> lock(gClassMutex);
    // Post-increment: the class is registered only when no editor window existed before. The count
    // rises even if RegisterClassA fails; the failure path below lowers it again.
    if (gEditorWindows++ == 0) {
      WNDCLASSA wc{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = DxEditorWndProc;
      wc.hInstance = gModuleInstance;
      wc.lpszClassName = className;
      RegisterClassA(&wc);
    }
  }
  CwRect size{0, 0, 0, 0};
  frame_->GetRect(&size);
  // `this` travels as the creation parameter and is stored as the window's user data in WM_CREATE.
  window_ = CreateWindowExA(0, className, kEditorTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, size.Width(),
                            size.Height(), parent, nullptr, gModuleInstance, this);
  if (!window_) {
    // A parent the window system does not know: nothing to show the editor in.
    {
      std::lock_guard<std::mutex> lock(gClassMutex);
      if (--gEditorWindows == 0) UnregisterClassA(className, gModuleInstance);
    }
    DestroyEditor();
    return E_FAIL;
  }
  textEntry_ = CreateWindowExA(0, "EDIT", kTextEntryTitle, WS_CHILD | WS_CLIPCHILDREN, 0, 0, kTextEntryWidth,
                               kTextEntryHeight, window_, nullptr, gModuleInstance, this);
  if (textEntry_) {
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(textEntry_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DxEditChildWndProc)));
    // Keeps gSavedEditProc from ever pointing at DxEditChildWndProc itself, which would make the
    // child call itself without end.
    if (previous != &DxEditChildWndProc) gSavedEditProc = previous;
    SetWindowLongPtrA(textEntry_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  frame_->Open(window_, this, this);
  // The frame is open and this is the UI thread, so the whole editor is refreshed at once.
  OnFilterChange(0, 0, 0);
  // Placed at the host's origin but sized to the frame, not to the host's rectangle.
  const RECT placed{rect->left, rect->top, rect->left + size.Width(), rect->top + size.Height()};
  Move(&placed);
  Show(SW_SHOWNORMAL);
  return S_OK;
}

void CsDxPropPage::DestroyEditor() {
  if (!frame_) return;
  // The preset manager outlives the editor and must not keep a dead frame.
  VnPresetMgr* presets = dx_ ? dx_->GetPresetMgr() : nullptr;
  if (presets && presets->GetFrame() == frame_) {
    presets->SetFrame(nullptr);
    presets->SetTarget(nullptr);
  }
  CwFrame* frame = frame_;
  // frame_ is cleared before the delete, so page methods that check frame_ treat the editor as
  // already gone.
  frame_ = nullptr;
  delete frame;
}

HRESULT CsDxPropPage::Deactivate() {
  if (!window_) return E_UNEXPECTED;
  HWND window = window_;
  // Both handles are cleared before DestroyWindow, so the page treats the window as gone while its
  // last messages are handled.
  window_ = nullptr;
  textEntry_ = nullptr;
  DestroyWindow(window);  // the text-entry child goes with it
  {
    std::lock_guard<std::mutex> lock(gClassMutex);
    if (--gEditorWindows == 0 && plugin_) UnregisterClassA(plugin_->GetWindowClassName(), gModuleInstance);
  }
  DestroyEditor();
  return S_OK;
}

HRESULT CsDxPropPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  IMalloc* allocator = nullptr;
  if (FAILED(CoGetMalloc(1, &allocator)) || !allocator) return E_FAIL;
  // Allocated with the COM task allocator; the caller owns the title.
  auto* title = static_cast<WCHAR*>(allocator->Alloc(kTitleBytes));
  allocator->Release();
  if (!title) return E_OUTOFMEMORY;
  std::memset(title, 0, kTitleBytes);
  // The memset guarantees a terminator; at most 128 wide characters are written.
  MultiByteToWideChar(CP_ACP, 0, "Settings", -1, title, static_cast<int>(kTitleBytes / sizeof(WCHAR)));
  const VnProductDesc* desc = plugin_ ? plugin_->desc : nullptr;
  info->pszTitle = title;
  // Taken from the product description; 0 by 0 when there is none.
  info->size.cx = desc ? desc->editorWidth : 0;
  info->size.cy = desc ? desc->editorHeight : 0;
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  return S_OK;
}

HRESULT CsDxPropPage::Show(UINT command) {
  // Only hide, show and show-normal are accepted.
  if (command != SW_HIDE && command != SW_SHOWNORMAL && command != SW_SHOW) return E_INVALIDARG;
  ShowWindow(window_, static_cast<int>(command));
  return S_OK;
}

HRESULT CsDxPropPage::Move(const RECT* rect) {
  if (!rect) return E_POINTER;
  MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

// dirty_ is set by every SetNormalized. Apply only clears it, because each value has already
// reached the filter.
HRESULT CsDxPropPage::IsPageDirty() { return dirty_ ? S_OK : S_FALSE; }

HRESULT CsDxPropPage::Apply() {
  dirty_ = 0;
  return S_OK;
}

HRESULT CsDxPropPage::Help(LPCOLESTR) {
  char path[kMaxModulePath + 4] = {};
  const DWORD length = GetModuleFileNameA(gModuleInstance, path, kMaxModulePath);
  // A length of 0 means the call failed; a length equal to the limit means the path was truncated.
  if (length == 0 || length >= kMaxModulePath) return E_FAIL;
  // x.dll (or x.so) becomes x.HLP in the same folder; a name without extension gets one.
  char* name = std::strrchr(path, '/');
  char* dot = std::strrchr(name ? name : path, '.');
  if (dot) {
    std::strcpy(dot + 1, "HLP");
  } else {
    std::strcat(path, ".HLP");
  }
  return WinHelpA(window_, path, HELP_CONTENTS, 0) ? S_OK : E_FAIL;
}

HRESULT CsDxPropPage::TranslateAccelerator(MSG*) { return E_NOTIMPL; }

// --- Parameters ---

float CsDxPropPage::GetValue(int index) {
  // 0 when unbound or when the conversion fails, since the conversion writes nothing then.
  float value = 0.0f;
  if (dx_) dx_->NormalizedToValue(index, GetNormalized(index), &value);
  return value;
}

// The default is factory preset 0's value; 0 without presets or for an index out of range.
float CsDxPropPage::GetDefaultValue(int index) {
  const VnProductDesc* desc = plugin_ ? plugin_->desc : nullptr;
  if (!desc || !desc->factoryPresets || desc->factoryPresetCount < 1 || index < 0 || index >= desc->paramCount)
    return 0.0f;
  return desc->factoryPresets[0].values[index];
}

void CsDxPropPage::SetValue(int index, float value) {
  float normalized = 0.0f;
  // A value the filter cannot convert changes nothing.
  if (dx_ && dx_->ValueToNormalized(index, value, &normalized) == VnFxOk) SetNormalized(index, normalized);
}

float CsDxPropPage::GetNormalized(int index) {
  MP_DATA value = 0.0f;
  if (params_ && index >= 0) params_->GetParam(static_cast<DWORD>(index), &value);
  return value;
}

void CsDxPropPage::SetNormalized(int index, float value) {
  // The page is marked dirty even when unbound or when the index is rejected.
  dirty_ = 1;
  if (!ui_ || !dx_ || index < 0) return;
  DWORD param = static_cast<DWORD>(index);
  dx_->BeginChangeGroup();
  // Inside a gesture, BeginEdit already opened the capture, so only ParamsChanged is sent.
  // Otherwise this single change gets its own begin and end.
  if (!inGesture_) ui_->ParamsBeginCapture(&param, 1);
  ui_->ParamsChanged(&param, 1, &value);
  if (!inGesture_) ui_->ParamsEndCapture(&param, 1);
  dx_->EndChangeGroup();
}

void CsDxPropPage::GetValueText(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  // Cleared first, so the buffer holds an empty string when no filter is bound or the filter
  // writes nothing.
  buffer[0] = 0;
  if (dx_) dx_->GetValueText(index, buffer, size);
}

void CsDxPropPage::SetValueFromText(int index, const char* text) {
  float normalized = 0.0f;
  if (dx_ && text && dx_->ParseValueText(index, text, &normalized) == VnFxOk) SetNormalized(index, normalized);
}

void CsDxPropPage::GetParamName(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  if (dx_) dx_->GetParamName(index, buffer, size);
}

const char* CsDxPropPage::GetPlugName() { return plugin_ && plugin_->desc ? plugin_->desc->name : ""; }

// The page keeps no program names; the result is an empty string.
char* CsDxPropPage::GetProgramName(char* buffer) {
  if (buffer) buffer[0] = 0;
  return buffer;
}

void CsDxPropPage::LoadFactoryPreset(int row) {
  const VnProductDesc* desc = plugin_ ? plugin_->desc : nullptr;
  if (!desc || !desc->factoryPresets || row < 0 || row >= desc->factoryPresetCount) return;
  const float* values = desc->factoryPresets[row].values;
  // Unit values go through SetValue, so each parameter is converted and sent as its own captured
  // change. A row out of range is ignored.
  for (int i = 0; values && i < desc->paramCount; ++i) SetValue(i, values[i]);
}

VnPresetMgr* CsDxPropPage::GetPresetMgr() { return dx_ ? dx_->GetPresetMgr() : nullptr; }

VnfxC* CsDxPropPage::GetEffect() { return dx_ ? dx_->GetEffect() : nullptr; }

int CsDxPropPage::SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) {
  return dx_ ? dx_->SendEffectMessage(message, a, b, out, out2, x) : VnFxErrNoDsp;
}

VnFxConfig CsDxPropPage::Config() {
  VnFxConfig copy{};
  // The effect's config is copied while the filter lock is held. When unbound or when the message
  // fails, the copy stays zeroed.
  EditorLock lock(dx_);
  VnFxConfig* config = nullptr;
  if (SendEffectMessage(VnFxMsgGetConfig, 0, 0, &config, nullptr, 0.0f) == VnFxOk && config) copy = *config;
  return copy;
}

// Each of these getters takes the filter lock once, for its own Config call.
float CsDxPropPage::GetSampleRate() { return Config().sampleRate; }
int CsDxPropPage::GetNumInputs() { return Config().numInputs; }
int CsDxPropPage::GetNumOutputs() { return Config().numOutputs; }

// --- Host interface ---

void CsDxPropPage::CaptureMouse() {
  if (window_) SetCapture(window_);
}

void CsDxPropPage::ReleaseMouse() { ReleaseCapture(); }

// Focus moves to the text-entry child, whose procedure forwards keys to the frame; ReleaseKeyboard
// gives focus back to the editor.
void CsDxPropPage::CaptureKeyboard() {
  if (textEntry_) SetFocus(textEntry_);
}

void CsDxPropPage::ReleaseKeyboard() {
  if (window_) SetFocus(window_);
}

void CsDxPropPage::BeginEdit(const int* indices, int count) {
  // A gesture left open would keep the host's capture and the change group open for good.
  if (inGesture_) EndEdit(nullptr, 0);
  // Indices are deduplicated and range-checked. For example, {3, 3, -1, 5} with paramCount_ 8
  // gives {3, 5} and a count of 2. Stopping at paramCount_ keeps writes inside gestureIndices_.
  int n = 0;
  for (int k = 0; indices && k < count && n < paramCount_; ++k) {
    const int index = indices[k];
    if (index < 0 || index >= paramCount_) continue;
    bool seen = false;
    for (int j = 0; j < n; ++j) seen = seen || gestureIndices_[j] == static_cast<DWORD>(index);
    if (!seen) gestureIndices_[n++] = static_cast<DWORD>(index);
  }
  gestureCount_ = n;
  inGesture_ = true;
  // A gesture with no valid index still opens a capture, with count 0, and a change group.
  if (ui_) ui_->ParamsBeginCapture(gestureIndices_.get(), static_cast<DWORD>(gestureCount_));
  if (dx_) dx_->BeginChangeGroup();
}

// The arguments are ignored: the capture closed is the set BeginEdit opened. Without an open
// gesture nothing happens.
void CsDxPropPage::EndEdit(const int*, int) {
  if (!inGesture_) return;
  if (ui_) ui_->ParamsEndCapture(gestureIndices_.get(), static_cast<DWORD>(gestureCount_));
  inGesture_ = false;
  if (dx_) dx_->EndChangeGroup();
}

// --- Notifications and events ---

int CsDxPropPage::OnFilterChange(int code, int index, int) {
  // Code 0 means everything may have changed and code 1 means one parameter did; other codes are
  // ignored. Returns 1 only when the editor handled the change.
  if (std::this_thread::get_id() != uiThread_.load()) {
    // The editor lives on the page's thread: refreshing everything at its next tick covers
    // any change heard of elsewhere.
    if (code == 0 || code == 1) refreshPending_ = true;
    return 0;
  }
  if (!frame_) return 0;
  if (code == 1) {
    Notify(CwNotifyParamChanged, index);
    return 1;
  }
  if (code == 0) {
    RefreshAll();
    return 1;
  }
  return 0;
}

int CsDxPropPage::Dispatch(CwEvent* event) {
  if (!frame_) return 0;
  return frame_->Dispatch(event);
}

intptr_t CsDxPropPage::Notify(CwNotifyCode code, intptr_t arg, void* sender) {
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = code;
  event.arg = arg;
  event.sender = sender;
  Dispatch(&event);
  // event.arg is returned because the frame may write its answer into it.
  return event.arg;
}

void CsDxPropPage::RefreshAll() {
  if (!frame_) return;
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = CwNotifyPresetChanged;
  // Preset-changed goes out first, then refresh-all.
  frame_->Dispatch(&event);
  event.code = CwNotifyRefreshAll;
  frame_->Dispatch(&event);
  // The frame itself hears it as a notification from below.
  frame_->SendUp(&event);
}

void CsDxPropPage::PostTimerTick() {
  if (!frame_ || !frame_->IsOpened()) return;
  const DWORD now = GetTickCount();
  // Unsigned difference: right across the clock's wrap at 2^32 ms.
  if (static_cast<DWORD>(now - lastTick_) < kIdleIntervalMs) return;
  lastTick_ = now;
  if (dx_) dx_->DeliverNotifications();
  // exchange clears the flag as it is read, so a refresh requested from another thread is done
  // exactly once per request.
  if (refreshPending_.exchange(false)) RefreshAll();
  Notify(CwNotifyIdle);
}

LRESULT CALLBACK CsDxPropPage::DxEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_CREATE find no page and go to DefWindowProcA. Every later message first
  // gives the page a chance to tick.
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create ? create->lpCreateParams : nullptr));
    SetTimer(window, kIdleTimer, kIdleIntervalMs, nullptr);
    return 0;
  }
  CsDxPropPage* page = PageOf(window);
  if (!page) return DefWindowProcA(window, message, wParam, lParam);
  page->PostTimerTick();
  return page->OnEditorMessage(window, message, wParam, lParam);
}

LRESULT CsDxPropPage::OnEditorMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CwEvent event;
  // Converted once, up front; `made` says whether the message yielded an editor event.
  const bool made = CwEventFromWindowMessage(message, wParam, lParam, textEntry_, &event) != 0;
  switch (message) {
    case WM_ACTIVATE:
      return 0;
    case WM_TIMER:
      UpdateWindow(hwnd);  // the tick was given above
      return 0;
    case WM_ERASEBKGND:
      // The editor paints every pixel itself; erasing would only flicker.
      InvalidateRect(hwnd, nullptr, FALSE);
      return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (made) Dispatch(&event);
      return 0;
    case WM_PAINT:
      // A window the frame did not paint is done with all the same, or the system would ask
      // again at once.
      if (!made || !Dispatch(&event)) ValidateRect(hwnd, nullptr);
      return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
      // Keys the editor does not take, and the characters of Backspace, Tab and Enter.
      if (!made) return 1;
      Dispatch(&event);
      return 0;
    case WM_COMMAND:
      if (!made) return DefWindowProcA(hwnd, message, wParam, lParam);
      Dispatch(&event);
      return static_cast<LRESULT>(event.arg);
    case WM_CTLCOLOREDIT:
      Dispatch(&event);
      return static_cast<LRESULT>(event.arg);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // One button at a time: the other one's press or release while one is held gives none.
      return made ? Dispatch(&event) : 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK CsDxPropPage::DxEditChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // User data is stored only after subclassing, so a message arriving between the two calls finds
  // no page and goes to the EDIT procedure.
  if (CsDxPropPage* page = PageOf(window)) return page->OnTextEntryMessage(window, message, wParam, lParam);
  return gSavedEditProc ? CallWindowProcA(gSavedEditProc, window, message, wParam, lParam)
                        : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CsDxPropPage::OnTextEntryMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CwEvent event;
  switch (message) {
    case WM_KILLFOCUS:
      // Wherever the focus goes, typing into the editor has ended.
      Notify(CwNotifyFocusOut);
      break;
    case WM_GETDLGCODE:
      // Asks the dialog manager to hand over every key, including Tab and Enter.
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_CHAR:
      // Converted without a text-entry handle and sent to the frame; returning 1 keeps the key
      // from the edit control.
      if (CwEventFromWindowMessage(message, wParam, lParam, nullptr, &event)) Dispatch(&event);
      return 1;
    default:
      // The other key messages stop here too: the edit control never sees a key.
      if (message >= WM_KEYFIRST && message <= kLastKeyMessage) return 1;
      break;
  }
  // WM_KILLFOCUS, after its notification, and all non-key messages go on to the EDIT class
  // procedure.
  return gSavedEditProc ? CallWindowProcA(gSavedEditProc, hwnd, message, wParam, lParam)
                        : DefWindowProcA(hwnd, message, wParam, lParam);
}
