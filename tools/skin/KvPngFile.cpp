/*
 * Writes a KvCanvas to disk as a PNG. KvWritePng converts the canvas to 8-bit RGBA bytes and
 * builds row pointers into that buffer. It then opens the file and passes both to Encode, which
 * drives libpng and recovers from its errors through setjmp. The result is false if opening,
 * encoding or closing fails.
 */
#include "tools/skin/KvPngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// Only plain data in this frame: libpng leaves it through longjmp on an error.
bool Encode(std::FILE* file, int width, int height, std::vector<png_bytep>* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // setjmp returns nonzero when a later libpng call fails and jumps back here; the structures are
  // freed before returning false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Level 9 is zlib's strongest compression; it changes only the file size, not the pixels.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows->data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool KvWritePng(const std::string& path, const KvCanvas& canvas) {
  std::vector<uint8_t> pixels = canvas.ToRgba8();
  std::vector<png_bytep> rows(static_cast<size_t>(canvas.height()));
  // Row y starts y * width * 4 bytes into pixels, so with width 783, row 2 starts at byte 6264.
  // The rows point into pixels, which must outlive Encode.
  for (int y = 0; y < canvas.height(); ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * canvas.width() * 4;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = Encode(file, canvas.width(), canvas.height(), &rows);
  // The file is closed even after a failed encode, and a failed close turns a successful encode
  // into false.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}
