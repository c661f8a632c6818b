// Host face: what a window shows, read back as pixels or written as a PNG with libpng.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_gdi.h"
#include "platform/win32/window.h"

namespace {

// Draws `h` and its shown descendants into `image` with the window's top-left at (ox, oy),
// limited to `clip` (image coordinates). Later siblings lie below earlier ones, so the
// siblings are drawn from the last to the first.
void Compose(HWND h, int ox, int oy, const RECT& clip, desktop::WindowImage& image) {
  win32sim::Window* w = win32sim::LookupWindow(h);
  if (!w) return;
  win32sim::Surface s = w->surface.View();
  RECT area = win32sim::RectIntersection(clip, RECT{ox, oy, ox + s.width, oy + s.height});
  if (win32sim::RectIsEmpty(area)) return;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      image.pixels[static_cast<size_t>(y) * image.width + x] = *s.At(x - ox, y - oy) & 0x00FFFFFFu;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    win32sim::Window* c = win32sim::LookupWindow(*it);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    Compose(*it, ox + c->rect.left, oy + c->rect.top, area, image);
  }
}

struct PngFile {
  FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

}  // namespace

namespace desktop {

WindowImage CaptureWindow(HWND window) {
  WindowImage image;
  win32sim::Window* w = win32sim::LookupWindow(window);
  if (!w) return image;
  image.width = win32sim::ClientWidth(*w);
  image.height = win32sim::ClientHeight(*w);
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  Compose(window, 0, 0, RECT{0, 0, image.width, image.height}, image);
  return image;
}

COLORREF WindowPixel(HWND window, int x, int y) {
  win32sim::Window* w = win32sim::LookupWindow(window);
  if (!w || x < 0 || y < 0 || x >= win32sim::ClientWidth(*w) || y >= win32sim::ClientHeight(*w)) return CLR_INVALID;
  // One pixel's image, with the window moved so the pixel lands on it: tests read thousands
  // of single pixels, and a whole window's image each time made them crawl.
  WindowImage image;
  image.width = 1;
  image.height = 1;
  image.pixels.assign(1, 0);
  Compose(window, -x, -y, RECT{0, 0, 1, 1}, image);
  uint32_t p = image.pixels[0];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool SaveWindowPng(HWND window, const std::string& path) {
  WindowImage image = CaptureWindow(window);
  if (image.width <= 0 || image.height <= 0) return false;
  PngFile out;
  out.file = std::fopen(path.c_str(), "wb");
  if (!out.file) return false;
  out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!out.png) return false;
  out.info = png_create_info_struct(out.png);
  if (!out.info) return false;
  std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
  if (setjmp(png_jmpbuf(out.png))) return false;
  png_init_io(out.png, out.file);
  png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(out.png, out.info);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>((p >> 16) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>((p >> 8) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(p & 0xFF);
    }
    png_write_row(out.png, row.data());
  }
  png_write_end(out.png, nullptr);
  png_destroy_write_struct(&out.png, &out.info);
  out.png = nullptr;
  out.info = nullptr;
  if (std::fclose(out.file) != 0) {
    out.file = nullptr;
    return false;
  }
  out.file = nullptr;
  return true;
}

}  // namespace desktop
