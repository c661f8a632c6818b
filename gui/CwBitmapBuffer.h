// A file read whole into memory for the PNG decoder, and the decoder's read function over it.
#pragma once

#include <png.h>

struct CwBitmapBuffer {
  unsigned char* data = nullptr;  // owned (MemAlloc)
  int position = 0;
  int length = 0;

  void Free();
};

// Reads the whole file at path into buffer (replacing what it held); false when the file
// cannot be opened or read, or is larger than an int can count.
bool CwBitmapReadFile(CwBitmapBuffer* buffer, const char* path);

// libpng's read function: copies the requested bytes from the buffer at its read position.
// A request for more than remains raises libpng's error, so a truncated file fails the load.
void CwBitmapReadCallback(png_structp png, png_bytep out, png_size_t count);
