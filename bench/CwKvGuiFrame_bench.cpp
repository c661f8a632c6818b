// The whole product editor (783 x 465, every view of the channel strip) over a real effect
// instance, repainting on the idle tick as a shell drives it. The effect's meter read-outs
// answer moving levels, as while audio plays: every tick the output bars, peak read-outs, the
// section meter and the six section meters change, and with the analyser on the EQ display
// repaints its 31 bars. "idle tick" = the tick's notification (8 meter reads, the analyser read)
// and the repaint of what it invalidated; "full repaint" = the whole window drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/BenchCounters.h"
#include "common/VnFxHostC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwEqView.h"
#include "editor/CwKvGuiFrame.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2Message.h"
#include "effect/VnKelvarinePluginC.h"
#include "effect/VnMeterReading.h"
#include "gui/CwParamIFace.h"
#include "gui/CwWindowEvents.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kEditorWidth = 783;
constexpr int kEditorHeight = 465;

// The editor's parameter side over the adapter; meter and analyser reads answer levels that
// move with every read.
class MovingMeterParams : public CwParamIFace {
 public:
  explicit MovingMeterParams(VnFxHostC* adapter) : adapter_(adapter) {}
  float GetValue(int index) override {
    float value = 0.0f;
    adapter_->GetParamValue(index, &value);
    return value;
  }
  float GetDefaultValue(int index) override { return gKelvarineDesc.factoryPresets[0].values[index]; }
  void SetValue(int index, float value) override { adapter_->SetParamValue(index, value, 1); }
  float GetNormalized(int index) override {
    float value = 0.0f;
    adapter_->GetNormalized(index, &value);
    return value;
  }
  void SetNormalized(int index, float value) override { adapter_->SetNormalized(index, value, 1); }
  void GetValueText(int index, char* buffer, int size) override { adapter_->GetParamText(index, buffer, size); }
  void SetValueFromText(int, const char*) override {}
  void GetParamName(int index, char* buffer, int size) override { adapter_->GetParamName(index, buffer, size); }
  const char* GetPlugName() override { return gKelvarineDesc.name; }
  char* GetProgramName(char* buffer) override {
    if (buffer) buffer[0] = 0;
    return buffer;
  }
  void LoadFactoryPreset(int) override {}
  VnPresetMgr* GetPresetMgr() override { return adapter_->GetPresetMgr(); }
  VnfxC* GetEffect() override { return adapter_->GetEffect(); }
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override {
    if (message >= VnKV2MsgGateLevelMeter && message <= VnKV2MsgLimiterMeter) {
      const float wave = static_cast<float>(std::sin(0.37 * ++reads_));
      auto* reading = static_cast<VnMeterReading*>(out);
      if (message >= VnKV2MsgGateGainMeter && message <= VnKV2MsgComp2GainMeter) {
        *reading = {-6.0f + 5.0f * wave, -3.0f + 2.0f * wave, 1};
      } else {
        *reading = {-24.0f + 18.0f * wave, -18.0f + 15.0f * wave, 1};
      }
      return 0;
    }
    if (message == VnKV2MsgRtaRead) {
      auto* levels = static_cast<float*>(out);
      for (int q = 0; q < 31; ++q)
        levels[q] = -30.0f - 1.5f * q + 12.0f * static_cast<float>(std::sin(0.2 * reads_ + q));
      ++reads_;
      *static_cast<int*>(out2) = 1;
      return 0;
    }
    return adapter_->Message(message, a, b, out, out2, x);
  }
  float GetSampleRate() override { return adapter_->GetSampleRate(); }
  int GetNumInputs() override { return adapter_->GetNumInputs(); }
  int GetNumOutputs() override { return adapter_->GetNumOutputs(); }

 private:
  VnFxHostC* adapter_;
  int reads_ = 0;
};

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CwFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_ERASEBKGND) return 1;
  CwEvent event;
  if (frame && CwEventFromWindowMessage(message, wParam, lParam, nullptr, &event)) {
    frame->Dispatch(&event);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Editor {
  explicit Editor(int analyser) {
    desktop::Reset();
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAEnable", static_cast<DWORD>(analyser));
    adapter = std::make_unique<VnFxHostC>(&gKelvarinePlugin);
    adapter->Open();
    params = std::make_unique<MovingMeterParams>(adapter.get());
    frame = new CwKvGuiFrame();
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EditorProc;
    wc.lpszClassName = "KvBenchEditor";
    RegisterClassA(&wc);
    HWND host = desktop::CreateHostWindow(kEditorWidth, kEditorHeight);
    window = CreateWindowExA(0, "KvBenchEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, kEditorWidth, kEditorHeight, host,
                             nullptr, nullptr, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    frame->Open(window, params.get(), nullptr);
    Notify(CwNotifyRefreshAll);
    desktop::PumpMessages();
    UpdateWindow(window);
  }
  ~Editor() {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    delete frame;
    UnregisterClassA("KvBenchEditor", nullptr);
    desktop::Reset();
  }

  void Notify(int code) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = code;
    frame->Dispatch(&event);
  }

  std::unique_ptr<VnFxHostC> adapter;
  std::unique_ptr<MovingMeterParams> params;
  CwKvGuiFrame* frame = nullptr;
  HWND window = nullptr;
};

void PerRepaint(benchmark::State& state) { ReportTimePer(state, "repaint", 1); }

// arg: analyser off (0) or on (1).
void BM_EditorIdleTick(benchmark::State& state) {
  Editor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    editor.Notify(CwNotifyIdle);
    UpdateWindow(editor.window);
  }
  PerRepaint(state);
}

void BM_EditorFullRepaint(benchmark::State& state) {
  Editor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    InvalidateRect(editor.window, nullptr, FALSE);
    UpdateWindow(editor.window);
  }
  PerRepaint(state);
}

BENCHMARK(BM_EditorIdleTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
