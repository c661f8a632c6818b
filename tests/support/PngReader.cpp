/*
 * Decodes a PNG with libpng's simplified API. The image is read as 8-bit RGB, three bytes per
 * pixel with rows packed top first, and each triple is packed into one integer.
 */
#include "tests/support/PngReader.h"

#include <png.h>

#include <cstdio>

bool ReadPngFile(const std::string& path, PngPixels* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->pixels.resize(static_cast<size_t>(out->width) * out->height);
  for (size_t i = 0; i < out->pixels.size(); ++i)
    out->pixels[i] = (uint32_t{buffer[i * 3]} << 16) | (uint32_t{buffer[i * 3 + 1]} << 8) | buffer[i * 3 + 2];
  return true;
}
