/*
 * Routes the root view's events and handles its window duties. Dispatch sends mouse records
 * through HitTest, which honours the capture, to a single view. Keys go to the focus view or else
 * the frame, notifications go to the whole tree, and paints become a double-buffered repaint. The
 * frame records the focus and capture views; SetKeyFocus, CaptureMouse and ForgetView keep them in
 * step with the host's keyboard and mouse capture. Drag gestures bracket a drag with the host's
 * BeginEdit and EndEdit over one fixed parameter list.
 */
#include "gui/CwFrame.h"

#include <algorithm>

#include "common/util/VnGlobals.h"
#include "gui/CwDrawContext.h"
#include "gui/CwGuiHostIFace.h"
#include "gui/CwParamIFace.h"
#include "platform/win32/win32.h"

namespace {

// A negative result means the high bit is set, that is, the key is down at this moment.
bool KeyHeld(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

// Whether view is root or lies inside root's subtree.
bool IsWithin(const CwView* view, const CwView* root) {
  // Walks up the parent chain, so any descendant of root counts; a null view gives false.
  for (const CwView* v = view; v; v = v->GetParent())
    if (v == root) return true;
  return false;
}

}  // namespace

int CwGetModifierKeys() {
  int keys = 0;
  if (KeyHeld(VK_SHIFT)) keys |= kCwModShift;
  if (KeyHeld(VK_CONTROL)) keys |= kCwModCtrl;
  if (KeyHeld(VK_MENU)) keys |= kCwModAlt;
  return keys;
}

int CwIsResetModifier() {
  int bit = gHostKind == kHostProTools ? kCwModAlt : kCwModCtrl;
  return (CwGetModifierKeys() & bit) ? 1 : 0;
}

CwFrame::CwFrame(const CwRect* rect) : CwViewContainer(rect), ctx_(std::make_unique<CwDrawContext>()) {
  // Marks this container as the frame; the destructor clears the mark before the views are
  // deleted.
  isFrame_ = 1;
  ctx_->Init();
}

CwFrame::~CwFrame() {
  // A drag cut short by the editor closing still closes the host's gesture.
  if (captureActive_ && captureView_) captureView_->EndDrag();
  if (ctx_) ctx_->DeselectAll();
  ctx_.reset();
  Close();
  focus_ = nullptr;
  captureView_ = nullptr;
  captureActive_ = 0;
  // The views deleted next must no longer reach a frame that is half gone.
  isFrame_ = 0;
}

void CwFrame::Open(HWND window, CwParamIFace* params, CwGuiHostIFace* host) {
  window_ = window;
  params_ = params;
  host_ = host;
  // OnOpenFrame runs before the views open. opened_ is set last, so Dispatch ignores records that
  // arrive while opening.
  OnOpenFrame();
  CwViewContainer::Open();
  opened_ = true;
}

void CwFrame::Close() {
  CwViewContainer::Close();
  OnCloseFrame();
}

int CwFrame::Dispatch(const CwEvent* event) {
  if (!opened_ || !event) return 0;
  switch (event->type) {
    case CwEventMouseDown:
    case CwEventMouseUp:
    case CwEventMouseMove: {
      int pt[2] = {event->x, static_cast<int>(event->y)};
      CwView* target = HitTest(pt);
      // Stored before routing, so IsDoubleClick answers for this very event while its target
      // handles it.
      lastMouseFlags_ = event->flags;
      // Runs even without a target, so a press on empty space still clears the keyboard focus.
      if (event->type == CwEventMouseDown) OnMouseDownView(target);
      if (!target) return 0;
      if (event->type == CwEventMouseDown) return target->OnMouseDown(pt);
      if (event->type == CwEventMouseUp) return target->OnMouseUp(pt);
      return target->OnMouseMove(pt);
    }
    case CwEventKeyDown:
    case CwEventKeyUp: {
      bool down = event->type == CwEventKeyDown;
      // With a focus view, every key goes to it and the record answers 0, whatever the view
      // returned.
      if (focus_) {
        if (down)
          focus_->OnKeyDown(event->key);
        else
          focus_->OnKeyUp(event->key);
        return 0;
      }
      return down ? OnKeyDown(event->key) : OnKeyUp(event->key);
    }
    case CwEventNotify:
      Broadcast(event);
      return 0;
    case CwEventPaint:
      Paint();
      return 1;
    default:
      return 0;
  }
}

CwView* CwFrame::HitTest(int pt[2]) {
  if (!pt) return nullptr;
  // While captured, the target is fixed and pt is made relative to the rect recorded at capture;
  // for example, x 50 with capture left 80 gives -30.
  if (captureActive_) {
    pt[0] -= captureRect_.left;
    pt[1] -= captureRect_.top;
    return captureView_;
  }
  pt[0] -= rect_.left;
  pt[1] -= rect_.top;
  return CwViewContainer::HitTest(pt);
}

void CwFrame::Paint() {
  PAINTSTRUCT ps;
  paintDc_ = BeginPaint(window_, &ps);
  if (!paintDc_) return;
  RECT client{0, 0, 0, 0};
  GetClientRect(window_, &client);
  HDC memory = CreateCompatibleDC(paintDc_);
  // The bitmap spans the whole client area, so the tree draws at its client position; only the
  // frame's rect is copied back.
  HBITMAP bitmap = CreateCompatibleBitmap(paintDc_, client.right - client.left, client.bottom - client.top);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);

  if (ctx_) {
    ctx_->dc = memory;
    // The viewport origin moves to the frame's corner so the views draw in frame-local
    // coordinates; it is restored before the DC goes.
    ctx_->SaveViewportOrg();
    CwPoint origin{rect_.left, rect_.top};
    ctx_->SetViewportOrg(&origin);
    ctx_->SetClipRect(&rect_);
    Draw(ctx_.get());
    ctx_->RestoreViewportOrg();
    // Objects are deselected and dc cleared before the memory DC is deleted, so nothing stays
    // bound to a freed DC.
    ctx_->DeselectAll();
    ctx_->dc = nullptr;
  }
  BitBlt(paintDc_, rect_.left, rect_.top, rect_.Width(), rect_.Height(), memory, rect_.left, rect_.top, SRCCOPY);

  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(window_, &ps);
  // Outside a paint no view needs drawing; a released DC is never asked again.
  paintDc_ = nullptr;
}

void CwFrame::InvalidateWindowRect(const CwRect* absolute) {
  if (!window_ || !absolute) return;
  RECT r{absolute->left, absolute->top, absolute->right, absolute->bottom};
  InvalidateRect(window_, &r, FALSE);
}

int CwFrame::IsRectVisible(CwView* view) {
  // Only meaningful inside Paint, the one place paintDc_ is set.
  if (!paintDc_ || !view) return 0;
  CwRect abs;
  view->GetAbsRect(&abs);
  RECT r{abs.left, abs.top, abs.right, abs.bottom};
  return RectVisible(paintDc_, &r) ? 1 : 0;
}

void CwFrame::GetWindowScreenRect(CwRect* out) const {
  if (!out) return;
  *out = CwRect{0, 0, 0, 0};
  RECT r{0, 0, 0, 0};
  if (window_ && GetWindowRect(window_, &r)) *out = CwRect{r.left, r.top, r.right, r.bottom};
}

void CwFrame::CaptureMouse(CwView* view) {
  captureActive_ = 1;
  captureView_ = view;
  captureRect_ = CwRect{0, 0, 0, 0};
  // The rect is taken once here, so later points stay relative to where the view was when the
  // capture began.
  if (view) view->GetAbsRect(&captureRect_);
  if (host_)
    host_->CaptureMouse();
  else if (window_)
    SetCapture(window_);
}

void CwFrame::ReleaseMouse() {
  captureActive_ = 0;
  if (host_)
    host_->ReleaseMouse();
  else if (window_)
    ReleaseCapture();
}

int CwFrame::IsCapturing(CwView* view) const { return captureActive_ && captureView_ == view ? 1 : 0; }

void CwFrame::SetKeyFocus(CwView* view, int selectAll) {
  // Re-setting the same view makes no lost or gained calls, so its selection is left as it is.
  if (view == focus_) return;
  CwView* old = focus_;
  if (old) old->OnFocusLost();
  focus_ = view;
  if (view) {
    // Select-all is requested when the caller asks or when focus passes from another view.
    view->OnFocusGained(selectAll || old ? 1 : 0);
    // The host's keyboard is captured only on the change from no focus to a focus; moving between
    // views keeps it.
    if (!old && host_) host_->CaptureKeyboard();
  } else if (host_) {
    host_->ReleaseKeyboard();
  }
}

void CwFrame::MoveKeyFocus(CwView* from, int backward) {
  if (!from) return;
  CwView* found = backward ? from->FindPrevFocus(CwIsFocusablePred) : from->FindNextFocus(CwIsFocusablePred);
  // A search that wraps back to the current focus found no other candidate, so the focus is
  // cleared.
  if (found == focus_)
    SetKeyFocus(nullptr, 0);
  else
    SetKeyFocus(found, 0);
}

void CwFrame::FocusFirst() {
  CwFocusSearch search;
  RunFocusSearch(CwIsFocusablePred, &search);
  if (search.first) SetKeyFocus(search.first, 1);
}

float CwFrame::GetSampleRate() const { return params_ ? params_->GetSampleRate() : 0.0f; }

void CwFrame::BroadcastParamChanged(int index, CwView* sender) {
  CwEvent event{};
  event.type = CwEventNotify;
  event.code = CwNotifyParamChanged;
  event.arg = index;
  event.sender = sender;
  Broadcast(&event);
}

int CwFrame::IsFineAdjust(int shiftOnly) const {
  // Under kHostProTools, Ctrl is the fine modifier unless shiftOnly is set; otherwise Shift. A
  // held right button counts in every host.
  int bit = gHostKind == kHostProTools && !shiftOnly ? kCwModCtrl : kCwModShift;
  if (CwGetModifierKeys() & bit) return 1;
  return GetKeyState(VK_RBUTTON) < 0 ? 1 : 0;
}

int CwFrame::IsDoubleClick() const { return (lastMouseFlags_ & kCwDoubleClickFlag) ? 1 : 0; }

int CwFrame::IsResetClick() const { return CwIsResetModifier() || IsDoubleClick() ? 1 : 0; }

void CwFrame::OnMouseDownView(CwView* target) {
  if (focus_ && target != focus_) SetKeyFocus(nullptr, 0);
}

void CwFrame::OnOpenFrame() {}

void CwFrame::OnCloseFrame() {}

void CwFrame::Draw(CwDrawContext* ctx) {
  if (NeedsRedraw() || HasDirtyChildren()) CwViewContainer::Draw(ctx);
  SetDirty(0);
}

int CwFrame::OnKeyDown(int key) {
  // Tab with no focus view starts focusing, except under kHostProTools.
  if (key == CwKeyTab && gHostKind != kHostProTools) FocusFirst();
  return 1;
}

void CwFrame::OnNotify(const CwEvent* event) {
  CwViewContainer::OnNotify(event);
  // Only a shell's focus-out (null sender) clears the focus; a text view names itself as sender,
  // and that case is left to its parent.
  if (event && event->code == CwNotifyFocusOut && !event->sender) SetKeyFocus(nullptr, 0);
}

void CwFrame::OpenDragGesture(const int* indices, int count) {
  // Any open gesture is closed first, so at most one is open; indices beyond kMaxDragParams are
  // dropped.
  CloseDragGesture();
  if (!host_ || !indices || count <= 0) return;
  if (count > kMaxDragParams) count = kMaxDragParams;
  std::copy(indices, indices + count, dragParams_);
  dragParamCount_ = count;
  host_->BeginEdit(dragParams_, dragParamCount_);
}

void CwFrame::CloseDragGesture() {
  if (dragParamCount_ <= 0) return;
  const int count = dragParamCount_;
  // The count is zeroed before the host is called, so a nested CloseDragGesture finds nothing left
  // to close.
  dragParamCount_ = 0;
  if (host_) host_->EndEdit(dragParams_, count);
}

void CwFrame::ForgetView(CwView* view, bool alive) {
  if (!view) return;
  // Losing the focus view also returns the keyboard to the host.
  if (focus_ && IsWithin(focus_, view)) {
    focus_ = nullptr;
    if (host_) host_->ReleaseKeyboard();
  }
  if (captureActive_ && captureView_ && IsWithin(captureView_, view)) {
    // A view still alive ends its own drag. For one being deleted, the frame closes the gesture
    // and releases the mouse itself.
    if (alive) {
      captureView_->EndDrag();
    } else {
      CloseDragGesture();
      ReleaseMouse();
    }
  }
  // Cleared even when no capture is active, so no pointer into the removed subtree survives.
  if (captureView_ && IsWithin(captureView_, view)) captureView_ = nullptr;
}
