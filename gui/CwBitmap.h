// A premultiplied 32-bit bitmap (blue, green, red, alpha bytes; rows bottom-up) that owns its
// GDI bitmap. User-interface thread only.
#pragma once

#include "platform/win32/win32.h"

class CwBitmap {
 public:
  CwBitmap() = default;
  CwBitmap(const CwBitmap&) = delete;
  CwBitmap& operator=(const CwBitmap&) = delete;
  ~CwBitmap();

  // Takes ownership of bitmap (releasing any bitmap held before).
  void Set(HBITMAP bitmap, int width, int height);
  // Deletes the bitmap and empties the holder.
  void Free();

  HBITMAP handle = nullptr;
  int width = 0;
  int height = 0;
};

