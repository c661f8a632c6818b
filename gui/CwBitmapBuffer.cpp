/*
 * Reads a whole file into an owned buffer, then serves it to libpng sequentially through the read
 * callback, which advances position.
 */
#include "gui/CwBitmapBuffer.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "common/util/VnAlloc.h"

void CwBitmapBuffer::Free() {
  MemFree(data);
  data = nullptr;
  position = 0;
  length = 0;
}

bool CwBitmapReadFile(CwBitmapBuffer* buffer, const char* path) {
  if (!buffer || !path) return false;
  // Emptied first, so every failure path leaves the buffer empty.
  buffer->Free();
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bool ok = false;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    // An empty file or a failed ftell (-1) is rejected, as is any size the int length cannot hold.
    if (size > 0 && size < INT_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
      auto* data = static_cast<unsigned char*>(MemAlloc(static_cast<int>(size)));
      if (data && std::fread(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
        buffer->data = data;
        buffer->length = static_cast<int>(size);
        ok = true;
      } else {
        MemFree(data);
      }
    }
  }
  std::fclose(file);
  return ok;
}

void CwBitmapReadCallback(png_structp png, png_bytep out, png_size_t count) {
  auto* buffer = static_cast<CwBitmapBuffer*>(png_get_io_ptr(png));
  // Position is checked to lie in 0..length before the subtraction, so the remaining count is
  // never negative. png_error does not return; libpng longjmps out of the read.
  if (!buffer || !buffer->data || buffer->position < 0 || buffer->position > buffer->length ||
      count > static_cast<png_size_t>(buffer->length - buffer->position)) {
    png_error(png, "image file ends early");
  }
  std::memcpy(out, buffer->data + buffer->position, count);
  buffer->position += static_cast<int>(count);
}
