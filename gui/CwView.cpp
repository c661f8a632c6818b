/*
 * Implements the base view: geometry in parent, local, window and screen coordinates, background
 * drawing, invalidation, focus searches, drag gestures and off-screen GDI buffers. Most operations
 * first climb the parent chain with FindFrame and do nothing when the root is not a frame. A set
 * dirty mark climbs through SetChildDirty so the container Draw walk can reach it. A focus search
 * resets a CwFocusSearch, lets the frame traverse the whole tree, and then reads the matches
 * recorded around the start view.
 */
#include "gui/CwView.h"

#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"
#include "gui/CwFrame.h"
#include "gui/CwGuiHostIFace.h"
#include "gui/CwOffscreen.h"
#include "gui/CwSharedResources.h"
#include "gui/CwViewContainer.h"

namespace {

// Room for the parameter indices of one drag gesture.
constexpr int kMaxEditParams = 32;

}  // namespace

int CwIsFocusablePred(CwView* view) { return view ? view->IsFocusable() : 0; }

CwView::CwView(const CwRect* rect, int isContainer) : isContainer_(isContainer) {
  if (rect) rect_ = *rect;
}

CwView::~CwView() {
  if (CwFrame* frame = FindFrame()) frame->ForgetView(this, false);
  if (parent_) parent_->Detach(this);
  // Clearing parent_ stops any later use of this dying view from reaching its former parent.
  parent_ = nullptr;
}

void CwView::Draw(CwDrawContext*) {}

int CwView::OnMouseDown(int*) { return 0; }

int CwView::OnMouseUp(int*) { return 0; }

int CwView::OnMouseMove(int*) {
  gCwArrowCursor.Apply();
  return 1;
}

int CwView::OnKeyDown(int) { return 0; }

int CwView::OnKeyUp(int) { return 0; }

void CwView::DrawBackground(CwDrawContext* ctx) {
  if (!ctx) return;
  CwRect local;
  GetLocalRect(&local);
  if (backgroundMode_ == kCwBackgroundFill) {
    CwFillSpec spec{fill_.colour & 0xFFFFFF, fill_.style};  // the fourth byte is not a colour
    CwFill fill(&spec);
    ctx->SelectFill(&fill);
    ctx->FillRect(&local);
    ctx->DeselectFill();
  } else if (backgroundMode_ == kCwBackgroundBitmap && backgroundBitmap_) {
    CwPoint origin{0, 0};
    // With a source origin of 0,0, the bitmap's top-left corner lands at the view's local corner,
    // with no scaling.
    ctx->Blit(backgroundBitmap_, &local, &origin);
  }
}

void CwView::DrawFrameBackground(CwDrawContext* ctx, const CwRect* dest, const CwPoint* src) {
  CwFrame* frame = FindFrame();
  if (!ctx || !frame || !frame->backgroundBitmap_) return;
  ctx->Blit(frame->backgroundBitmap_, dest, src);
}

void CwView::Invalidate() {
  CwFrame* frame = FindFrame();
  if (!frame) return;
  // Mode 1 hands the absolute rect to the window. Any other mode only marks the view dirty for the
  // next container Draw.
  if (frame->GetInvalidateMode() == 1) {
    CwRect abs;
    GetAbsRect(&abs);
    frame->InvalidateWindowRect(&abs);
  } else {
    SetDirty(1);
  }
}

void CwView::OnOpen() {}

void CwView::OnClose() {}

void CwView::OnNotify(const CwEvent*) {}

void CwView::OnFocusGained(int) {}

void CwView::OnFocusLost() {}

int CwView::IsFocusable() { return visible_ && focusable_ ? 1 : 0; }

void CwView::Traverse(CwViewPredicate predicate, CwFocusSearch* search) {
  if (!search) return;
  // startPassed is set before the predicate is tested, so the start view splits the order into
  // before and after even when it does not match.
  if (this == search->start) search->startPassed = 1;
  if (!predicate || !predicate(this)) return;
  if (!search->first) search->first = this;
  search->last = this;
  // Each match before the start overwrites previous, so previous ends as the nearest one; next
  // keeps only the first match after the start. For matches A, S (the start), B, C, the result is
  // previous A, next B, first A and last C.
  if (!search->startPassed)
    search->previous = this;
  else if (this != search->start && !search->next)
    search->next = this;
}

int CwView::GetEditParams(int*, int*) { return 0; }

void CwView::SetDirty(int flag) {
  dirty_ = flag;
  // Only a set flag (1) climbs to the ancestors. Clearing leaves their child-dirty flags for the
  // container Draw to reset.
  if (flag == 1 && parent_) parent_->SetChildDirty(1);
}

int CwView::GetParamIndex(int) { return -1; }

void CwView::Open() { OnOpen(); }

void CwView::Close() { OnClose(); }

void CwView::Broadcast(const CwEvent* event) { OnNotify(event); }

void CwView::GetRect(CwRect* out) const {
  if (out) *out = rect_;
}

void CwView::GetLocalRect(CwRect* out) const {
  if (out) *out = CwRect{0, 0, rect_.Width(), rect_.Height()};
}

void CwView::GetAbsRect(CwRect* out) const {
  if (!out) return;
  GetLocalRect(out);
  // The loop starts at this view, so its own offset is added along with each ancestor's. A view at
  // (10,5) in a container at (100,50) in a frame at (0,0) maps local (0,0) to (110,55).
  for (const CwView* v = this; v; v = v->parent_) {
    out->left += v->rect_.left;
    out->right += v->rect_.left;
    out->top += v->rect_.top;
    out->bottom += v->rect_.top;
  }
}

void CwView::GetScreenRect(CwRect* out) const {
  if (!out) return;
  GetAbsRect(out);
  CwRect window{0, 0, 0, 0};
  // Without a frame, the window offset stays 0 and the screen rect equals the absolute rect.
  if (CwFrame* frame = FindFrame()) frame->GetWindowScreenRect(&window);
  out->left += window.left;
  out->right += window.left;
  out->top += window.top;
  out->bottom += window.top;
}

void CwView::SetRect(const CwRect* rect, int invalidate) {
  // Invalidating both before and after the change repaints the old area and the new one.
  if (invalidate) Invalidate();
  if (rect) rect_ = *rect;
  if (invalidate) Invalidate();
}

void CwView::SetParent(CwViewContainer* parent) {
  // A container cannot be made its own parent.
  if (parent == this) return;
  // RemoveChild also makes the frame forget any keyboard focus or mouse capture inside this view.
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->Append(this);
}

void CwView::SetBackground(int mode, const int fill[2], CwBitmap* bitmap) {
  backgroundMode_ = mode;
  // A null fill keeps the earlier fill spec. Mode 2 with a null bitmap draws nothing.
  if (mode == kCwBackgroundFill && fill) fill_ = CwFillSpec{fill[0], fill[1]};
  if (mode == kCwBackgroundBitmap) backgroundBitmap_ = bitmap;
}

CwFrame* CwView::FindFrame() const {
  const CwView* root = this;
  while (root->parent_) root = root->parent_;
  // Only CwFrame sets the flag, and it clears it before its tree is torn down.
  return root->isFrame_ ? static_cast<CwFrame*>(const_cast<CwView*>(root)) : nullptr;
}

int CwView::NeedsRedraw() {
  CwFrame* frame = FindFrame();
  if (!frame) return 0;
  // In window mode the frame decides from the view's visibility. In dirty-flag mode the view's own
  // flag decides.
  if (frame->GetInvalidateMode() == 1) return frame->IsRectVisible(this);
  return dirty_;
}

void CwView::CreateOffscreen(const CwDrawContext* like, const CwRect* rect, CwOffscreen* record) {
  if (!record) return;
  // Releasing first lets the same record be created again without leaking its earlier buffer.
  DeleteOffscreen(record);
  record->context = new CwDrawContext;
  record->context->Init();
  if (!rect) return;
  record->rect = *rect;
  // A rect with zero or negative size leaves the record with a context but no DC, so drawing into
  // it does nothing.
  if (rect->right <= 0 || rect->bottom <= 0) return;
  HDC dc = CreateCompatibleDC(like ? like->dc : nullptr);
  if (!dc) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = rect->right;
  // A positive height makes the DIB bottom-up.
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
  // The DC's previous bitmap is saved so DeleteOffscreen can select it back before deleting the
  // section.
  record->previousBitmap = SelectObject(dc, section);
  record->context->dc = dc;
}

void CwView::SnapshotOffscreen(CwOffscreen* record) {
  if (!record || !record->context) return;
  delete record->snapshot;
  record->snapshot = record->context->CopyToBitmap(&record->rect);
}

void CwView::DeleteOffscreen(CwOffscreen* record) {
  if (!record) return;
  if (record->context) {
    record->context->DeselectAll();
    delete record->context;
    record->context = nullptr;
  }
  delete record->snapshot;
  record->snapshot = nullptr;
  // The section is selected out of the DC before DeleteObject, because GDI does not delete a
  // bitmap that is still selected into a DC.
  if (record->memoryDc && record->previousBitmap) SelectObject(record->memoryDc, record->previousBitmap);
  if (record->section) DeleteObject(record->section);
  if (record->memoryDc) DeleteDC(record->memoryDc);
  record->memoryDc = nullptr;
  record->section = nullptr;
  record->previousBitmap = nullptr;
}

void CwView::TakeKeyFocus() {
  if (CwFrame* frame = FindFrame()) frame->SetKeyFocus(this, 0);
}

void CwView::MoveKeyFocus(int backward) {
  if (CwFrame* frame = FindFrame()) frame->MoveKeyFocus(this, backward);
}

void CwView::BeginDrag() {
  CwFrame* frame = FindFrame();
  if (!frame) return;
  // count goes in as the room available in indices and comes back as the number of indices listed.
  int indices[kMaxEditParams];
  int count = kMaxEditParams;
  // The mouse is captured even when no parameters are listed.
  if (GetEditParams(indices, &count)) frame->OpenDragGesture(indices, count);
  frame->CaptureMouse(this);
}

void CwView::EndDrag() {
  CwFrame* frame = FindFrame();
  if (!frame) return;
  frame->CloseDragGesture();
  frame->ReleaseMouse();
}

int CwView::HasCapture() const {
  CwFrame* frame = FindFrame();
  return frame ? frame->IsCapturing(const_cast<CwView*>(this)) : 0;
}

void CwView::RunFocusSearch(CwViewPredicate predicate, CwFocusSearch* search) {
  if (!search) return;
  *search = CwFocusSearch{};
  search->start = this;
  if (CwFrame* frame = FindFrame()) frame->Traverse(predicate, search);
}

CwView* CwView::FindNextFocus(CwViewPredicate predicate) {
  CwFocusSearch search;
  RunFocusSearch(predicate, &search);
  // next falls back to first, which gives the wrap-around. The result is null only when nothing
  // matched.
  return search.next ? search.next : search.first;
}

CwView* CwView::FindPrevFocus(CwViewPredicate predicate) {
  CwFocusSearch search;
  RunFocusSearch(predicate, &search);
  return search.previous ? search.previous : search.last;
}
