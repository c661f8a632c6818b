// An off-screen buffer of the editor's plots: a memory DC over a DIB section addressed in the
// rect's own coordinates, its own drawing context, and an optional snapshot of what was drawn.
// The views that own one wrap these functions. User-interface thread only.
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

// Releases whatever the record holds, then makes a buffer compatible with like's DC whose DIB
// section is rect.right wide and rect.bottom high (so the rect's coordinates address it).
// The record always gets a context; without a DC (a failed creation) it draws nothing.
void CwCreateOffscreen(const CwDrawContext* like, const CwRect* rect, CwOffscreen* record);
// The snapshot becomes a copy of the record's rect (replacing an earlier snapshot).
void CwSnapshotOffscreen(CwOffscreen* record);
// Releases everything: the context with what is selected into it, the section, the DC and
// the snapshot. The record is empty afterwards.
void CwDeleteOffscreen(CwOffscreen* record);
