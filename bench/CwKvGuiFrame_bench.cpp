// The whole product editor (783 x 465, every view of the channel strip) over a real effect
// instance, repainting on the idle tick as a shell drives it. The effect's meter read-outs
// answer moving levels, as while audio plays: every tick the output bars, peak read-outs, the
// section meter and the six section meters change, and with the analyser on the EQ display
// repaints its 31 bars. "idle tick" = the tick's notification (8 meter reads, the analyser read)
// and the repaint of what it invalidated; "full repaint" = the whole window drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/BenchAdapterParams.h"
#include "bench/BenchCounters.h"
#include "bench/BenchEditorWindow.h"
#include "common/VnFxHostC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwEqView.h"
#include "editor/CwKvGuiFrame.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2Message.h"
#include "effect/VnKelvarinePluginC.h"
#include "effect/VnMeterReading.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kEditorWidth = 783;
constexpr int kEditorHeight = 465;

// Meter and analyser reads answer levels that move with every read.
class MovingMeterParams : public BenchAdapterParams {
 public:
  using BenchAdapterParams::BenchAdapterParams;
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
    return BenchAdapterParams::SendEffectMessage(message, a, b, out, out2, x);
  }

 private:
  int reads_ = 0;
};

struct Editor {
  explicit Editor(int analyser) {
    desktop::Reset();
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAEnable", static_cast<DWORD>(analyser));
    adapter = std::make_unique<VnFxHostC>(&gKelvarinePlugin);
    adapter->Open();
    params = std::make_unique<MovingMeterParams>(adapter.get());
    frame = new CwKvGuiFrame();
    window = BenchOpenEditorWindow(frame, kEditorWidth, kEditorHeight, params.get());
    Notify(CwNotifyRefreshAll);
    UpdateWindow(window);
  }
  ~Editor() {
    BenchCloseEditorWindow(window);
    delete frame;
    desktop::Reset();
  }

  void Notify(int code) { BenchNotify(frame, code); }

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
