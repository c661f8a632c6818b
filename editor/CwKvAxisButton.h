// The small label strip beside a dynamics section's gain-reduction meter: it shows the meter's
// range (value 0 = 36 dB, 1 = 24 dB, 2 = 12 dB, 3 = 6 dB, one frame each) and, on a right click
// or a click with the fine modifier, offers the ranges "6 dB", "12 dB", "24 dB", "36 dB". The
// frame binds it with message 100 and the pseudo parameter -4, -3 or -2 (Gate, Comp1, Comp2:
// index + 4 is the section), re-scales the meter on the message, and the choice is kept in the
// registry. A plain click changes nothing. User-interface thread only.
#pragma once

#include "gui/CwButton.h"

class CwKvAxisButton : public CwButton {
 public:
  CwKvAxisButton(const CwRect* rect, const CwButtonDesc* desc);

  // The range menu (see the class comment). Always 1.
  int OnMouseDown(int pt[2]) override;
};
