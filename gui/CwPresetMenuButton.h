// The preset toolbar's preset menu: factory presets, the user's presets of this product, and
// the commands save as, save, use as default, import, export and reset. A choice of preset is
// broadcast as CwNotifyPresetChanged for the preset frame to load; Shift-choosing a user
// preset deletes it. The button shows its second frame while the menu is open.
//
// User-interface thread only; the menu blocks that thread while it is shown.
#pragma once

#include "gui/CwButton.h"

struct VnFactoryPreset;

class CwPresetMenuButton : public CwButton {
 public:
  CwPresetMenuButton(const CwRect* rect, const CwButtonDesc* desc, const VnFactoryPreset* factoryTable,
                     int factoryCount, int paramCount);

  // Shows the menu and carries out the choice. Always 1.
  int OnMouseDown(int pt[2]) override;

 private:
  const VnFactoryPreset* factoryTable_;
  int factoryCount_;
  int paramCount_;
};
