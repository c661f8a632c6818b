/*
 * Maps clicks on a row of equal-width tabs to a tab index, keeps the selected tab, and draws that
 * tab's band of a vertically stacked bitmap strip. OnMouseDown finds the tab with TabAt, may
 * change the selection, and then sends a CwNotifyTabClick notification up the parent chain.
 */
#include "gui/CwTabContainer.h"

#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"

CwTabContainer::CwTabContainer(const CwRect* rect, const CwTabDesc* desc) : CwViewContainer(rect) {
  if (!desc) return;
  selectedTab_ = desc->initialTab;
  tabCount_ = desc->tabCount;
  // Only the first tab's size is kept. TabAt derives tab i by shifting this rect i widths to the
  // right.
  firstTab_ = {0, 0, desc->tabWidth, desc->tabHeight};
  if (desc->image) strip_.Load(desc->image);
}

int CwTabContainer::TabAt(const int pt[2]) const {
  int width = firstTab_.right - firstTab_.left;
  for (int i = 0; i < tabCount_; ++i) {
    int left = i * width;
    // With a width of 40 and three tabs, x 85 falls in tab 2 (80 to 119). x 120 lies past the last
    // tab, so the result is -1.
    if (pt[0] >= left && pt[0] < left + width && pt[1] >= firstTab_.top && pt[1] < firstTab_.bottom) return i;
  }
  return -1;
}

int CwTabContainer::OnMouseDown(int pt[2]) {
  int tab = TabAt(pt);
  if (tab < 0) return 1;
  CwFrame* frame = FindFrame();
  // With the fine modifier the selection stays as it is, but the notification below is still sent.
  if (!(frame && frame->IsFineAdjust(1)) && tab != selectedTab_) {
    selectedTab_ = tab;
    Invalidate();
  }
  if (parent_) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyTabClick;
    event.arg = tab;
    event.sender = static_cast<CwView*>(this);
    // This is the address of the caller's point array, so it is only meaningful while SendUp runs.
    event.reserved[0] = reinterpret_cast<intptr_t>(pt);
    parent_->SendUp(&event);
  }
  return 1;
}

void CwTabContainer::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  CwRect local;
  GetLocalRect(&local);
  // Tab n's band starts n local heights down the strip. In a 20-high view, tab 2 is read from y
  // 40.
  CwPoint src{0, selectedTab_ * local.bottom};
  ctx->DrawBitmap(&strip_, &local, &src, 100);
}
