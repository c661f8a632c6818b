#include "shells/protools/CTemplateProcess.h"

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnValueType.h"
#include "common/VnfxC.h"
#include "common/VnPresetMgr.h"
#include "common/util/VnGlobals.h"
#include "common/util/VnMessageBox.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "platform/protools/CPluginControl_Units.h"
#include "platform/protools/DigiExt.h"
#include "platform/win32/win32_system.h"
#include "shells/protools/CPluginControl_LinearUnits.h"
#include "shells/protools/CTemplateWinUI.h"
#include "shells/protools/RtasControlNames.h"
#include "shells/protools/RtasKeyMap.h"
#include "shells/protools/VnRTASGuiHostIFace.h"
#include "shells/protools/VnRTASParamIFace.h"

namespace {

// Parameter kinds of the product descriptor, as host control classes.
enum RtasControlKind {
  kKindList = 1,
  kKindOnOff = 2,
  kKindPercent = 3,
  kKindTime = 4,
  kKindFrequency = 8,
  kKindTimeMs = 24,
};

constexpr OSType kBypassId = PtFourCharCode("bypa");
constexpr int kNameSize = 64;
// The effect's own parameter names fit this.
constexpr int kParamNameSize = 32;
constexpr int kValueTextSize = 64;
// The library's step for frequency controls; percent, time and level controls take a 256th of
// their range.
constexpr double kFrequencyStep = 2500.0;
constexpr double kRangeSteps = 256.0;

}  // namespace

CTemplateProcess::CTemplateProcess() : uiThread_(std::this_thread::get_id()) { gHostKind = kHostProTools; }

CTemplateProcess::~CTemplateProcess() {
  // A host may delete an instance whose editor it never took away: the frame may still end a
  // gesture through the interfaces and the adapter, so it goes first, and with it the window.
  CloseEditor();
  // The adapter (and with it the effect), the interfaces, then the value-name lists.
  host_.reset();
  paramIFace_.reset();
  guiHostIFace_.reset();
}

int CTemplateProcess::PassControlValue(int control, int value) { return SetControlValue(control, value); }

ComponentResult CTemplateProcess::RefuseRequest() { return kRequestRefused; }

const PtStringList& CTemplateProcess::GetValueNames(int index) const {
  static const PtStringList kNone;
  return index >= 0 && index < kMaxParams ? valueNames_[index] : kNone;
}

CPluginControl* CTemplateProcess::MakeControl(int index) {
  const VnProductDesc* desc = host_->GetPlugin()->desc;
  VnfxC* effect = host_->GetEffect();
  const int mapped = host_->MapParamIndex(index);

  char name[kNameSize] = "";
  if (index < kRtasControlNameCount && gRtasControlNames[index])
    CopyString(name, gRtasControlNames[index], sizeof name);
  else
    host_->GetParamName(index, name, kParamNameSize);

  float minValue = 0.0f;
  float maxValue = 0.0f;
  effect->GetMin(mapped, &minValue);
  effect->GetMax(mapped, &maxValue);
  paramMins_[static_cast<size_t>(index)] = minValue;
  const float defaultValue =
      desc->factoryPresets && desc->factoryPresetCount > 0 ? desc->factoryPresets[0].values[index] : minValue;
  const OSType id = index;
  const double min = minValue;
  const double max = maxValue;
  const double step = (max - min) / kRangeSteps;
  const int flags = kPtControlAutomatable;

  switch (desc->paramKinds ? desc->paramKinds[index] : 0) {
    case kKindList: {
      PtStringList& names = valueNames_[index];
      names.clear();
      for (int v = static_cast<int>(minValue); maxValue + 1.0f > static_cast<float>(v); ++v) {
        char text[kValueTextSize] = "";
        effect->Message(VnFxMsgValueToText, mapped, sizeof text, text, nullptr, static_cast<float>(v));
        names.emplace_back(text);
      }
      // The library counts list values from 0: the default is the index of the default value.
      return new CPluginControl_List(id, name, names, static_cast<int>(defaultValue - minValue), flags);
    }
    case kKindOnOff:
      return new CPluginControl_OnOff(id, name, static_cast<int>(defaultValue), flags);
    case kKindPercent:
      return new CPluginControl_LinearPercent(id, name, min, max, step, defaultValue, flags, &gPtMetricPrefixes);
    case kKindTime:
    case kKindTimeMs:
      return new CPluginControl_LinearTime(id, name, min, max, step, defaultValue, flags, &gPtMetricPrefixes);
    case kKindFrequency:
      return new CPluginControl_LinearFrequency(id, name, min, max, kFrequencyStep, defaultValue, flags);
    default:
      return new CPluginControl_LinearLevel(id, name, min, max, step, defaultValue, flags, &gPtMetricPrefixes);
  }
}

ComponentResult CTemplateProcess::SetUpEffect() {
  VnPluginC* plugin = gPlugin;
  if (!plugin || !plugin->desc || plugin->desc->paramCount > kMaxParams) return kPtErrSetUpFailed;
  host_.reset(new VnFxHostC(plugin));
  host_->SetSampleRate(static_cast<float>(GetSampleRate()));
  host_->SetChannels(GetNumInputs(), GetNumOutputs());
  // An effect that cannot be opened must never be used: no controls, and the instance is
  // refused.
  if (!host_->Open()) {
    host_.reset();
    return kPtErrSetUpFailed;
  }
  // No key input until the host connects one.
  host_->GetEffect()->SetSideChainChannels(0);
  paramIFace_ = std::make_unique<VnRTASParamIFace>(this, host_.get());
  guiHostIFace_ = std::make_unique<VnRTASGuiHostIFace>(this, host_.get());

  auto* bypass = new CPluginControl_OnOff(kBypassId, kRtasBypassControlName, 0, kPtControlAutomatable);
  if (ComponentResult r = AddControl(bypass)) return r;
  DefineMasterBypassControlIndex(1);
  outputChannels = GetNumOutputs();
  for (int i = 0; i < host_->GetParamCount(); ++i)
    if (ComponentResult r = AddControl(MakeControl(i))) return r;
  handover_ = std::make_unique<CsParamHandover>(host_->GetParamCount());

  const int reset = host_->Reset();
  UpdateLatency();
  return reset;
}

bool CTemplateProcess::IsSteppedParam(int index) const {
  const VnProductDesc* desc = host_ ? host_->GetPlugin()->desc : nullptr;
  if (!desc || !desc->paramKinds || index < 0 || index >= desc->paramCount) return false;
  return desc->paramKinds[index] == kKindList || desc->paramKinds[index] == kKindOnOff;
}

void CTemplateProcess::UpdateLatency() {
  if (!host_ || !host_->GetEffect()) return;
  const int latency = host_->GetLatency();
  if (latency != latency_.load(std::memory_order_relaxed)) latency_.store(latency, std::memory_order_relaxed);
}

float CTemplateProcess::ControlUnits(int control) const {
  const int index = control - 2;
  if (IsSteppedParam(index))
    return static_cast<float>(GetDiscreteValue(control)) + paramMins_[static_cast<size_t>(index)];
  return static_cast<float>(GetContinuousValue(control));
}

void CTemplateProcess::ControlChanged(int control) {
  if (!OnUserInterfaceThread()) return;
  NotifyEditor(control - 2);
}

void CTemplateProcess::NotifyEditor(int index) { NotifyFrame(CwNotifyParamChanged, index); }

void CTemplateProcess::NotifyFrame(int code, int arg) {
  if (!editorFrame_) return;
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = code;
  event.arg = arg;
  editorFrame_->Dispatch(&event);
}

void CTemplateProcess::Idle() {
  CEffectProcess::Idle();
  // The control's value now, not the one handed over: a control that the editor or another
  // thread set again meanwhile ends where the library control stands.
  if (handover_) {
    handover_->Drain(
        [](void* self, int index, float) {
          auto* process = static_cast<CTemplateProcess*>(self);
          process->ApplyControl(index + 2);
          process->ControlChanged(index + 2);
        },
        this);
  }
  if (!editorFrame_) return;
  const DWORD now = GetTickCount();
  // Unsigned difference: right across the clock's wrap at 2^32 ms.
  if (static_cast<DWORD>(now - lastIdleMs_) >= kIdleIntervalMs && editorFrame_->IsOpened()) {
    NotifyFrame(CwNotifyIdle);
    lastIdleMs_ = now;
  }
  if (editorFrame_->NeedsRedraw() || editorFrame_->HasDirtyChildren()) {
    CwEvent paint{};
    paint.type = CwEventPaint;
    editorFrame_->Dispatch(&paint);
  }
}

// --- Editor ---

CwFrame* CTemplateProcess::NewEditorFrame() { return gPlugin->CreateEditor(); }

CwFrame* CTemplateProcess::HoldEditorFrame() {
  // Without an effect there is nothing an editor could show.
  if (!host_) return nullptr;
  if (!editorFrame_) editorFrame_ = NewEditorFrame();
  if (!editorFrame_) return nullptr;
  if (gGuiLoadFailed) {
    ShowMessageBox("Resource error",
                   "Cannot load Vornhelm graphics resource, please re-install plug-in with proper installer.",
                   kMessageError);
    gGuiLoadFailed = 0;
    return nullptr;
  }
  return editorFrame_;
}

ComponentResult CTemplateProcess::GetEditorRect(PtRect16* rect) {
  if (!rect) return kPtNoErr;
  *rect = PtRect16{0, 0, 0, 0};
  if (CwFrame* frame = HoldEditorFrame()) {
    CwRect r{0, 0, 0, 0};
    frame->GetRect(&r);
    *rect = PtRect16{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                     static_cast<int16_t>(r.right)};
  }
  return kPtNoErr;
}

CDialogView* CTemplateProcess::CreateEditor() {
  CwFrame* frame = HoldEditorFrame();
  if (!frame) return nullptr;
  // A frame already opened on the editor's window stays there.
  if (!frame->IsOpened()) frame->Open(nullptr, paramIFace_.get(), guiHostIFace_.get());
  NotifyFrame(CwNotifyRefreshAll);
  frame->Invalidate();
  return MakeDialogView();
}

ComponentResult CTemplateProcess::SetEditorWindow(PtWindowRef window) {
  if (!window) {
    CloseEditor();
    return kPtNoErr;
  }
  // A new window without the old one taken away first: the old window goes, the frame moves.
  if (windowUI_) {
    windowUI_->Destroy();
    windowUI_.reset();
    guiHostIFace_->SetWindows(nullptr, nullptr);
  }
  hostWindow_ = window;
  std::unique_ptr<ITemplateWinUI> ui(NewTemplateWinUI());
  if (!ui || !editorFrame_) return kPtNoErr;
  CwRect size{0, 0, 0, 0};
  editorFrame_->GetRect(&size);
  try {
    // A reference the host did not give out has no window: no editor.
    if (!ui->CreateChild(DigiExtOrdinal7(window), this, 0, 0, size.Width(), size.Height())) return kPtNoErr;
  } catch (DWORD) {
    // The window system refused the class or the window: the editor stays closed.
    return kPtNoErr;
  }
  windowUI_ = std::move(ui);
  // Opened by CreateEditor for the library's own view: that view shows it.
  if (editorFrame_->IsOpened() && !editorFrame_->GetWindow()) return kPtNoErr;
  editorFrame_->Open(windowUI_->GetChildWindow(), paramIFace_.get(), guiHostIFace_.get());
  guiHostIFace_->SetWindows(windowUI_->GetChildWindow(), windowUI_->GetTextChild());
  NotifyFrame(CwNotifyRefreshAll);
  editorFrame_->Invalidate();
  windowUI_->Show();
  return kPtNoErr;
}

void CTemplateProcess::CloseEditor() {
  if (editorFrame_) {
    // The preset manager outlives the editor and must not keep a frame that is gone.
    VnPresetMgr* presets = host_ ? host_->GetPresetMgr() : nullptr;
    if (presets && presets->GetFrame() == editorFrame_) {
      presets->SetFrame(nullptr);
      presets->SetTarget(nullptr);
    }
    CwFrame* frame = editorFrame_;
    editorFrame_ = nullptr;
    // Its destructor may still end a drag, releasing the host's touch.
    delete frame;
  }
  hostWindow_ = 0;
  if (windowUI_) {
    windowUI_->Destroy();
    windowUI_.reset();
  }
  if (guiHostIFace_) guiHostIFace_->SetWindows(nullptr, nullptr);
}

ComponentResult CTemplateProcess::DrawEditor(int) {
  if (!editorFrame_) return kPtNoErr;
  editorFrame_->Invalidate();
  CwEvent paint{};
  paint.type = CwEventPaint;
  editorFrame_->Dispatch(&paint);
  return kPtNoErr;
}

ComponentResult CTemplateProcess::MouseDown(const PtHostEvent* record) {
  if (!editorFrame_ || !record) return kPtNoErr;
  const int32_t point = PtEventPoint(*record);
  CwEvent event{};
  event.type = CwEventMouseDown;
  event.x = PtPointH(point);
  event.y = PtPointV(point);
  editorFrame_->Dispatch(&event);
  return kPtNoErr;
}

ComponentResult CTemplateProcess::KeyDown(const PtHostEvent* record, unsigned char* notTaken) {
  int taken = 0;
  if (editorFrame_ && editorFrame_->IsOpened() && record) {
    const int key = RtasEditorKey(static_cast<int>(PtEventMessage(*record) & 0xFF));
    // The frame answers 0 for every key it routes to a focus view; the host must learn whether
    // that view took it, so the view is asked here, as the frame would.
    if (CwView* focus = editorFrame_->GetKeyFocus()) {
      taken = focus->OnKeyDown(key);
    } else {
      CwEvent event{};
      event.type = CwEventKeyDown;
      event.key = key;
      taken = editorFrame_->Dispatch(&event);
    }
  }
  if (notTaken) *notTaken = taken ? 0 : 1;
  return kPtNoErr;
}

ComponentResult CTemplateProcess::GetControlAtPoint(int point, int* control) {
  if (!control) return kPtNoErr;
  *control = 0;
  if (!editorFrame_) return kPtNoErr;
  int pt[2] = {PtPointH(point), PtPointV(point)};
  CwView* view = editorFrame_->HitTest(pt);
  const int index = view ? view->GetParamIndex(1) : -1;
  if (index >= 0) *control = index + 2;
  return kPtNoErr;
}
