// The product editor's curve displays repainting in an editor-sized frame (783 x 465, the
// generated panel image behind them) over a real effect instance: the EQ display at its place
// (310 x 205 at 17, 47) with four bands of mixed shapes and both band-limit filters, and the
// dynamics plot (144 x 153). "EQ view, analyser on" is one idle tick while audio runs: the
// analyser is read (31 levels) and the display repaints (response over 274 points, faded fill,
// 31 bars, the anti-aliased curve, handles). "EQ view, analyser off" is a repaint after a
// parameter change; "dynamics plot" a repaint of the transfer curve (three curve messages to the
// effect, fill and curve over 119 columns, handles).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchAdapterParams.h"
#include "bench/BenchCounters.h"
#include "bench/BenchEditorWindow.h"
#include "common/VnFxHostC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwDynPlot.h"
#include "editor/CwDynView.h"
#include "editor/CwEqView.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2Message.h"
#include "effect/VnKelvarinePluginC.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kEditorWidth = 783;
constexpr int kEditorHeight = 465;

// The analyser read answers a fixed spectrum, as if audio were running.
class BenchParams : public BenchAdapterParams {
 public:
  using BenchAdapterParams::BenchAdapterParams;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override {
    if (message == VnKV2MsgRtaRead) {
      auto* levels = static_cast<float*>(out);
      for (int q = 0; q < 31; ++q) levels[q] = -20.0f - 1.7f * q - 6.0f * ((q * 7) % 5);
      *static_cast<int*>(out2) = 1;
      return 0;
    }
    return BenchAdapterParams::SendEffectMessage(message, a, b, out, out2, x);
  }
};

struct Editor {
  Editor() {
    desktop::Reset();
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    adapter = std::make_unique<VnFxHostC>(&gKelvarinePlugin);
    adapter->Open();
    const float bands[4][5] = {{kBandOn, kEqLowShelf, 90, 1, 4},
                               {kBandOn, kEqParametric, 400, 1.5f, -5},
                               {kBandOn, kEqParametric, 2500, 0.7f, 6},
                               {kBandOn, kEqResonantHighShelf, 9000, 1.2f, 3}};
    for (int b = 0; b < 10; ++b)
      for (int p = 0; p < kKvParamsPerBand; ++p)
        adapter->SetParamValue(b * kKvParamsPerBand + p, b < 4 ? bands[b][p] : 0.0f, 0);
    adapter->SetParamValue(kKvBwHiEnable, 1, 0);
    adapter->SetParamValue(kKvBwHiFreq, 30, 0);
    adapter->SetParamValue(kKvBwLoEnable, 1, 0);
    adapter->SetParamValue(kKvBwLoFreq, 18000, 0);
    params = std::make_unique<BenchParams>(adapter.get());
    panel.Load("Vornhelm_KV_Panel_default.png");
    CwRect whole{0, 0, kEditorWidth, kEditorHeight};
    frame = new CwFrame(&whole);
    frame->SetBackground(kCwBackgroundBitmap, nullptr, &panel);
    CwRect eqRect{17, 47, 327, 252};
    eq = new CwEqView(&eqRect);
    frame->AddChild(eq);
    CwRect dynRect{527, 237, 671, 390};
    dyn = new CwDynView(&dynRect);
    frame->AddChild(dyn);
    window = BenchOpenEditorWindow(frame, kEditorWidth, kEditorHeight, params.get());
  }
  ~Editor() {
    BenchCloseEditorWindow(window);
    delete frame;
    desktop::Reset();
  }

  void Notify(int code, int arg) { BenchNotify(frame, code, arg); }

  std::unique_ptr<VnFxHostC> adapter;
  std::unique_ptr<BenchParams> params;
  CwBitmap panel;
  CwFrame* frame = nullptr;
  CwEqView* eq = nullptr;
  CwDynView* dyn = nullptr;
  HWND window = nullptr;
};

void PerRepaint(benchmark::State& state) { ReportTimePer(state, "repaint", 1); }

void BM_EqViewIdleAnalyserOn(benchmark::State& state) {
  Editor editor;
  editor.eq->SetAnalyserShown(1);
  for (auto _ : state) {
    editor.Notify(CwNotifyIdle, 0);
    UpdateWindow(editor.window);
  }
  PerRepaint(state);
}

void BM_EqViewRepaintAnalyserOff(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) {
    editor.Notify(CwNotifyParamChanged, 12);
    UpdateWindow(editor.window);
  }
  PerRepaint(state);
}

void BM_DynPlotRepaint(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) {
    editor.Notify(CwNotifyParamChanged, 66);
    UpdateWindow(editor.window);
  }
  PerRepaint(state);
}

BENCHMARK(BM_EqViewIdleAnalyserOn);
BENCHMARK(BM_EqViewRepaintAnalyserOff);
BENCHMARK(BM_DynPlotRepaint);

}  // namespace
