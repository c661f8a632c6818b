// The root view of every editor. A shell creates it, attaches it to a window it made itself,
// hands it the shell's parameter and host interfaces (Open), and from then on turns its
// window messages, idle calls and host notifications into CwEvent records for Dispatch. The
// frame routes them: mouse events to the view under the pointer (or the view holding the
// mouse capture), keys to the keyboard-focus view, notifications through the whole tree, and
// paint requests to a double-buffered repaint of the window. It owns the drawing context all
// views draw with, keeps the keyboard focus and the mouse capture, and answers the modifier
// conventions of the host kind (gHostKind).
//
// User-interface thread only; nothing is locked.
#pragma once

#include <memory>

#include "gui/CwEvent.h"
#include "gui/CwViewContainer.h"
#include "platform/win32/win32_types.h"

class CwParamIFace;
class CwGuiHostIFace;
class VnPresetMgr;
struct CwDrawContext;

// Bits of CwGetModifierKeys.
enum CwModifierBits {
  kCwModShift = 1,
  kCwModCtrl = 2,
  kCwModAlt = 4,
};

// Shift, Ctrl and Alt as held now (the high bit of GetAsyncKeyState).
int CwGetModifierKeys();
// The modifier that asks a control to reset to its default: Ctrl, or Alt under Pro Tools.
int CwIsResetModifier();

class CwFrame : public CwViewContainer {
 public:
  // Not opened (every event ignored), no capture, no focus, window mode; the interfaces,
  // preset manager, window and paint DC null. A null rect gives an empty frame at 0, 0.
  explicit CwFrame(const CwRect* rect = nullptr);
  // Ends a drag still in progress, releases the drawing context, closes the tree (Close),
  // then the container deletes every view. Running in the base destructor, that Close reaches
  // the views' OnClose but only the base OnCloseFrame and OnClose of the frame itself: a
  // derived frame that must react to closing does so in its own destructor.
  ~CwFrame() override;

  // Stores the window (may be null) and both interfaces (no interface is called before),
  // runs OnOpenFrame, opens the tree, and from then on takes events. A frame kept across
  // windows is opened again on each.
  void Open(HWND window, CwParamIFace* params, CwGuiHostIFace* host);
  // The tree's Close, then OnCloseFrame.
  void Close() override;
  // Routes one record; see the class comment. 0 for every record before Open.
  // Mouse events answer the target's answer (0 without a target); a key answers 0 when a
  // focus view took it, else the frame's own OnKeyDown; paint answers 1; the rest 0.
  int Dispatch(const CwEvent* event);
  // pt in window client coordinates. While a view holds the capture it is the target and pt
  // becomes relative to its rect at the start of the capture (so it may be negative).
  CwView* HitTest(int pt[2]);
  // BeginPaint; the tree is drawn into a memory bitmap of the client size (only the views
  // that meet the update region) and the frame's rect copied to the window, where the system
  // clips it to the update region.
  void Paint();
  // Invalidates that rect of the window without erasing; nothing without a window.
  void InvalidateWindowRect(const CwRect* absolute);
  // Whether the view's absolute rect meets the region of the paint in progress (0 outside a
  // paint).
  int IsRectVisible(CwView* view);
  int GetInvalidateMode() const { return invalidateMode_; }
  // Where the window lies on the screen; all zero without a window.
  void GetWindowScreenRect(CwRect* out) const;

  // Mouse capture, through the host interface (or SetCapture on the window without one).
  void CaptureMouse(CwView* view);
  void ReleaseMouse();
  int IsCapturing(CwView* view) const;
  CwView* GetCaptureView() const { return captureActive_ ? captureView_ : nullptr; }

  // Keyboard focus (null clears it). The host captures the keyboard when a view takes the
  // focus while none had it, and releases it when the focus is cleared.
  void SetKeyFocus(CwView* view, int selectAll);
  // To the next (or previous) focusable view around from, with wrap-around; back to the
  // same view clears the focus.
  void MoveKeyFocus(CwView* from, int backward);
  // The first focusable view of the tree, with select-all; nothing when there is none.
  void FocusFirst();
  CwView* GetKeyFocus() const { return focus_; }

  CwParamIFace* GetParamIFace() const { return params_; }
  CwGuiHostIFace* GetGuiHostIFace() const { return host_; }
  HWND GetWindow() const { return window_; }
  bool IsOpened() const { return opened_; }
  // The parameter interface's sample rate; 0 before Open.
  float GetSampleRate() const;
  // Broadcasts {CwEventNotify, CwNotifyParamChanged, arg index, sender} through the tree.
  void BroadcastParamChanged(int index, CwView* sender);

  // Fine adjustment: Shift (Ctrl under Pro Tools unless shiftOnly), or the right mouse button.
  int IsFineAdjust(int shiftOnly) const;
  // The last mouse event dispatched was a double click.
  int IsDoubleClick() const;
  // A press that asks a control for its default: the reset modifier, or a double click.
  int IsResetClick() const;

  // Operations added, in slot order.

  // Before the target of a mouse-down (null: none) receives it: a press anywhere but on the
  // focus view clears the keyboard focus.
  virtual void OnMouseDownView(CwView* target);
  // Run by Open before the views open, and by Close after they closed. Base: nothing.
  virtual void OnOpenFrame();
  virtual void OnCloseFrame();

  // Draws as a container when the frame needs a redraw or has dirty children, then clears
  // every dirty flag of the tree.
  void Draw(CwDrawContext* ctx) override;
  // Reached only while no view has the focus: Tab focuses the first focusable view (not under
  // Pro Tools). Every key is taken (1).
  int OnKeyDown(int key) override;
  // Focus-out from the shell (null sender) clears the keyboard focus.
  void OnNotify(const CwEvent* event) override;

  // The instance's preset manager, not owned: null until the preset frame opens.
  VnPresetMgr* presetMgr = nullptr;

 private:
  friend class CwView;
  friend class CwViewContainer;
  using CwViewContainer::Open;

  // The view (being deleted, or taken out of the tree with its subtree) is no longer the
  // focus or capture view. Its drag is ended: the host's gesture closes over the parameters
  // it opened on.
  void ForgetView(CwView* view, bool alive);

  // The host's edit gesture opened by the drag in progress. A drag ends on the parameters it
  // began on, even when the control was bound to others meanwhile (a host switching the band
  // being dragged), so the host is never left with a parameter touched.
  static constexpr int kMaxDragParams = 32;
  void OpenDragGesture(const int* indices, int count);
  void CloseDragGesture();

  std::unique_ptr<CwDrawContext> ctx_;
  CwParamIFace* params_ = nullptr;
  CwGuiHostIFace* host_ = nullptr;
  CwView* focus_ = nullptr;
  int captureActive_ = 0;
  CwView* captureView_ = nullptr;
  CwRect captureRect_{0, 0, 0, 0};
  int dragParams_[kMaxDragParams] = {};
  int dragParamCount_ = 0;  // 0: no gesture open
  int lastMouseFlags_ = 0;
  int invalidateMode_ = 1;  // 1 window mode (always, in this system), 0 dirty-flag mode
  bool opened_ = false;
  HWND window_ = nullptr;
  HDC paintDc_ = nullptr;  // of the paint in progress; null outside a paint
};
