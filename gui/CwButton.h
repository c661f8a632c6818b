// A multi-state button drawn from a bitmap strip (one frame per state, stacked vertically,
// optionally each followed by its pressed frame). A click steps the value to the next state,
// or to the previous one with the fine modifier or the right button, wrapping around; a
// press-tracking button clicks on a release inside it. A momentary button keeps its value;
// a one-state button sends its message on every click.
//
// User-interface thread only.
#pragma once

#include "gui/CwBitmap.h"
#include "gui/CwCtlView.h"

// Flags of CwButtonDesc.
enum CwButtonFlags {
  kCwButtonStepNotify = 0x1,    // a click sends CwNotifyButtonStep up
  kCwButtonPressFrames = 0x2,   // pressed frame after each state frame; click on release inside
  kCwButtonNoReset = 0x40,      // the reset-modifier click does nothing
  kCwButtonMomentary = 0x80,    // a click does not change the value
};

struct CwButtonDesc {
  int flags;          // CwButtonFlags
  int stateCount;
  const char* image;  // the strip; null: the button draws only its background
  int frameWidth;     // pixels
  int frameHeight;
  int invert;         // 1: the first two states are shown swapped
};

class CwButton : public CwCtlView {
 public:
  // Copies the descriptor (null: an empty one) and loads the strip when it names one.
  CwButton(const CwRect* rect, const CwButtonDesc* desc);
  ~CwButton() override;

  // Background, then the current state's frame.
  void Draw(CwDrawContext* ctx) override;
  // Reset click, the start of press tracking, or a click at once. Always 1.
  int OnMouseDown(int pt[2]) override;
  // Arrow cursor; while pressed, follows whether the pointer is inside. 1 while pressed.
  int OnMouseMove(int pt[2]) override;
  // While pressed: a release inside clicks; the drag ends. 1 while pressed, else 0.
  int OnMouseUp(int pt[2]) override;

  // Operations added, in slot order.

  // Steps the value (unless momentary), sends the message of a one-state button and the
  // step notification when flagged.
  virtual void Click();
  // Copies the frame of state (and the pressed frame while the pointer is held inside) with
  // per-pixel alpha to {0, 0, frame width, frame height}; a disabled button's frame is dimmed,
  // so the panel beneath shows through it.
  virtual void DrawState(CwDrawContext* ctx, int state);

  // The state drawn for the current value: the value truncated and clamped to the states;
  // inverted, 1 for value 0 and 0 for any other.
  int GetState();
  const CwButtonDesc& GetDesc() const { return desc_; }
  int IsPressed() const { return pressed_; }
  int IsInside() const { return inside_; }

 protected:
  CwButtonDesc desc_;
  CwBitmap strip_;
  int pressed_ = 0;  // a press-tracking button is held down
  int inside_ = 0;   // ...with the pointer inside: the pressed frame shows

 private:
  // Whether a click steps backward: the fine modifier, or a press made with the right button
  // (which is already up when a press-tracking button clicks on its release).
  int StepsBackward() const;

  int rightPress_ = 0;
};
