// The editor frame's repaint on the window-system stand-in: an editor-sized frame (783 x 465)
// with an opaque background image and five sections of ten knobs, each knob an alpha-blended
// 36 x 36 frame of a film strip. "Whole" invalidates the window and paints every view; "one
// knob" invalidates one knob (what a drag or an automation change asks for) and paints the
// views that meet it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchCounters.h"
#include "bench/BenchEditorWindow.h"
#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kEditorWidth = 783;
constexpr int kEditorHeight = 465;
constexpr int kKnobSize = 36;
constexpr int kKnobFrames = 131;
constexpr int kSections = 5;
constexpr int kKnobsPerSection = 10;

// A bottom-up 32-bit bitmap filled by pixel(x, y) (premultiplied BGRA).
template <class Pixel>
void MakeBitmap(CwBitmap* bitmap, int width, int height, Pixel pixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[(height - 1 - y) * width + x] = pixel(x, y);
  bitmap->Set(handle, width, height);
}

class BenchKnob : public CwCtlView {
 public:
  BenchKnob(const CwRect* rect, const CwBitmap* strip) : CwCtlView(rect, 0), strip_(strip) {}
  void Draw(CwDrawContext* ctx) override {
    int frame = static_cast<int>(GetValue() * (kKnobFrames - 1));
    CwRect local;
    GetLocalRect(&local);
    CwPoint src{0, frame * kKnobSize};
    ctx->DrawBitmap(strip_, &local, &src, 100);
  }

 private:
  const CwBitmap* strip_;
};

struct Editor {
  Editor() {
    desktop::Reset();
    MakeBitmap(&background, kEditorWidth, kEditorHeight,
               [](int x, int y) { return 0xFF000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | 0x30; });
    // A disc of partly transparent pixels that turns with the frame number.
    MakeBitmap(&strip, kKnobSize, kKnobSize * kKnobFrames, [](int x, int y) {
      int fy = y % kKnobSize, dx = x - kKnobSize / 2, dy = fy - kKnobSize / 2;
      if (dx * dx + dy * dy > 16 * 16) return 0u;
      uint32_t a = static_cast<uint32_t>(128 + (y / kKnobSize) % 128);
      return (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 4);
    });
    CwRect whole{0, 0, kEditorWidth, kEditorHeight};
    frame = new CwFrame(&whole);
    frame->SetBackground(kCwBackgroundBitmap, nullptr, &background);
    for (int s = 0; s < kSections; ++s) {
      CwRect sectionRect{10 + s * 154, 60, 10 + s * 154 + 150, 400};
      auto* section = new CwViewContainer(&sectionRect);
      frame->AddChild(section);
      for (int k = 0; k < kKnobsPerSection; ++k) {
        CwRect r{(k % 3) * 48 + 4, (k / 3) * 80 + 10, (k % 3) * 48 + 4 + kKnobSize, (k / 3) * 80 + 10 + kKnobSize};
        auto* knob = new BenchKnob(&r, &strip);
        knob->SetValue(static_cast<float>(s * kKnobsPerSection + k) / (kSections * kKnobsPerSection), 0);
        section->AddChild(knob);
        knobs.push_back(knob);
      }
    }
    window = BenchOpenEditorWindow(frame, kEditorWidth, kEditorHeight);
  }
  ~Editor() {
    BenchCloseEditorWindow(window);
    delete frame;
    desktop::Reset();
  }

  CwBitmap background;
  CwBitmap strip;
  CwFrame* frame = nullptr;
  HWND window = nullptr;
  std::vector<BenchKnob*> knobs;
};

void PerRepaint(benchmark::State& state) { ReportTimePer(state, "repaint", 1); }

void BM_FrameRepaintWholeEditor(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) {
    InvalidateRect(editor.window, nullptr, FALSE);
    UpdateWindow(editor.window);
  }
  PerRepaint(state);
}

void BM_FrameRepaintOneKnob(benchmark::State& state) {
  Editor editor;
  BenchKnob* knob = editor.knobs[23];
  float value = 0.0f;
  for (auto _ : state) {
    value = value >= 1.0f ? 0.0f : value + 0.01f;
    knob->SetValue(value, 0);  // invalidates the knob's rect
    UpdateWindow(editor.window);
  }
  PerRepaint(state);
}

BENCHMARK(BM_FrameRepaintWholeEditor);
BENCHMARK(BM_FrameRepaintOneKnob);

}  // namespace
