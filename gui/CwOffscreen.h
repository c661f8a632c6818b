// An off-screen buffer of the editor's plots: a memory DC over a DIB section addressed in the
// rect's own coordinates, its own drawing context, and an optional snapshot of what was drawn.
// The view that owns one makes, snapshots and releases it through CwView::CreateOffscreen,
// CwView::SnapshotOffscreen and CwView::DeleteOffscreen, and releases it in its destructor.
// User-interface thread only.
#pragma once

#include "gui/CwRect.h"
#include "platform/win32/win32.h"

struct CwDrawContext;
class CwBitmap;

struct CwOffscreen {
  CwDrawContext* context = nullptr;  // the buffer's own, owned
  CwBitmap* snapshot = nullptr;      // owned; null until taken
  CwRect rect{0, 0, 0, 0};
  HDC memoryDc = nullptr;
  HBITMAP section = nullptr;
  HGDIOBJ previousBitmap = nullptr;  // what the memory DC held before the section
};
