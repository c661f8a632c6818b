// The basic controls on the window-system stand-in, each step as a person makes it: one
// mouse move of a knob drag (value, invalidation and the repaint of the knob), and the
// repaint of an editable text whose 63 characters are half selected (each character drawn
// on its own) with its caret showing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchCounters.h"
#include "bench/BenchEditorWindow.h"
#include "gui/CwBitmap.h"
#include "gui/CwEditText.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwKnob.h"
#include "gui/CwSharedResources.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

template <class Pixel>
void MakeBitmap(CwBitmap* bitmap, int width, int height, Pixel pixel) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[(height - 1 - y) * width + x] = pixel(x, y);
  bitmap->Set(handle, width, height);
}

// A frame with the product's knob (a 131-frame strip of partly transparent discs) and an
// editable text, in a window.
struct Editor {
  Editor() {
    desktop::Reset();
    CwResetGuiStateForTests();
    const int size = gCwKnobDesc.frameHeight;
    MakeBitmap(&gCwKnobStrip, 44, size * gCwKnobDesc.frameCount, [size](int x, int y) {
      int dx = x - 22, dy = y % size - size / 2;
      if (dx * dx + dy * dy > 16 * 16) return 0u;
      uint32_t a = static_cast<uint32_t>(128 + (y / size) % 128);
      return (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 4);
    });
    int strip = 0;
    for (int w : kCwDisplayFontWidths.widths) strip += w;
    MakeBitmap(&gCwDisplayFont, strip, 12, [](int x, int) { return x % 3 ? 0xFF40C0FFu : 0u; });
    MakeBitmap(&gCwSelectionFont, strip, 12, [](int x, int) { return x % 3 ? 0xFFFFFFFFu : 0xFF2040A0u; });

    CwRect whole{0, 0, kWidth, kHeight};
    frame = new CwFrame(&whole);
    int fill[2] = {0x303030, 0};
    frame->SetBackground(kCwBackgroundFill, fill, nullptr);
    CwRect knobRect{10, 10, 54, 46};
    knob = new CwKnob(&knobRect, &gCwKnobDesc);
    frame->AddChild(knob);
    CwRect textRect{0, 60, kWidth, 80};
    text = new CwEditText(&textRect, nullptr, nullptr, &kCwDisplayFontWidths, std::string(63, 'm').c_str(), 63);
    frame->AddChild(text);

    window = BenchOpenEditorWindow(frame, kWidth, kHeight);
  }
  ~Editor() {
    BenchCloseEditorWindow(window);
    delete frame;
    CwResetGuiStateForTests();
    desktop::Reset();
  }

  CwFrame* frame = nullptr;
  CwKnob* knob = nullptr;
  CwEditText* text = nullptr;
  HWND window = nullptr;
};

void PerStep(benchmark::State& state) { ReportTimePer(state, "step", 1); }

void BM_KnobDragMove(benchmark::State& state) {
  Editor editor;
  POINT at = desktop::ScreenPoint(editor.window, 32, 28);
  desktop::MouseDown(desktop::MouseButton::Left, at.x, at.y);
  int dy = 0, step = 1;
  for (auto _ : state) {
    // Up and down over the whole range, so every move changes the value.
    dy += step;
    if (dy == 60 || dy == -60) step = -step;
    desktop::MouseMove(at.x, at.y + dy);
    UpdateWindow(editor.window);
  }
  desktop::MouseUp(desktop::MouseButton::Left, at.x, at.y + dy);
  PerStep(state);
}

void BM_EditTextSelectionRepaint(benchmark::State& state) {
  Editor editor;
  editor.frame->SetKeyFocus(editor.text, 0);
  editor.text->SetSelection(16, 48);
  for (auto _ : state) {
    editor.text->Invalidate();
    UpdateWindow(editor.window);
  }
  PerStep(state);
}

BENCHMARK(BM_KnobDragMove);
BENCHMARK(BM_EditTextSelectionRepaint);

}  // namespace
