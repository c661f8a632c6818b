// A view that owns child views: it draws them with clipping, hit-tests them, and carries
// opening, closing, dirty marks and notifications through the tree; descendants send their
// notifications up through it. User-interface thread only.
#pragma once

#include "gui/CwCtlView.h"

class CwViewContainer : public CwCtlView {
 public:
  explicit CwViewContainer(const CwRect* rect);
  // Deletes every child (in array order) through its virtual destructor, then the array.
  ~CwViewContainer() override;

  // Background (when the container needs a redraw), then each visible child that needs a
  // redraw or holds dirty children, with the viewport at its absolute corner and the clip
  // at its absolute rect within this container's.
  void Draw(CwDrawContext* ctx) override;
  void Traverse(CwViewPredicate predicate, CwFocusSearch* search) override;
  // The flag for the container and every descendant.
  void SetDirty(int flag) override;
  void Open() override;
  void Close() override;
  void Broadcast(const CwEvent* event) override;

  // Operations added, in slot order.

  // A notification sent up by a descendant (SendUp). Base: nothing.
  virtual void OnChildNotify(const CwEvent* event);
  // 1 climbs to the root.
  virtual void SetChildDirty(int flag);

  // Appends child (taking it from its old parent); the container owns it from then on.
  void AddChild(CwView* child);
  // Takes child out of the array, keeping the order of the others; the container no longer
  // owns it. The frame forgets its keyboard focus or mouse capture inside that subtree (a
  // drag in progress there ends). A view that is not a child changes nothing.
  void RemoveChild(CwView* child);
  // pt relative to this container; the deepest visible view under it, with pt made local to
  // that view. Later children lie above earlier ones; an invisible child hides its subtree.
  CwView* HitTest(int pt[2]);
  // Called on a view's parent: OnChildNotify of this container and of every ancestor.
  void SendUp(const CwEvent* event);

  int GetChildCount() const { return childCount_; }
  CwView* GetChild(int i) const { return i >= 0 && i < childCount_ ? children_[i] : nullptr; }
  int HasDirtyChildren() const { return hasDirtyChildren_; }

 private:
  friend class CwView;
  // Array bookkeeping only.
  void Append(CwView* child);
  bool Detach(CwView* child);

  int childCount_ = 0;
  int capacity_ = 0;
  CwView** children_ = nullptr;
  int hasDirtyChildren_ = 0;
};
