// A slider: a thumb image moved along the view by a relative drag (the thumb never jumps to
// the click point; the whole view height or width is the full range). It holds a normalised
// value 0..1, slows down with the fine modifier, resets to the default on the reset modifier
// or a double click, and reports each drag to the host as an edit gesture. A disabled slider
// shows a faded copy of its thumb where it last stood, and still takes (and ends) a drag
// without changing its value.
//
// User-interface thread only.
#pragma once

#include "gui/CwBitmap.h"
#include "gui/CwCtlView.h"

// Flags of CwSliderDesc.
enum CwSliderFlags {
  kCwSliderHorizontal = 0x2,   // else vertical
  kCwSliderInverted = 0x8,     // value 1 at the bottom (left)
  kCwSliderNotifyPress = 0x200,  // send CwNotifySliderPress and CwNotifySliderRelease up
};

struct CwSliderDesc {
  int flags;           // CwSliderFlags
  const char* image;   // the thumb
  float fineFactor;    // speed with the fine modifier
};

// The product's slider: vertical, not inverted, no notifications, a tenth of the speed with
// the fine modifier.
extern const CwSliderDesc gCwSliderDesc;

class CwSlider : public CwCtlView {
 public:
  // Copies the descriptor (null: an empty one), loads the thumb image into both of its own
  // holders (the plain and the dimmed thumb) and marks the slider touch-capable.
  CwSlider(const CwRect* rect, const CwSliderDesc* desc);
  ~CwSlider() override;

  // The thumb at the value's position; disabled, the faded thumb where it last stood.
  void Draw(CwDrawContext* ctx) override;
  // Nothing: the container draws what lies behind the slider.
  void DrawBackground(CwDrawContext* ctx) override;
  // Press notification, reset click, and in every case the start of a drag. Always 1.
  int OnMouseDown(int pt[2]) override;
  // While enabled and dragging the value follows the pointer; otherwise the arrow cursor.
  int OnMouseMove(int pt[2]) override;
  // Release notification and the end of the drag. Always 1.
  int OnMouseUp(int pt[2]) override;
  // Stores the flag without a redraw.
  void SetEnabled(int enabled) override;

  // The thumb's top-left corner in local coordinates for value (clamped to 0..1): vertical
  // sliders put value 1 at the top, horizontal ones at the right.
  void ValueToPos(float value, int out[2]) const;

  int GetFlags() const { return flags_; }
  const CwBitmap& GetThumb() const { return thumb_; }

 private:
  void TakeReference(const int pt[2], int fine);
  int IsFine() const;
  void SendNotify(int code);

  int flags_ = 0;
  const char* image_ = nullptr;
  float fineFactor_ = 1.0f;
  CwBitmap thumb_;
  CwBitmap dimmedThumb_;
  float lastDrawnValue_ = 0.0f;
  int dimmedMade_ = 0;
  float dragStartValue_ = 0.0f;
  int dragStartX_ = 0;
  int dragStartY_ = 0;
  int fineState_ = 0;
};
