// The base of every element of the editor: a rectangle relative to its parent, drawing and
// input hooks, invalidation, and the support for keyboard focus and mouse drags. Views never
// create windows; they draw through the root frame's drawing context and reach the plug-in
// only through the root frame (CwFrame). Points handed to the mouse hooks are local to the
// view.
//
// User-interface thread only; nothing is locked.
#pragma once

#include "gui/CwFill.h"
#include "gui/CwRect.h"

class CwBitmap;
class CwFrame;
class CwView;
class CwViewContainer;
struct CwDrawContext;
struct CwEvent;
struct CwOffscreen;

// Background modes of CwView::SetBackground.
enum CwBackgroundMode {
  kCwBackgroundNone = 0,
  kCwBackgroundFill = 1,    // the fill spec's colour
  kCwBackgroundBitmap = 2,  // the background bitmap, copied opaquely from its top-left corner
};

// One focus search (CwView::RunFocusSearch): the matches met around the start view in the
// order of CwView::Traverse.
struct CwFocusSearch {
  CwView* start = nullptr;
  CwView* first = nullptr;
  CwView* last = nullptr;
  CwView* previous = nullptr;  // the last match before the start
  CwView* next = nullptr;      // the first match after the start
  int startPassed = 0;
};

typedef int (*CwViewPredicate)(CwView*);

// The predicate of the keyboard focus: the view's CwView::IsFocusable.
int CwIsFocusablePred(CwView* view);

class CwView {
 public:
  // Copies the rect (null gives an empty rect at 0, 0); visible, everything else 0 or null.
  CwView(const CwRect* rect, int isContainer);
  CwView(const CwView&) = delete;
  CwView& operator=(const CwView&) = delete;

  // Virtual operations, in slot order.

  // Leaves the tree: a frame that still holds this view as its keyboard focus or mouse
  // capture forgets it, and the parent drops it from its child array.
  virtual ~CwView();
  // Called with the viewport origin at the view's absolute top-left corner and the clip set
  // to the visible part of its rect, so a view draws in local coordinates.
  virtual void Draw(CwDrawContext* ctx);
  virtual int OnMouseDown(int pt[2]);
  virtual int OnMouseUp(int pt[2]);
  // Base: the shared arrow cursor, and 1.
  virtual int OnMouseMove(int pt[2]);
  // key: a character below 256 or a CwKeyCode.
  virtual int OnKeyDown(int key);
  virtual int OnKeyUp(int key);
  // By the background mode: nothing, the fill colour over the local rect, or the background
  // bitmap copied opaquely into the local rect from its top-left corner.
  virtual void DrawBackground(CwDrawContext* ctx);
  // Copies that part of the root frame's background bitmap opaquely into dest.
  virtual void DrawFrameBackground(CwDrawContext* ctx, const CwRect* dest, const CwPoint* src);
  // Window mode: the view's absolute rect is invalidated in the frame's window (no erase).
  // Dirty-flag mode: SetDirty (1). Without a root frame nothing happens.
  virtual void Invalidate();
  // Once when the editor opens, after the frame holds its interfaces.
  virtual void OnOpen();
  virtual void OnClose();
  virtual void OnNotify(const CwEvent* event);
  // The view became the keyboard-focus view.
  virtual void OnFocusGained(int selectAll);
  virtual void OnFocusLost();
  // Visible and focusable.
  virtual int IsFocusable();
  // One step of a focus search; containers visit their children first, then themselves.
  virtual void Traverse(CwViewPredicate predicate, CwFocusSearch* search);
  // The parameter indices that a drag on this view changes; 1 when it lists any.
  virtual int GetEditParams(int* indices, int* inoutCount);
  virtual void SetDirty(int flag);
  virtual int GetParamIndex(int inherit);
  // Tree walks: a container runs its own hook first on the way down (Open, Broadcast) and
  // last on the way up (Close).
  virtual void Open();
  virtual void Close();
  virtual void Broadcast(const CwEvent* event);

  // Geometry and tree.
  void GetRect(CwRect* out) const;  // relative to the parent
  void GetLocalRect(CwRect* out) const;
  // Window client coordinates: moved by the origins of this view and every ancestor.
  void GetAbsRect(CwRect* out) const;
  // The absolute rect moved by the top-left corner of the frame's window on the screen.
  void GetScreenRect(CwRect* out) const;
  void SetRect(const CwRect* rect, int invalidate);
  // Leaves the old parent's child array and joins the end of the new one's (null: none).
  void SetParent(CwViewContainer* parent);
  // mode: a CwBackgroundMode; fill: colour (bytes red, green, blue) and style, for mode 1;
  // bitmap (not owned) for mode 2.
  void SetBackground(int mode, const int fill[2], CwBitmap* bitmap);
  int IsVisible() const { return visible_; }
  CwViewContainer* GetParent() const { return parent_; }
  int IsContainer() const { return isContainer_; }
  int IsDirty() const { return dirty_; }
  // The root of the tree when it is a frame, else null.
  CwFrame* FindFrame() const;
  CwFrame* GetFrame() const { return FindFrame(); }
  // Whether the view must draw in the repaint in progress; 0 without a frame.
  int NeedsRedraw();

  // Off-screen buffers (the product editor's plots). CreateOffscreen releases whatever the
  // record held, then makes a buffer compatible with like's DC whose bitmap is rect.right
  // wide and rect.bottom high, so the rect's own coordinates address it; the record always
  // gets a context, which draws nothing when the buffer could not be made.
  void CreateOffscreen(const CwDrawContext* like, const CwRect* rect, CwOffscreen* record);
  // The snapshot becomes a copy of the record's rect (replacing an earlier snapshot).
  void SnapshotOffscreen(CwOffscreen* record);
  // Releases everything the record holds (context with what is selected into it, bitmap,
  // DC, snapshot); the owner also calls it from its destructor.
  void DeleteOffscreen(CwOffscreen* record);

  // Focus and drags, through the root frame.
  void TakeKeyFocus();
  void MoveKeyFocus(int backward);
  // Opens the host's edit gesture over GetEditParams (when it lists any) and captures the
  // mouse for this view; EndDrag closes both in the same order.
  void BeginDrag();
  void EndDrag();
  int HasCapture() const;
  void RunFocusSearch(CwViewPredicate predicate, CwFocusSearch* search);
  // With wrap-around: the first match after this view, else the first of all; the last match
  // before it, else the last of all. Null when nothing matches.
  CwView* FindNextFocus(CwViewPredicate predicate);
  CwView* FindPrevFocus(CwViewPredicate predicate);

 protected:
  int backgroundMode_ = kCwBackgroundNone;
  CwBitmap* backgroundBitmap_ = nullptr;  // not owned
  CwFillSpec fill_{0, 0};
  int dirty_ = 0;
  int focusable_ = 0;  // views that accept the keyboard focus set it
  int isContainer_ = 0;
  int isFrame_ = 0;  // set only by CwFrame
  int visible_ = 1;
  CwRect rect_{0, 0, 0, 0};
  CwViewContainer* parent_ = nullptr;

 private:
  friend class CwViewContainer;
};
