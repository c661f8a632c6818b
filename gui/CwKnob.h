// A film-strip knob: one image holds every rotation frame stacked vertically, and vertical
// mouse movement turns it (up increases). It holds a normalised value 0..1, slows down with
// the fine modifier, resets to the default on the reset modifier or a double click, and
// reports each drag to the host as an edit gesture on its parameter. Every knob draws from
// the one shared knob strip, loaded by the first knob and freed with the last.
//
// User-interface thread only.
#pragma once

#include "gui/CwCtlView.h"

struct CwKnobDesc {
  int tag;              // not read by the knob
  const char* image;    // the film strip
  int dragDistance;     // pixels of vertical movement for the whole range
  float fineFactor;     // speed with the fine modifier
  int frameCount;
  int frameHeight;      // pixels
};

// The product's dial: 131 frames of 36 pixels, 100 pixels for the whole range, a twentieth of
// the speed with the fine modifier.
extern const CwKnobDesc gCwKnobDesc;

class CwKnob : public CwCtlView {
 public:
  // Copies the descriptor (null: an empty one), loads the shared knob strip with its image
  // (a strip already held stays) and marks the knob touch-capable.
  CwKnob(const CwRect* rect, const CwKnobDesc* desc);
  // The last knob frees the shared strip.
  ~CwKnob() override;

  // Frame trunc(value x (frame count - 1)) of the strip over the local rect; nothing while
  // disabled.
  void Draw(CwDrawContext* ctx) override;
  // Reset click, or the start of a drag (gesture opened, mouse captured). Always 1.
  int OnMouseDown(int pt[2]) override;
  // The sizing cursor, and while dragging the value follows the pointer. Always 1.
  int OnMouseMove(int pt[2]) override;
  // Ends the drag (gesture closed, mouse released). Always 1.
  int OnMouseUp(int pt[2]) override;

  // The strip frame drawn for the current value.
  int GetFrameIndex();
  const CwKnobDesc& GetDesc() const { return desc_; }
  // Knobs alive now (they share the strip).
  static int LiveCount();

 private:
  // The drag reference: where and at which value the drag (or the current fine state) began.
  void TakeReference(int y, int fine);
  int IsFine() const;

  CwKnobDesc desc_;
  float dragStartValue_ = 0.0f;
  int dragStartY_ = 0;
  int fineState_ = 0;
  int frameCount_ = 0;
};
