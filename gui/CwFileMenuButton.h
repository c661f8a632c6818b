// The preset toolbar's tools menu: the About box, the user manual, the updates page and the
// maker's website. A choice is sent up as {CwNotifyToolbar, the button's message argument,
// aux = the CwToolsCommand}; the preset frame runs it. The button shows its second frame while
// the menu is open.
//
// User-interface thread only; the menu blocks that thread while it is shown.
#pragma once

#include "gui/CwButton.h"

class CwFileMenuButton : public CwButton {
 public:
  CwFileMenuButton(const CwRect* rect, const CwButtonDesc* desc);

  // Shows the menu and sends the command chosen (nothing for a dismissed menu). Always 1.
  int OnMouseDown(int pt[2]) override;
};
