// A row of tabs drawn from one bitmap strip that holds a full image of the row per selected
// tab, stacked vertically. A click on a tab selects it and tells the parents which tab was
// clicked; with the fine modifier (Shift or the right button) the parents are told without a
// change of the selection.
//
// User-interface thread only.
#pragma once

#include "gui/CwBitmap.h"
#include "gui/CwViewContainer.h"

struct CwTabDesc {
  int tabCount;
  int tabWidth;   // tab i spans x from i * width to (i + 1) * width
  int tabHeight;  // and y from 0 to this height
  const char* image;
  int initialTab;
};

class CwTabContainer : public CwViewContainer {
 public:
  // Loads the strip; the initial tab is selected.
  CwTabContainer(const CwRect* rect, const CwTabDesc* desc);

  // The selected tab's image of the strip over the local rect (per-pixel alpha); no
  // background, no children.
  void Draw(CwDrawContext* ctx) override;
  // On a tab: selects it unless the fine modifier is held, and sends CwNotifyTabClick up
  // (arg = the tab, reserved[0] = the address of the press point). Always 1.
  int OnMouseDown(int pt[2]) override;

  // The tab under a local point, or -1.
  int TabAt(const int pt[2]) const;
  int GetSelectedTab() const { return selectedTab_; }
  int GetTabCount() const { return tabCount_; }
  const CwBitmap& GetStrip() const { return strip_; }

 protected:
  int selectedTab_ = 0;
  int tabCount_ = 0;
  CwRect firstTab_{0, 0, 0, 0};
  CwBitmap strip_;
};
