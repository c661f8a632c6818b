// Host face of what is on the screen: a window's pixels as a person sees them (its surface
// with its shown children over it), as single pixels or a PNG file, and counts of live GDI
// resources for leak checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_window.h"

namespace desktop {

// The client area of `window` with its shown descendants drawn over it, as 0x00RRGGBB
// values, rows top first. Empty for a stale handle.
struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};
WindowImage CaptureWindow(HWND window);

// The pixel at client point (x, y) as the COLORREF GetPixel would give (RGB(r, g, b)), or
// CLR_INVALID (0xFFFFFFFF) outside the window or for a stale handle.
COLORREF WindowPixel(HWND window, int x, int y);

// Writes what the window shows as an 8-bit RGB PNG. false when the handle is stale, the
// window is empty or the file cannot be written.
bool SaveWindowPng(HWND window, const std::string& path);

// Device contexts not yet released or deleted, and bitmaps and regions not yet deleted.
int LiveDcCount();
int LiveGdiObjectCount();

}  // namespace desktop
