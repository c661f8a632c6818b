/*
 * Reads a PNG with libpng into a SkinPng. ReadSkinPng opens the file, and Decode fills the header
 * fields. Pixel rows are read only for 8-bit, non-interlaced RGBA, so other files return true with
 * no pixels. libpng errors jump back to a cleanup that returns false.
 */
#include "tests/tools/skin/SkinPng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

bool Decode(std::FILE* file, SkinPng* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // libpng reports errors by long-jumping here; every failure after this point frees both structs
  // and returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  png_get_IHDR(png, info, &w, &h, &out->bitDepth, &out->colourType, &out->interlace, nullptr, nullptr);
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  if (out->bitDepth != 8 || out->colourType != PNG_COLOR_TYPE_RGB_ALPHA || out->interlace != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;  // the header tells the test what is wrong
  }
  out->rgba.resize(static_cast<size_t>(w) * h * 4);
  // Rows are read top first straight into rgba, each w * 4 bytes, which is the layout Rgb and
  // Alpha index.
  for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, &out->rgba[static_cast<size_t>(y) * w * 4], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool ReadSkinPng(const std::string& path, SkinPng* out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool ok = Decode(file, out);
  std::fclose(file);
  return ok;
}
