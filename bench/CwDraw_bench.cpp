// The drawing context's share of an editor repaint on a 783 x 465 memory DC: the background
// image blended with per-pixel alpha, an anti-aliased response curve across the width, and a
// line of bitmap-font text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchCounters.h"
#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwPen.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kEditorWidth = 783;
constexpr int kEditorHeight = 465;

HBITMAP Section(int width, int height, uint32_t pixel) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<uint32_t*>(bits);
  for (int i = 0; i < width * height; ++i) p[i] = pixel;
  return section;
}

// A memory DC over an editor-sized section with a context drawing into it.
struct Target {
  Target() {
    desktop::Reset();
    dc = CreateCompatibleDC(nullptr);
    section = Section(kEditorWidth, kEditorHeight, 0);
    old = SelectObject(dc, section);
    ctx.Init();
    ctx.dc = dc;
  }
  ~Target() {
    ctx.DeselectAll();
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP section;
  HGDIOBJ old;
  CwDrawContext ctx;
};

void BM_DrawBitmapEditorBackground(benchmark::State& state) {
  Target t;
  CwBitmap background;
  // Argument: the image's alpha (255 opaque, as a background mostly is; 128 every pixel blended).
  uint32_t alpha = static_cast<uint32_t>(state.range(0));
  uint32_t pixel = (alpha << 24) | ((0x40 * alpha / 255) << 16) | ((0x20 * alpha / 255) << 8) | (0x10 * alpha / 255);
  background.Set(Section(kEditorWidth, kEditorHeight, pixel), kEditorWidth, kEditorHeight);
  CwRect all{0, 0, kEditorWidth, kEditorHeight};
  CwPoint origin{0, 0};
  for (auto _ : state) t.ctx.DrawBitmap(&background, &all, &origin, 100);
  ReportTimePer(state, "pixel", kEditorWidth * kEditorHeight);
}
BENCHMARK(BM_DrawBitmapEditorBackground)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_DrawAACurveAcrossTheEditor(benchmark::State& state) {
  Target t;
  CwPenSpec spec{0x00FFFF, 0, 1};
  CwPen pen(&spec);
  t.ctx.SelectPen(&pen);
  std::vector<float> ys(kEditorWidth);
  for (int i = 0; i < kEditorWidth; ++i) ys[i] = 230.0f + 150.0f * std::sin(static_cast<float>(i) * 0.02f);
  CwRect clip{0, 0, kEditorWidth, kEditorHeight};
  for (auto _ : state) t.ctx.DrawAACurve(0, ys.data(), kEditorWidth - 1, &clip, 0.5f);
  ReportTimePer(state, "column", kEditorWidth);
}
BENCHMARK(BM_DrawAACurveAcrossTheEditor)->Unit(benchmark::kMicrosecond);

void BM_DrawTextTwentyCharacters(benchmark::State& state) {
  Target t;
  int stripWidth = 0;
  for (int w : kCwDisplayFontWidths.widths) stripWidth += w;
  CwBitmap font;
  font.Set(Section(stripWidth, 12, 0xFF808080u), stripWidth, 12);
  CwRect rect{10, 10, 300, 22};
  for (auto _ : state)
    t.ctx.DrawText(&font, &kCwDisplayFontWidths, "Threshold -12.5 dB", &rect, kCwAlignHCentre, nullptr, 0);
}
BENCHMARK(BM_DrawTextTwentyCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
