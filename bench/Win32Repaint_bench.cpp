// The window system's share of an editor repaint: a 783 x 465 window invalidated, painted
// through a memory DC with a compatible bitmap and copied back with BitBlt, as the editor frame
// does on every idle tick; and the same with a small invalidated area (a meter).
#include <benchmark/benchmark.h>

#include "bench/BenchCounters.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kEditorWidth = 783;
constexpr int kEditorHeight = 465;

LRESULT CALLBACK DoubleBufferedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kEditorWidth, kEditorHeight);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(dc, 0, 0, kEditorWidth, kEditorHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  EndPaint(window, &ps);
  return 0;
}

void Repaint(benchmark::State& state, const RECT* area) {
  desktop::Reset();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DoubleBufferedProc;
  wc.lpszClassName = "KvBenchEditor";
  RegisterClassA(&wc);
  HWND host = desktop::CreateHostWindow(kEditorWidth, kEditorHeight);
  HWND editor = CreateWindowExA(0, "KvBenchEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, kEditorWidth, kEditorHeight, host,
                                nullptr, nullptr, nullptr);
  desktop::PumpMessages();
  for (auto _ : state) {
    InvalidateRect(editor, area, FALSE);
    UpdateWindow(editor);
  }
  ReportTimePer(state, "repaint", 1);
  desktop::Reset();
}

void BM_Win32RepaintWholeEditor(benchmark::State& state) { Repaint(state, nullptr); }
void BM_Win32RepaintMeterArea(benchmark::State& state) {
  RECT meter{700, 40, 720, 240};
  Repaint(state, &meter);
}

BENCHMARK(BM_Win32RepaintWholeEditor);
BENCHMARK(BM_Win32RepaintMeterArea);

}  // namespace
