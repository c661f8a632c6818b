// The editor's output meters on the window-system stand-in, as one idle tick draws them: new
// readings go into the holders, the tick is broadcast (the bars invalidate themselves) and
// the window repaints. "Output meters" is the product's pair of 11 x 169 bars with their peak
// lines and the two peak read-outs; "one bar" is a single bar's repaint.
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchCounters.h"
#include "bench/BenchEditorWindow.h"
#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwBitmap.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwMeterBar.h"
#include "gui/CwPeakIndMeterVal.h"
#include "gui/CwPeakIndicator.h"
#include "gui/CwSharedResources.h"
#include "gui/CwValidMeterVal.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 200;
// These match the strip image WriteStrip produces and the size of each bar rect.
constexpr int kBarWidth = 11;
constexpr int kBarHeight = 169;
// The product's output scale: -96 dB at the bottom, +3 dB at the top.
constexpr CwScalePoint kOutputScale[] = {{0.0f, -96.0f},    {1.0f / 7, -48.0f}, {2.0f / 7, -24.0f}, {3.0f / 7, -12.0f},
                                         {4.0f / 7, -6.0f}, {5.0f / 7, -3.0f},  {6.0f / 7, 0.0f},   {1.0f, 3.0f}};

// An RGBA strip of partly transparent rows, so every copy blends.
bool WriteStrip(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // On a libpng error, control long-jumps back here with a nonzero result, so ok turns false and
  // the cleanup below still runs.
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, file);
    // 8 bits per channel in RGBA, so each row is kBarWidth * 4 = 44 bytes, the size of the row
    // buffer.
    png_set_IHDR(png, info, kBarWidth, kBarHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(kBarWidth * 4);
    for (int y = 0; y < kBarHeight; ++y) {
      for (int x = 0; x < kBarWidth; ++x) {
        png_byte* p = &row[static_cast<size_t>(x) * 4];
        // Red is 255 in the top 30 rows and 40 below them, while green and blue stay fixed.
        p[0] = static_cast<png_byte>(y < 30 ? 255 : 40);
        p[1] = 220;
        p[2] = 60;
        // Alpha climbs from 160 and repeats every 96 rows: row 0 gives 160, row 95 gives 255, row
        // 96 gives 160 again.
        p[3] = static_cast<png_byte>(160 + y % 96);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  // Returns true only when the writes succeeded and the file also closed without error.
  return std::fclose(file) == 0 && ok;
}

struct Meters {
  Meters() {
    desktop::Reset();
    CwResetGuiStateForTests();
    char folder[] = "/tmp/kv_meters_bench_XXXXXX";
    // mkdtemp fills in the XXXXXX in place. If it fails, dir stays empty and the destructor skips
    // the removal.
    if (mkdtemp(folder)) dir = folder;
    WriteStrip(dir + "/strip.png");
    // The trailing slash makes the GUI image path the temporary folder that holds strip.png.
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", (dir + "/").c_str());
    int strip = 0;
    for (int w : kCwDisplayFontWidths.widths) strip += w;
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), strip, 12, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP font = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    // The pixel check guards a failed section. Two pixels in every three are opaque and the third
    // is transparent.
    for (int i = 0; pixels && i < strip * 12; ++i) pixels[i] = i % 3 ? 0xFF40C0FFu : 0u;
    gCwDisplayFont.Set(font, strip, 12);

    CwRect whole{0, 0, kWidth, kHeight};
    frame = new CwFrame(&whole);
    int fill[2] = {0x202020, 0};
    frame->SetBackground(kCwBackgroundFill, fill, nullptr);
    // The final 8 is the number of points in kOutputScale.
    const CwMeterBarDesc desc{"strip.png", kCwMeterVertical, 0, 1, kOutputScale, 8};
    for (int i = 0; i < 2; ++i) {
      // The bars sit at x 6 to 17 and 49 to 60, from y 24 to 193, inside the 200-pixel-high
      // window.
      CwRect bar{6 + 43 * i, 24, 6 + 43 * i + kBarWidth, 24 + kBarHeight};
      bars[i] = new CwMeterBar(&bar, &desc, &level[i], &peak[i]);
      frame->AddChild(bars[i]);
      CwRect text{43 * i, 4, 43 * i + 26, 18};
      // The read-outs sit above the bars, at x 0 to 26 and 43 to 69, from y 4 to 18.
      readouts[i] = new CwPeakIndicator(&text, nullptr, nullptr, &kCwDisplayFontWidths, 0);
      frame->AddChild(readouts[i]);
    }

    // The window opens after every child is added, so the first paint already covers them all.
    window = BenchOpenEditorWindow(frame, kWidth, kHeight);
  }
  ~Meters() {
    BenchCloseEditorWindow(window);
    delete frame;
    CwResetGuiStateForTests();
    desktop::Reset();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  // A level that sweeps the scale, so each tick lights a different span.
  void Feed(int tick) {
    // tick % 64 sweeps the level from -60 dB to +3 dB. Tick 63 gives 3 dB, and tick 64 starts
    // again at -60. The second channel reads 1 dB lower.
    float db = -60.0f + static_cast<float>(tick % 64);
    for (int i = 0; i < 2; ++i) {
      level[i].SetValue(db - static_cast<float>(i), 1);
      peak[i].SetValue(db - static_cast<float>(i), 1);
      readouts[i]->UpdatePeak(db);
    }
  }

  std::string dir;
  // Both entries of each array get the same arguments, so the channels differ only by what Feed
  // writes.
  CwValidMeterVal level[2] = {{-144.0f, kCwMeterLargerIsMore, 200}, {-144.0f, kCwMeterLargerIsMore, 200}};
  CwPeakIndMeterVal peak[2] = {{-144.0f, kCwMeterLargerIsMore, 500, 1, 24.0f},
                               {-144.0f, kCwMeterLargerIsMore, 500, 1, 24.0f}};
  CwFrame* frame = nullptr;
  CwMeterBar* bars[2] = {};
  CwPeakIndicator* readouts[2] = {};
  HWND window = nullptr;
};

void PerTick(benchmark::State& state) { ReportTimePer(state, "tick", 1); }

void BM_OutputMetersTick(benchmark::State& state) {
  Meters meters;
  // A null strip handle means the bar got no image. Skipping before the loop means the loop runs
  // no iterations.
  if (!meters.bars[0]->GetStrip().handle) state.SkipWithError("the strip did not load");
  // One idle notification is built once and dispatched again on every tick.
  CwEvent idle{};
  idle.type = CwEventNotify;
  idle.code = CwNotifyIdle;
  int tick = 0;
  for (auto _ : state) {
    // The readings are fed before the broadcast, so the bars that invalidate themselves see the
    // new values.
    meters.Feed(tick++);
    meters.frame->Dispatch(&idle);
    UpdateWindow(meters.window);
  }
  PerTick(state);
}

void BM_MeterBarRepaint(benchmark::State& state) {
  Meters meters;
  if (!meters.bars[0]->GetStrip().handle) state.SkipWithError("the strip did not load");
  int tick = 0;
  for (auto _ : state) {
    // Only the first bar's level moves, over the same -60 dB to +3 dB sweep. The bar is
    // invalidated directly, with no idle broadcast and no read-out update.
    meters.level[0].SetValue(-60.0f + static_cast<float>(tick++ % 64), 1);
    meters.bars[0]->Invalidate();
    UpdateWindow(meters.window);
  }
  PerTick(state);
}

BENCHMARK(BM_OutputMetersTick);
BENCHMARK(BM_MeterBarRepaint);

}  // namespace
