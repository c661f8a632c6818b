/*
 * Drives CwTabContainer through a frame whose RecordingContainer parent records every tab-click
 * notification, and checks selection, hit areas and the drawn strip frame. Open builds the frame,
 * parent and tab view and sets the parent's hook; each test then presses or clicks through
 * EditorTestHost and reads tabs_, clicks_ and the screen. The drawn tab is read back from a marker
 * pixel that the skin catalog places in each strip frame, decoded into an image id and a frame
 * index.
 */
#include "gui/CwTabContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/util/VnGlobals.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

constexpr CwRect kFrameRect{0, 0, 400, 260};
constexpr CwRect kEqTabsRect{20, 30, 132, 55};       // the product's EQ tab row, 112 x 25
constexpr CwRect kDynTabsRect{40, 40, 372, 248};     // the dynamics tab row, 332 x 208
// The fields give the tab count, each tab's width and height, the strip image and the initial tab;
// the other tests bear this out for kDynTabs.
const CwTabDesc kEqTabs = {4, 27, 25, "Vornhelm_KV_EQTabs.png", 0};
// Three 111-wide tabs need 333 columns but the view is 332 wide, and the 208-high view leaves rows
// 205 to 207 below the 205-high tabs.
const CwTabDesc kDynTabs = {3, 111, 205, "Vornhelm_KV_DynTabs.png", 1};

// One recorded tab-click notification, with the tab index taken from the event's arg.
struct Click {
  intptr_t tab;
  int x, y;  // the press point the notification pointed to
  bool fromTabs;
};

class CwTabContainerTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // Points image loading at the product's image folder so the skin images named in the
    // descriptors load.
    SetGuiFolder(KV_IMAGE_DIR);
  }

  // The hook keeps only CwNotifyTabClick, reads reserved[0] as a pointer to an x, y pair, and sets
  // fromTabs when the sender is this tab container.
  std::unique_ptr<EditorTestHost> Open(const CwRect& rect, const CwTabDesc& desc, int hostKind = kHostVst) {
    auto* frame = new CwFrame(&kFrameRect);
    auto* parent = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent);
    tabs_ = new CwTabContainer(&rect, &desc);
    parent->AddChild(tabs_);
    parent->onNotify = [this](const CwEvent* e) {
      if (e->code != CwNotifyTabClick) return;
      const int* pt = reinterpret_cast<const int*>(e->reserved[0]);
      // tabs_ is converted through CwView* so the address compared is that of its CwView base, the
      // form the sender is checked in.
      clicks_.push_back({e->arg, pt[0], pt[1], e->sender == static_cast<void*>(static_cast<CwView*>(tabs_))});
    };
    EditorTestHost::Options options;
    options.hostKind = hostKind;
    return std::make_unique<EditorTestHost>(frame, options);
  }

  // The frame of the EQ tab strip the screen shows (its marker), or -1.
  int ShownEqTab(EditorTestHost& host) {
    // Reads the marker at the image's marker offset inside the tab row; a pixel that doesn't
    // decode, or decodes to another image's id, gives -1.
    const KvSkinImage* image = KvFindSkinImage(kEqTabs.image);
    int id = 0, index = -1;
    if (!KvDecodeMarker(host.Pixel(kEqTabsRect.left + image->markerX, kEqTabsRect.top + image->markerY), &id, &index) ||
        id != image->id)
      return -1;
    return index;
  }

  CwTabContainer* tabs_ = nullptr;
  std::vector<Click> clicks_;
};

// A click on a tab selects it and draws its image of the strip; Shift (in every host) or the
// right button only tell the parents.
TEST_F(CwTabContainerTest, ClickSelectsUnlessShiftOrRightButton) {
  struct Case {
    const char* name;
    int hostKind;
    int modifier;
    desktop::MouseButton button;
    bool selects;
  };
  const Case cases[] = {
      {"plain", kHostVst, 0, desktop::MouseButton::Left, true},
      {"Shift", kHostVst, VK_SHIFT, desktop::MouseButton::Left, false},
      {"right button", kHostVst, 0, desktop::MouseButton::Right, false},
      {"Shift under DirectX", kHostDirectX, VK_SHIFT, desktop::MouseButton::Left, false},
      {"Shift under Pro Tools", kHostProTools, VK_SHIFT, desktop::MouseButton::Left, false},
      {"Ctrl under Pro Tools", kHostProTools, VK_CONTROL, desktop::MouseButton::Left, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks_.clear();
    auto host = Open(kEqTabsRect, kEqTabs, c.hostKind);
    ASSERT_EQ(ShownEqTab(*host), 0);
    // The modifier is held across both press and release, and let go before painting.
    if (c.modifier) host->Hold(c.modifier, true);
    // Local x 2 * 27 + 5 = 59 falls in tab 2's columns 54..80; y 10 is inside the 25-high row.
    host->Press(kEqTabsRect.left + 2 * 27 + 5, kEqTabsRect.top + 10, c.button);
    // The press is taken in every case, even when it doesn't select.
    EXPECT_EQ(host->lastResult(), 1);
    host->Release(kEqTabsRect.left + 2 * 27 + 5, kEqTabsRect.top + 10, c.button);
    if (c.modifier) host->Hold(c.modifier, false);
    // Painting first so the marker pixel shows the state after the click.
    host->Paint();
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].tab, 2);
    EXPECT_EQ(clicks_[0].x, 59);
    EXPECT_EQ(clicks_[0].y, 10);
    EXPECT_TRUE(clicks_[0].fromTabs);
    // Only Shift and the right button leave tab 0 selected; Ctrl under Pro Tools selects like a
    // plain click.
    EXPECT_EQ(tabs_->GetSelectedTab(), c.selects ? 2 : 0);
    EXPECT_EQ(ShownEqTab(*host), c.selects ? 2 : 0);
  }
}

// Tab i spans [i * width, (i + 1) * width) by [0, height); presses outside every tab are taken
// and do nothing.
TEST_F(CwTabContainerTest, TabsSpanTheirWidthAndHeight) {
  auto host = Open(kDynTabsRect, kDynTabs);
  // Set by the last descriptor field of kDynTabs.
  EXPECT_EQ(tabs_->GetSelectedTab(), 1);  // the initial tab
  struct Case {
    int x, y;
    int tab;  // -1: none
  };
  // 110 is tab 0's last column and 111 tab 1's first; 222 starts tab 2 and 331 is the view's last
  // column; y 205 and 207 are below the tabs.
  const Case cases[] = {{0, 0, 0},     {110, 204, 0}, {111, 0, 1},  {221, 100, 1},
                        {222, 5, 2},   {331, 204, 2}, {50, 205, -1}, {300, 207, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    clicks_.clear();
    host->Press(kDynTabsRect.left + c.x, kDynTabsRect.top + c.y);
    // Presses outside every tab are still taken, yet record no click.
    EXPECT_EQ(host->lastResult(), 1);
    host->Release(kDynTabsRect.left + c.x, kDynTabsRect.top + c.y);
    if (c.tab < 0) {
      EXPECT_TRUE(clicks_.empty());
    } else {
      ASSERT_EQ(clicks_.size(), 1u);
      EXPECT_EQ(clicks_[0].tab, c.tab);
      EXPECT_EQ(tabs_->GetSelectedTab(), c.tab);
    }
  }
}

// The strip holds one full image per tab, as tall as the view.
TEST_F(CwTabContainerTest, DrawsTheSelectedTabsImage) {
  auto host = Open(kDynTabsRect, kDynTabs);
  const KvSkinImage* image = KvFindSkinImage(kDynTabs.image);
  // Starts with tab 1, the one already selected, so the first click changes nothing.
  for (int tab : {1, 0, 2}) {
    // x is 50 columns into the chosen tab and y 50 rows down, well inside both.
    host->Click(kDynTabsRect.left + tab * 111 + 50, kDynTabsRect.top + 50);
    host->Paint();
    int id = 0, index = -1;
    ASSERT_TRUE(KvDecodeMarker(host->Pixel(kDynTabsRect.left + image->markerX, kDynTabsRect.top + image->markerY),
                               &id, &index));
    EXPECT_EQ(id, image->id);
    EXPECT_EQ(index, tab);
  }
}

}  // namespace
