/*
 * Create first releases the record's previous buffer, then gives it a fresh drawing context. A
 * memory DC and a 32-bit DIB section sized right by bottom are attached only when the rect is
 * given and positive, so an empty or failed buffer still has a context without a DC. Delete
 * releases everything in reverse order and nulls the handles.
 */
#include "gui/CwOffscreen.h"

#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"

void CwCreateOffscreen(const CwDrawContext* like, const CwRect* rect, CwOffscreen* record) {
  if (!record) return;
  CwDeleteOffscreen(record);
  record->context = new CwDrawContext;
  record->context->Init();
  if (!rect) return;
  record->rect = *rect;
  if (rect->right <= 0 || rect->bottom <= 0) return;
  HDC dc = CreateCompatibleDC(like ? like->dc : nullptr);
  if (!dc) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = rect->right;
  info.bmiHeader.biHeight = rect->bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) {
    DeleteDC(dc);
    return;
  }
  record->memoryDc = dc;
  record->section = section;
  // The DC's previous bitmap is kept so Delete can select it back before deleting the section,
  // which GDI will not delete while it is selected into a DC.
  record->previousBitmap = SelectObject(dc, section);
  record->context->dc = dc;
}

void CwSnapshotOffscreen(CwOffscreen* record) {
  if (!record || !record->context) return;
  delete record->snapshot;
  record->snapshot = record->context->CopyToBitmap(&record->rect);
}

void CwDeleteOffscreen(CwOffscreen* record) {
  if (!record) return;
  if (record->context) {
    record->context->DeselectAll();
    delete record->context;
    record->context = nullptr;
  }
  delete record->snapshot;
  record->snapshot = nullptr;
  if (record->memoryDc && record->previousBitmap) SelectObject(record->memoryDc, record->previousBitmap);
  if (record->section) DeleteObject(record->section);
  if (record->memoryDc) DeleteDC(record->memoryDc);
  record->memoryDc = nullptr;
  record->section = nullptr;
  record->previousBitmap = nullptr;
}
