/*
 * Holds one GDI bitmap and deletes it in Free or in the destructor.
 */
#include "gui/CwBitmap.h"

int gGuiLoadFailed = 0;

CwBitmap::~CwBitmap() { Free(); }

void CwBitmap::Set(HBITMAP bitmap, int w, int h) {
  // Setting the handle already held keeps it alive instead of deleting it first.
  if (handle && handle != bitmap) Free();
  handle = bitmap;
  width = w;
  height = h;
}

void CwBitmap::Free() {
  if (handle) DeleteObject(handle);
  handle = nullptr;
  width = height = 0;
}
