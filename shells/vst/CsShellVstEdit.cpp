#include "shells/vst/CsShellVstEdit.h"

#include <cmath>
#include <limits>
#include <new>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "common/util/VnMessageBox.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "gui/CwWindowEvents.h"
#include "platform/win32/win32_system.h"
#include "shells/vst/VnFXEffectVST.h"
#include "shells/vst/VstModule.h"

namespace {

constexpr const char* kEditorTitle = "Vornhelm VST Shell Window";
constexpr const char* kTextEntryTitle = "Vornhelm VST TextEdit Window";
constexpr int kTextEntryWidth = 40;
constexpr int kTextEntryHeight = 15;
constexpr UINT_PTR kIdleTimer = 1;
constexpr DWORD kIdleIntervalMs = 100;
// The message after WM_SYSDEADCHAR still belongs to the keys the text-entry child keeps.
constexpr UINT kLastKeyMessage = WM_SYSDEADCHAR + 1;

// The text-entry child's procedure as the EDIT class gave it; the same for every child.
WNDPROC gSavedEditProc = nullptr;

CsShellVstEdit* EditorOf(HWND window) {
  return reinterpret_cast<CsShellVstEdit*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace

CsShellVstEdit::CsShellVstEdit(VnFXEffectVST* effect) : AEffEditor(effect), vst(effect) {
  const int count = effect && effect->GetHost() ? effect->GetHost()->GetParamCount() : 0;
  gestureIndices = new (std::nothrow) int[static_cast<size_t>(count > 0 ? count : 1)];
  gestureCapacity = gestureIndices ? count : 0;
  lastTick = GetTickCount();
  if (effect) effect->setEditor(this);
}

CsShellVstEdit::~CsShellVstEdit() {
  if (window) close();
  if (frame) {
    // The preset manager outlives the editor only briefly, but must not keep a dead frame.
    VnPresetMgr* presets = GetPresetMgr();
    if (presets && presets->GetFrame() == frame) {
      presets->SetFrame(nullptr);
      presets->SetTarget(nullptr);
    }
    delete frame;
    frame = nullptr;
  }
  delete[] gestureIndices;
}

bool CsShellVstEdit::getRect(ERect** out) {
  const VnFxHostC* host = vst ? vst->GetHost() : nullptr;
  const VnProductDesc* desc = host && host->GetPlugin() ? host->GetPlugin()->desc : nullptr;
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<int16_t>(desc ? desc->editorHeight : 0);
  rect.right = static_cast<int16_t>(desc ? desc->editorWidth : 0);
  if (out) *out = &rect;
  return true;
}

bool CsShellVstEdit::AcquireWindowClass() {
  VnPluginC* plugin = vst && vst->GetHost() ? vst->GetHost()->GetPlugin() : nullptr;
  if (!plugin) return false;
  EnterCriticalSection(&gVstClassLock);
  if (gVstClassUseCount++ == 0) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = VstEditorWndProc;
    wc.hInstance = gModuleInstance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = plugin->GetWindowClassName();
    RegisterClassA(&wc);
  }
  LeaveCriticalSection(&gVstClassLock);
  return true;
}

void CsShellVstEdit::ReleaseWindowClass() {
  VnPluginC* plugin = vst && vst->GetHost() ? vst->GetHost()->GetPlugin() : nullptr;
  EnterCriticalSection(&gVstClassLock);
  if (gVstClassUseCount > 0 && --gVstClassUseCount == 0 && plugin)
    UnregisterClassA(plugin->GetWindowClassName(), gModuleInstance);
  LeaveCriticalSection(&gVstClassLock);
}

bool CsShellVstEdit::open(void* parent) {
  VnFxHostC* host = vst ? vst->GetHost() : nullptr;
  VnPluginC* plugin = host ? host->GetPlugin() : nullptr;
  if (!plugin) return false;
  if (!frame) frame = plugin->CreateEditor();
  // Without a frame there is nothing to show: no window is made.
  if (!frame) return false;
  if (gGuiLoadFailed) {
    ShowMessageBox("Resource error",
                   "Cannot load Vornhelm graphics resource, please re-install plug-in with proper installer.",
                   kMessageError);
    return false;
  }
  if (window && parent != systemWindow) {
    // A host that opens the editor again in another of its windows gets it there; a parent
    // that is no window, or one inside the editor itself, is refused and the editor stays.
    HWND target = static_cast<HWND>(parent);
    if (!target || !IsWindow(target) || target == window || IsChild(window, target)) return false;
    close();
  }
  if (!window) {
    if (!AcquireWindowClass()) return false;
    CwRect size{0, 0, 0, 0};
    frame->GetRect(&size);
    window = CreateWindowExA(0, plugin->GetWindowClassName(), kEditorTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                             0, 0, size.Width(), size.Height(), static_cast<HWND>(parent), nullptr, gModuleInstance,
                             this);
    // A parent the window system does not know (a host's native window) gives no window;
    // the editor then reports that it could not open rather than drawing nowhere.
    if (!window) {
      ReleaseWindowClass();
      return false;
    }
    editWindow = CreateWindowExA(0, "EDIT", kTextEntryTitle, WS_CHILD | WS_CLIPCHILDREN, 0, 0, kTextEntryWidth,
                                 kTextEntryHeight, window, nullptr, gModuleInstance, nullptr);
    if (editWindow) {
      WNDPROC previous = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&VstEditChildWndProc)));
      if (previous != &VstEditChildWndProc) gSavedEditProc = previous;
      SetWindowLongPtrA(editWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    frame->Open(window, this, this);
  }
  AEffEditor::open(parent);
  Refresh();
  closed = false;
  // The editor shows its controls at once, not at the host's next idle.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  return true;
}

void CsShellVstEdit::close() {
  if (window) {
    HWND old = window;
    window = nullptr;
    editWindow = nullptr;
    DestroyWindow(old);
    ReleaseWindowClass();
  }
  AEffEditor::close();
  closed = true;
}

void CsShellVstEdit::idle() {
  // The host's idle comes through the effect's dispatcher, which has taken the values other
  // threads sent.
  PostTimerTick();
  if (window) UpdateWindow(window);
}

void CsShellVstEdit::PostTimerTick() {
  const DWORD now = GetTickCount();
  // Unsigned difference: right across the clock's wrap at 2^32 ms.
  if (static_cast<DWORD>(now - lastTick) < kIdleIntervalMs) return;
  lastTick = now;
  if (frame) Notify(CwNotifyIdle);
}

void CsShellVstEdit::Refresh() { Notify(CwNotifyRefreshAll); }

void CsShellVstEdit::NotifyParamChanged(int index) {
  if (!closed) Notify(CwNotifyParamChanged, index);
}

void CsShellVstEdit::NotifyPresetChanged() {
  if (frame && GetPresetMgr()) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyPresetChanged;
    event.aux = 0;  // match the preset name again
    Dispatch(&event);
  }
}

int CsShellVstEdit::Dispatch(CwEvent* event) { return frame ? frame->Dispatch(event) : 0; }

intptr_t CsShellVstEdit::Notify(CwNotifyCode code, intptr_t arg, void* sender) {
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = code;
  event.arg = arg;
  event.sender = sender;
  Dispatch(&event);
  return event.arg;
}

// --- Parameter interface ---

float CsShellVstEdit::GetValue(int index) {
  float value = 0.0f;
  if (VnFxHostC* host = vst->GetHost()) host->GetParamValue(index, &value);
  return value;
}

float CsShellVstEdit::GetDefaultValue(int index) {
  VnFxHostC* host = vst->GetHost();
  const VnProductDesc* desc = host && host->GetPlugin() ? host->GetPlugin()->desc : nullptr;
  if (!desc || !desc->factoryPresets || desc->factoryPresetCount < 1 || index < 0 || index >= desc->paramCount)
    return 0.0f;
  return desc->factoryPresets[0].values[index];
}

void CsShellVstEdit::SetValue(int index, float value) {
  float normalized = 0.0f;
  VnFxHostC* host = vst->GetHost();
  if (host && host->ValueToNormalized(index, value, &normalized) == VnFxOk) SetNormalized(index, normalized);
}

float CsShellVstEdit::GetNormalized(int index) { return vst->getParameter(index); }

void CsShellVstEdit::SetNormalized(int index, float value) {
  if (!gestureOpen) vst->beginEdit(index);
  vst->setParameterAutomated(index, value);
  if (!gestureOpen) vst->endEdit(index);
}

void CsShellVstEdit::GetValueText(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  if (VnFxHostC* host = vst->GetHost()) host->GetParamText(index, buffer, size);
}

void CsShellVstEdit::SetValueFromText(int index, const char* text) {
  VnFxHostC* host = vst->GetHost();
  float normalized = vst->getParameter(index);
  if (host && text && host->TextToNormalized(index, text, &normalized) == VnFxOk) SetNormalized(index, normalized);
}

void CsShellVstEdit::GetParamName(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  if (VnFxHostC* host = vst->GetHost()) host->GetParamName(index, buffer, size);
}

const char* CsShellVstEdit::GetPlugName() {
  VnFxHostC* host = vst->GetHost();
  return host && host->GetPlugin() && host->GetPlugin()->desc ? host->GetPlugin()->desc->name : "";
}

char* CsShellVstEdit::GetProgramName(char* buffer) {
  if (buffer) vst->getProgramName(buffer);
  return buffer;
}

void CsShellVstEdit::LoadFactoryPreset(int row) {
  VnFxHostC* host = vst->GetHost();
  const VnProductDesc* desc = host && host->GetPlugin() ? host->GetPlugin()->desc : nullptr;
  if (!desc || !desc->factoryPresets || row < 0 || row >= desc->factoryPresetCount) return;
  const float* values = desc->factoryPresets[row].values;
  if (!values) return;
  host->BeginPresetChange();
  // Straight to the effect: a preset load is not automation, the host is not told.
  for (int i = 0; i < host->GetParamCount(); ++i) {
    float normalized = 0.0f;
    if (host->ValueToNormalized(i, values[i], &normalized) == VnFxOk) vst->setParameter(i, normalized);
  }
  host->EndPresetChange();
}

VnPresetMgr* CsShellVstEdit::GetPresetMgr() {
  VnFxHostC* host = vst ? vst->GetHost() : nullptr;
  return host ? host->GetPresetMgr() : nullptr;
}

VnfxC* CsShellVstEdit::GetEffect() {
  VnFxHostC* host = vst->GetHost();
  return host ? host->GetEffect() : nullptr;
}

int CsShellVstEdit::SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) {
  VnFxHostC* host = vst->GetHost();
  return host ? host->Message(message, a, b, out, out2, x) : VnFxErrNoDsp;
}

float CsShellVstEdit::GetSampleRate() {
  VnFxHostC* host = vst->GetHost();
  return host ? host->GetSampleRate() : 0.0f;
}

int CsShellVstEdit::GetNumInputs() {
  VnFxHostC* host = vst->GetHost();
  return host ? host->GetNumInputs() : 0;
}

int CsShellVstEdit::GetNumOutputs() {
  VnFxHostC* host = vst->GetHost();
  return host ? host->GetNumOutputs() : 0;
}

// --- Host interface ---

int CsShellVstEdit::GetTransportState() {
  const VstTimeInfo* time = vst->getTimeInfo(kVstTransportPlaying);
  if (!time) return 0;
  return (time->flags & kVstTransportPlaying) ? 1 : 2;
}

void CsShellVstEdit::CaptureMouse() {
  if (window) SetCapture(window);
}

void CsShellVstEdit::ReleaseMouse() { ReleaseCapture(); }

void CsShellVstEdit::CaptureKeyboard() {
  if (editWindow) SetFocus(editWindow);
}

void CsShellVstEdit::ReleaseKeyboard() {
  if (window) SetFocus(window);
}

void CsShellVstEdit::BeginEdit(const int* indices, int count) {
  VnPresetMgr* presets = frame ? frame->presetMgr : nullptr;
  if (presets) presets->BeginChange();
  if (gestureOpen) EndEdit(nullptr, 0);
  // The host's gesture covers real parameters only, each once at most.
  int n = 0;
  const int limit = count < gestureCapacity ? count : gestureCapacity;
  for (int k = 0; indices && k < limit; ++k)
    if (indices[k] >= 0 && indices[k] < vst->getNumParams()) gestureIndices[n++] = indices[k];
  gestureCount = n;
  gestureOpen = true;
  for (int k = 0; k < gestureCount; ++k) vst->beginEdit(gestureIndices[k]);
}

void CsShellVstEdit::EndEdit(const int*, int) {
  VnPresetMgr* presets = frame ? frame->presetMgr : nullptr;
  if (presets) presets->EndChange();
  if (!gestureOpen) return;
  for (int k = 0; k < gestureCount; ++k) vst->endEdit(gestureIndices[k]);
  gestureOpen = false;
  gestureCount = 0;
}

void CsShellVstEdit::SetLatencySeconds(float seconds) {
  const double frames = static_cast<double>(GetSampleRate()) * seconds;
  if (!(frames >= 0.0) || frames > std::numeric_limits<VstInt32>::max()) return;
  vst->setInitialDelay(static_cast<VstInt32>(frames));
  vst->ioChanged();
}

// --- Window messages ---

LRESULT CALLBACK CsShellVstEdit::VstEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create ? create->lpCreateParams : nullptr));
    SetTimer(window, kIdleTimer, kIdleIntervalMs, nullptr);
    return 0;
  }
  CsShellVstEdit* editor = EditorOf(window);
  if (!editor) return DefWindowProcA(window, message, wParam, lParam);
  // Each message is one call on the user-interface thread: it takes the values other threads
  // sent once, so hosts that send no idle still get automation shown through the window's own
  // timer, also while a menu or a dialog of the editor holds its modal loop.
  VnFXEffectVST* vst = editor->vst && editor->vst->OnUiThread() ? editor->vst : nullptr;
  if (vst) vst->BeginUiCall(message == WM_TIMER);
  editor->PostTimerTick();
  const LRESULT result = editor->OnEditorMessage(window, message, wParam, lParam);
  if (vst) vst->EndUiCall();
  return result;
}

LRESULT CsShellVstEdit::OnEditorMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CwEvent event;
  const bool made = CwEventFromWindowMessage(message, wParam, lParam, editWindow, &event) != 0;
  switch (message) {
    case WM_ACTIVATE:
    case WM_TIMER:  // the tick was given above
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEMOVE:
      if (made) Dispatch(&event);
      return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
      // Keys the editor does not take, and the characters of Backspace, Tab and Enter.
      if (!made) return 1;
      Dispatch(&event);
      return 0;
    case WM_PAINT:
      // The frame paints through BeginPaint; a window it did not paint is done with all the
      // same, or the system would ask again at once.
      if (!made || !Dispatch(&event)) ValidateRect(hwnd, nullptr);
      return 0;
    case WM_COMMAND:
      if (!made) return DefWindowProcA(hwnd, message, wParam, lParam);
      Dispatch(&event);
      return static_cast<LRESULT>(event.arg);
    case WM_CTLCOLOREDIT:
      Dispatch(&event);
      return static_cast<LRESULT>(event.arg);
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

LRESULT CALLBACK CsShellVstEdit::VstEditChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CsShellVstEdit* editor = EditorOf(window)) return editor->OnTextEntryMessage(window, message, wParam, lParam);
  return gSavedEditProc ? CallWindowProcA(gSavedEditProc, window, message, wParam, lParam)
                        : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CsShellVstEdit::OnTextEntryMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CwEvent event;
  switch (message) {
    case WM_KILLFOCUS:
      // Wherever the focus goes, typing into the editor has ended.
      Notify(CwNotifyFocusOut);
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_CHAR:
      if (CwEventFromWindowMessage(message, wParam, lParam, nullptr, &event)) Dispatch(&event);
      return 1;
    default:
      // The other key messages stop here too: the edit control never sees a key.
      if (message >= WM_KEYDOWN && message <= kLastKeyMessage) return 1;
      break;
  }
  return gSavedEditProc ? CallWindowProcA(gSavedEditProc, hwnd, message, wParam, lParam)
                        : DefWindowProcA(hwnd, message, wParam, lParam);
}
