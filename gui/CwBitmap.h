// A premultiplied 32-bit bitmap (blue, green, red, alpha bytes; rows bottom-up) that owns its
// GDI bitmap, and its loader from the editor's PNG images. User-interface thread only.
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
  // Reads the PNG image fileName from the folder named by the settings value "GuiPath",
  // unless the holder already holds an image. 1 when the holder holds an image afterwards;
  // 0 on failure (no folder, no file, a truncated or broken image), which also sets
  // gGuiLoadFailed and leaves the holder empty.
  int Load(const char* fileName);

  HBITMAP handle = nullptr;
  int width = 0;
  int height = 0;
};

// Set to 1 by every failed load and never cleared by the loader; the shells test it after
// building an editor.
extern int gGuiLoadFailed;
