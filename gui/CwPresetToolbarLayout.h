// Where the preset toolbar's nine buttons and the preset name sit, and how each button is
// drawn. The product line's editors share one stored layout; some products move the right-hand
// buttons further right or use a lower, flatter toolbar. The layout switch picks the variant
// from the product's name and four-character id.
#pragma once

#include "gui/CwButton.h"
#include "gui/CwLayoutEntry.h"

// The toolbar's buttons, by index; a button sends {CwNotifyToolbar, its index} up.
enum CwToolbarButton {
  kCwToolbarBypass = 0,
  kCwToolbarUndo = 1,
  kCwToolbarCopy = 2,
  kCwToolbarCacheA = 3,
  kCwToolbarCacheB = 4,
  kCwToolbarPrevious = 5,
  kCwToolbarNext = 6,
  kCwToolbarPresetMenu = 7,
  kCwToolbarTools = 8,
  kCwToolbarButtonCount = 9,
};

// The command a tools-menu choice carries in the aux field of its toolbar notification.
enum CwToolsCommand {
  kCwToolsAboutBox = 0,
  kCwToolsUserManual = 1,
  kCwToolsWebsite = 3,
  kCwToolsUpdatesPage = 5,
};

struct CwPresetToolbarLayout {
  CwLayoutEntry rows[kCwToolbarButtonCount];       // id, name and rect of each button
  CwButtonDesc buttons[kCwToolbarButtonCount];     // strip and behaviour of each button
  CwRect nameRect;                                 // the preset name text
};

// The stored layout, as patched by the layout switch for this product (the first rule that
// holds wins): "Kelvarine 5", "Orbelline 5", "Quintara 5" and "Glimmerwold" move the right-hand
// buttons 45 pixels right; the ids 'VGLC', 'VGLG', 'VGLH' and 'VGLN' move them 95 pixels
// right; "Ambrevox" has its own flat toolbar. productName may be null.
void CwMakePresetToolbarLayout(const char* productName, int uniqueId, CwPresetToolbarLayout* out);
