/*
 * Keeps child views in a growable pointer array that the container owns, and carries drawing, hit
 * testing, focus traversal, dirty marks, opening, closing and notifications through it. Children
 * enter and leave the array through CwView::SetParent and RemoveChild, which call Append and
 * Detach. Draw clears each child's dirty flag and the container's own child-dirty flag, which
 * SetDirty and SetChildDirty raise.
 */
#include "gui/CwViewContainer.h"

#include <cstring>

#include "gui/CwDrawContext.h"
#include "gui/CwFrame.h"

namespace {

// The child array grows by this many entries at a time.
constexpr int kChildGrowth = 8;

// The test is half-open: points on the right and bottom edges are outside.
bool Contains(const CwRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

CwViewContainer::CwViewContainer(const CwRect* rect) : CwCtlView(rect, 1) {}

CwViewContainer::~CwViewContainer() {
  // Each child's destructor takes it out of the array; the guard only protects against a
  // child that somehow stayed.
  while (childCount_ > 0) {
    CwView* child = children_[0];
    int before = childCount_;
    delete child;
    // If a delete left the array unchanged, Detach removes the child here so the loop does not
    // delete the same pointer again.
    if (childCount_ == before) Detach(child);
  }
  delete[] children_;
  children_ = nullptr;
  capacity_ = 0;
}

void CwViewContainer::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  if (NeedsRedraw()) DrawBackground(ctx);
  CwRect parentClip;
  GetAbsRect(&parentClip);
  for (int i = 0; i < childCount_; ++i) {
    CwView* child = children_[i];
    // A container that is clean itself but holds dirty descendants is still entered, so those
    // descendants get drawn.
    bool dirtyInside = child->IsContainer() && static_cast<CwViewContainer*>(child)->HasDirtyChildren();
    if (!child->NeedsRedraw() && !dirtyInside) continue;
    if (child->IsVisible()) {
      CwRect abs;
      child->GetAbsRect(&abs);
      CwPoint origin{abs.left, abs.top};
      ctx->SetViewportOrg(&origin);
      CwRect clip = abs;
      // Each child is clipped to this container's absolute rect as well as to its own.
      clip.Intersect(&parentClip);
      ctx->SetClipRect(&clip);
      child->Draw(ctx);
    }
    // Invisible children are cleared too, so they do not stay dirty.
    child->SetDirty(0);
  }
  SetChildDirty(0);
}

void CwViewContainer::Traverse(CwViewPredicate predicate, CwFocusSearch* search) {
  for (int i = 0; i < childCount_; ++i) children_[i]->Traverse(predicate, search);
  // Children are visited before the container, so a container's own match comes after its contents
  // in the search order.
  CwView::Traverse(predicate, search);
}

void CwViewContainer::SetDirty(int flag) {
  CwView::SetDirty(flag);
  for (int i = 0; i < childCount_; ++i) children_[i]->SetDirty(flag);
}

void CwViewContainer::Open() {
  OnOpen();
  for (int i = 0; i < childCount_; ++i) children_[i]->Open();
}

void CwViewContainer::Close() {
  for (int i = 0; i < childCount_; ++i) children_[i]->Close();
  OnClose();
}

void CwViewContainer::Broadcast(const CwEvent* event) {
  OnNotify(event);
  for (int i = 0; i < childCount_; ++i) children_[i]->Broadcast(event);
}

void CwViewContainer::OnChildNotify(const CwEvent*) {}

void CwViewContainer::SetChildDirty(int flag) {
  hasDirtyChildren_ = flag;
  if (flag == 1 && parent_) parent_->SetChildDirty(1);
}

void CwViewContainer::AddChild(CwView* child) {
  if (child) child->SetParent(this);
}

void CwViewContainer::RemoveChild(CwView* child) {
  if (!child || child->parent_ != this) return;
  if (CwFrame* frame = FindFrame()) frame->ForgetView(child, true);
  if (Detach(child)) child->parent_ = nullptr;
}

CwView* CwViewContainer::HitTest(int pt[2]) {
  if (!pt) return nullptr;
  // The array is walked back to front, so the child drawn last is hit first.
  for (int i = childCount_ - 1; i >= 0; --i) {
    CwView* child = children_[i];
    if (!child->IsVisible() || !Contains(child->rect_, pt[0], pt[1])) continue;
    // pt is rewritten in place into the child's coordinates, so the caller's array holds the local
    // point on return.
    pt[0] -= child->rect_.left;
    pt[1] -= child->rect_.top;
    if (child->IsContainer()) return static_cast<CwViewContainer*>(child)->HitTest(pt);
    return child;
  }
  CwRect local;
  GetLocalRect(&local);
  // When no child is hit, the result is the container itself if the point lies in its local rect.
  return IsVisible() && Contains(local, pt[0], pt[1]) ? this : nullptr;
}

void CwViewContainer::SendUp(const CwEvent* event) {
  for (CwViewContainer* c = this; c; c = c->parent_) c->OnChildNotify(event);
}

void CwViewContainer::Append(CwView* child) {
  // Capacity grows in steps of 8: 0, 8, 16 and so on.
  if (childCount_ == capacity_) {
    int capacity = capacity_ + kChildGrowth;
    CwView** grown = new CwView*[static_cast<size_t>(capacity)];
    if (childCount_ > 0) std::memcpy(grown, children_, sizeof(CwView*) * static_cast<size_t>(childCount_));
    delete[] children_;
    children_ = grown;
    capacity_ = capacity;
  }
  children_[childCount_++] = child;
}

bool CwViewContainer::Detach(CwView* child) {
  for (int i = 0; i < childCount_; ++i) {
    if (children_[i] != child) continue;
    // memmove is used because the ranges overlap; the remaining children keep their order.
    std::memmove(children_ + i, children_ + i + 1, sizeof(CwView*) * static_cast<size_t>(childCount_ - i - 1));
    --childCount_;
    return true;
  }
  return false;
}
