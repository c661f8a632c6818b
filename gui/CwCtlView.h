// A view bound to one plug-in parameter and to a message for its parents: it holds a value
// (normalised 0..1 or in the parameter's units), pushes it to the plug-in when the user
// changes it, re-reads it when the parameter changes elsewhere, and resets it to the
// parameter's default. User-interface thread only.
#pragma once

#include "gui/CwView.h"

class CwViewContainer;

class CwCtlView : public CwView {
 public:
  // Unbound (parameter index -1), enabled, not touch-capable, not linked.
  CwCtlView(const CwRect* rect, int isContainer);

  // Refresh-all: re-reads the parameter. Param-changed: re-reads it when arg is this
  // control's index and the sender is another view (the sender already shows the value).
  void OnNotify(const CwEvent* event) override;
  // Only a touch-capable control answers, with its (inherited) parameter index.
  int GetEditParams(int* indices, int* inoutCount) override;
  // The own index when bound; otherwise, with inherit, the parent's.
  int GetParamIndex(int inherit) override;

  // Operations added, in slot order.

  // msgId (0 = none) and msgArg: the notification sent up when the value changes;
  // normalized: the value is exchanged through GetNormalized/SetNormalized, else in units.
  virtual void Bind(int msgId, int msgArg, int paramIndex, int normalized);
  // 0 while disabled; a linked control answers its owner's value.
  virtual float GetValue();
  // 0 when the value is unchanged (nothing happens); otherwise stores it, runs ValueChanged
  // when notify is set, invalidates and answers 1. A linked control sets its owner's.
  virtual int SetValue(float value, int notify);
  // Pushes the value to the plug-in, then AnnounceValueChange.
  virtual void ValueChanged();
  // Reads the parameter and stores it without notification (an invalidation when it changed).
  virtual void RefreshFromParam();
  // Unbound: asks the parent. Bound: sets the parameter to its default and applies it.
  virtual void ResetToDefault();
  virtual void SetParamIndex(int index);
  virtual void SetEnabled(int enabled);

  // Broadcasts the change (when bound), then sends the control's message up the parent chain
  // (when it has one); the plug-in is not told.
  void AnnounceValueChange();

  int IsEnabled() const { return enabled_; }
  // A drag on a touch-capable control is reported to the host as an edit gesture.
  void SetTouchCapable(int flag) { touchCapable_ = flag; }
  int IsTouchCapable() const { return touchCapable_; }
  int IsLinked() const { return linked_; }
  // A linked control keeps no value of its own and reads and writes owner's (not owned).
  void SetLinked(int linked, CwViewContainer* owner);
  int GetMessageId() const { return msgId_; }
  int GetMessageArg() const { return msgArg_; }
  int IsNormalized() const { return normalized_; }

 protected:
  int msgId_ = 0;
  int msgArg_ = 0;
  float value_ = 0.0f;
  int paramIndex_ = -1;
  int normalized_ = 0;
  int enabled_ = 1;
  int touchCapable_ = 0;
  int linked_ = 0;
  CwViewContainer* linkedOwner_ = nullptr;
};
