/*
 * Hosts the plug-in editor in the command-line tool on plain Win32 windows. Open asks the plug-in
 * for its frame and registers a window class. It then makes a host window and a child window at
 * the frame's size, and opens the frame with this object as both parameter and host interface.
 * Window messages reach the frame through WindowProc, which finds this object in the window's user
 * data, and Handle, which turns each message into a frame event. Parameter calls go to the effect
 * host adapter, and editor reads go to the report first when one is given.
 */
#include "tools/CliEditorHost.h"

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "gui/CwBitmap.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwWindowEvents.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tools/CliReport.h"

namespace {

constexpr char kWindowClass[] = "KvCliEditorWindow";

}  // namespace

CliEditorHost::CliEditorHost(VnFxHostC& host, CliReport* report) : host_(host), report_(report) {}

CliEditorHost::~CliEditorHost() {
  if (window_) {
    // The window goes without reaching the frame again.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (frame_) {
    // The preset manager outlives the frame: it must not keep a dead one.
    VnPresetMgr* presets = host_.GetPresetMgr();
    if (presets && presets->GetFrame() == frame_) {
      presets->SetFrame(nullptr);
      presets->SetTarget(nullptr);
    }
    delete frame_;
  }
  if (hostWindow_) DestroyWindow(hostWindow_);
  // A failed RegisterClassA, for example because the class already exists, leaves classRegistered_
  // false, so this never removes a registration it did not make.
  if (classRegistered_) UnregisterClassA(kWindowClass, nullptr);
}

bool CliEditorHost::Open(std::string* problem) {
  VnPluginC* plugin = host_.GetPlugin();
  // The frame is stored before the checks below, so even when Open returns false the destructor
  // still deletes it.
  frame_ = plugin ? plugin->CreateEditor() : nullptr;
  if (!frame_) {
    *problem = "the effect has no editor";
    return false;
  }
  // Checked once the frame exists, so a frame whose images failed is refused before any window is
  // made.
  if (gGuiLoadFailed) {
    *problem = "the editor's images could not be loaded";
    return false;
  }
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &CliEditorHost::WindowProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kWindowClass;
  // A failed registration is not fatal by itself: if the class is then missing, CreateWindowExA
  // below fails and that is reported.
  classRegistered_ = RegisterClassA(&wc) != 0;
  CwRect rect{0, 0, 0, 0};
  frame_->GetRect(&rect);
  hostWindow_ = desktop::CreateHostWindow(rect.Width(), rect.Height());
  // this goes in as the create parameter; WindowProc stores it in the window's user data on
  // WM_CREATE.
  window_ = CreateWindowExA(0, kWindowClass, "Editor", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rect.Width(),
                            rect.Height(), hostWindow_, nullptr, nullptr, this);
  if (!window_) {
    *problem = "the editor window could not be made";
    return false;
  }
  frame_->Open(window_, this, this);
  CwEvent refresh{};
  refresh.type = CwEventNotify;
  refresh.code = CwNotifyRefreshAll;
  // A refresh-all notification makes every control take its current value before the first paint.
  frame_->Dispatch(&refresh);
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
  return true;
}

void CliEditorHost::Idle() {
  if (!frame_ || !window_) return;
  CwEvent idle{};
  idle.type = CwEventNotify;
  idle.code = CwNotifyIdle;
  frame_->Dispatch(&idle);
  UpdateWindow(window_);
}

LRESULT CALLBACK CliEditorHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // WM_CREATE arrives inside CreateWindowExA, before window_ is set, so the pointer must be
    // stored now for later messages to find this object.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create ? create->lpCreateParams : nullptr));
    return 0;
  }
  auto* self = reinterpret_cast<CliEditorHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages before WM_CREATE, or after the destructor cleared the user data, get default
  // handling.
  if (!self || !self->frame_) return DefWindowProcA(window, message, wParam, lParam);
  return self->Handle(window, message, wParam, lParam);
}

// As the shells answer: the frame gets every record the message makes.
LRESULT CliEditorHost::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CwEvent event;
  const bool made = CwEventFromWindowMessage(message, wParam, lParam, nullptr, &event) != 0;
  switch (message) {
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased, so Windows does not fill it with the class
      // brush before the frame paints.
      return 1;
    case WM_PAINT:
      // A window the frame did not paint is done with all the same.
      if (!made || !frame_->Dispatch(&event)) ValidateRect(window, nullptr);
      return 0;
    default:
      // Messages with no frame event get default handling; the rest return whatever the frame's
      // Dispatch returns.
      if (!made) return DefWindowProcA(window, message, wParam, lParam);
      return frame_->Dispatch(&event);
  }
}

// --- Parameter interface ---

float CliEditorHost::GetValue(int index) {
  float value = 0.0f;
  host_.GetParamValue(index, &value);
  return value;
}

float CliEditorHost::GetDefaultValue(int index) {
  const VnProductDesc* desc = host_.GetPlugin() ? host_.GetPlugin()->desc : nullptr;
  // The default is the first factory preset's value; it is 0 when there are no presets or the
  // index is outside the descriptor's parameter count.
  if (!desc || !desc->factoryPresets || desc->factoryPresetCount < 1 || index < 0 || index >= desc->paramCount)
    return 0.0f;
  return desc->factoryPresets[0].values[index];
}

void CliEditorHost::SetValue(int index, float value) { host_.SetParamValue(index, value, 1); }

float CliEditorHost::GetNormalized(int index) {
  float value = 0.0f;
  host_.GetNormalized(index, &value);
  return value;
}

void CliEditorHost::SetNormalized(int index, float value) { host_.SetNormalized(index, value, 1); }

void CliEditorHost::GetValueText(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  host_.GetParamText(index, buffer, size);
}

void CliEditorHost::SetValueFromText(int index, const char* text) {
  float normalized = 0.0f;
  if (text && host_.TextToNormalized(index, text, &normalized) == VnFxOk) SetNormalized(index, normalized);
}

void CliEditorHost::GetParamName(int index, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  host_.GetParamName(index, buffer, size);
}

const char* CliEditorHost::GetPlugName() {
  const VnProductDesc* desc = host_.GetPlugin() ? host_.GetPlugin()->desc : nullptr;
  return desc && desc->name ? desc->name : "";
}

// The command-line host has no programs.
char* CliEditorHost::GetProgramName(char* buffer) {
  if (buffer) buffer[0] = 0;
  return buffer;
}

void CliEditorHost::LoadFactoryPreset(int row) {
  const VnProductDesc* desc = host_.GetPlugin() ? host_.GetPlugin()->desc : nullptr;
  if (!desc || !desc->factoryPresets || row < 0 || row >= desc->factoryPresetCount) return;
  const float* values = desc->factoryPresets[row].values;
  if (!values) return;
  host_.BeginPresetChange();
  // Stops at the smaller of the adapter's and the descriptor's parameter counts, so a preset never
  // writes past either. The writes are bracketed by BeginPresetChange and EndPresetChange.
  for (int i = 0; i < host_.GetParamCount() && i < desc->paramCount; ++i) host_.SetParamValue(i, values[i], 1);
  host_.EndPresetChange();
}

VnPresetMgr* CliEditorHost::GetPresetMgr() { return host_.GetPresetMgr(); }

VnfxC* CliEditorHost::GetEffect() { return host_.GetEffect(); }

int CliEditorHost::SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) {
  int result = 0;
  // A read the report answers never reaches the effect; everything else goes to the adapter's
  // Message.
  if (report_ && report_->AnswerEditorRead(message, out, out2, &result)) return result;
  return host_.Message(message, a, b, out, out2, x);
}

float CliEditorHost::GetSampleRate() { return host_.GetSampleRate(); }

int CliEditorHost::GetNumInputs() { return host_.GetNumInputs(); }

int CliEditorHost::GetNumOutputs() { return host_.GetNumOutputs(); }

// --- Host interface ---

void CliEditorHost::CaptureMouse() {
  if (window_) SetCapture(window_);
}

void CliEditorHost::ReleaseMouse() { ReleaseCapture(); }

void CliEditorHost::CaptureKeyboard() {
  if (window_) SetFocus(window_);
}

void CliEditorHost::ReleaseKeyboard() {}

const char* CliEditorHost::GetHostName() {
  switch (gHostKind) {
    case kHostProTools:
      return "RTAS";
    case kHostDirectX:
      return "DirectX";
    default:
      return "VST";
  }
}
