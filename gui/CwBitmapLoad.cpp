// The PNG loader of CwBitmap, apart from the holder so that code which only holds bitmaps
// does not bring in the settings lookup.
#include "gui/CwBitmap.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "common/VnPluginC.h"
#include "common/util/VnRegistry.h"
#include "gui/CwBitmapBuffer.h"

namespace {

// The joined folder and file name must fit here, terminator included.
constexpr int kPathSize = 256;
constexpr unsigned kBytesPerPixel = 4;

// The image folder from the settings key, joined to fileName; false when there is no
// folder or the path would not fit.
bool ImagePath(const char* fileName, char (&path)[kPathSize]) {
  if (!gPlugin || !gPlugin->desc || !gPlugin->desc->productInfo || !fileName) return false;
  HKEY key = RegOpenKeyPathRead(HKEY_LOCAL_MACHINE, gPlugin->desc->productInfo->settingsKey);
  if (!key) return false;
  char folder[kPathSize] = {};
  DWORD size = sizeof folder - 1;  // room for a terminator the value may lack
  DWORD type = 0;
  LSTATUS status = RegQueryValueExA(key, "GuiPath", nullptr, &type, reinterpret_cast<LPBYTE>(folder), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  folder[size < sizeof folder ? size : sizeof folder - 1] = '\0';
  size_t folderLength = std::strlen(folder);
  if (folderLength == 0) return false;
  // A folder written without its closing separator still names the folder.
  char last = folder[folderLength - 1];
  bool separated = last == '/' || last == '\\';
  size_t needed = folderLength + (separated ? 0 : 1) + std::strlen(fileName) + 1;
  if (needed > sizeof path) return false;
  std::strcpy(path, folder);
  if (!separated) {
    path[folderLength] = kPathSeparator;
    path[folderLength + 1] = '\0';
  }
  std::strcat(path, fileName);
  return true;
}

struct Decoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Decodes buffer into a new bottom-up 32-bit DIB section. Only plain data lives in this
// frame, since libpng leaves it through longjmp on any decoder error; the section made so
// far is handed out through *section so the caller can free it.
bool Decode(Decoder* decoder, CwBitmapBuffer* buffer, HBITMAP* section, int* width, int* height) {
  png_structp png = decoder->png;
  png_infop info = decoder->info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, buffer, CwBitmapReadCallback);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &w, &h, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return false;

  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = static_cast<LONG>(w);
  bmi.bmiHeader.biHeight = static_cast<LONG>(h);
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  *section = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!*section || !bits) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);

  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_expand(png);
  else
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (bitDepth == 16) {
    png_set_swap(png);
    png_set_strip_16(png);
  }
  // Palette images come out as RGB too, and the section wants blue first.
  if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA ||
      colourType == PNG_COLOR_TYPE_PALETTE)
    png_set_bgr(png);
  // Interlaced images are read in passes into the same rows.
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * kBytesPerPixel) return false;

  auto* pixels = static_cast<unsigned char*>(bits);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 row = 0; row < h; ++row) {
      // The first image row is the top row: the last row of a bottom-up section.
      png_bytep target = pixels + static_cast<size_t>(h - 1 - row) * w * kBytesPerPixel;
      png_read_rows(png, &target, nullptr, 1);
    }
  png_read_end(png, nullptr);
  return true;
}

void Premultiply(HBITMAP section, int width, int height) {
  DIBSECTION ds{};
  if (GetObjectA(section, sizeof ds, &ds) != static_cast<int>(sizeof ds) || !ds.dsBm.bmBits) return;
  auto* p = static_cast<unsigned char*>(ds.dsBm.bmBits);
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i, p += kBytesPerPixel) {
    unsigned a = p[3];
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * a) >> 8);
  }
}

}  // namespace

int CwBitmap::Load(const char* fileName) {
  if (handle) return 1;
  char path[kPathSize];
  CwBitmapBuffer buffer;
  bool ok = ImagePath(fileName, path) && CwBitmapReadFile(&buffer, path);
  if (ok) {
    Decoder decoder;
    decoder.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    decoder.info = decoder.png ? png_create_info_struct(decoder.png) : nullptr;
    HBITMAP section = nullptr;
    int w = 0, h = 0;
    ok = decoder.info && Decode(&decoder, &buffer, &section, &w, &h);
    if (decoder.png) png_destroy_read_struct(&decoder.png, decoder.info ? &decoder.info : nullptr, nullptr);
    if (ok) {
      Premultiply(section, w, h);
      Set(section, w, h);
    } else if (section) {
      DeleteObject(section);
    }
  }
  buffer.Free();
  if (handle) return 1;
  gGuiLoadFailed = 1;
  return 0;
}
