// The display-only value text of a popup control: a static text that hands every press to
// its parent (moved into the parent's coordinates), so a click on the text acts as a click
// on the popup control.
//
// User-interface thread only.
#pragma once

#include "gui/CwStaticText.h"

class CwEnumText : public CwStaticText {
 public:
  using CwStaticText::CwStaticText;

  // The parent's OnMouseDown with the point in its coordinates, and its answer (0 without a
  // parent).
  int OnMouseDown(int pt[2]) override;
};
