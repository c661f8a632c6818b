#include "gui/CwEnumText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwViewContainer.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/TestImages.h"

namespace {

// A container that keeps the points its presses arrive at.
class PressProbe : public CwViewContainer {
 public:
  using CwViewContainer::CwViewContainer;
  int OnMouseDown(int pt[2]) override {
    presses.push_back({pt[0], pt[1]});
    return 7;
  }
  std::vector<std::vector<int>> presses;
};

using CwEnumTextTest = ImageTest;

// A press on the text reaches its parent at the same place in the parent's coordinates, with
// the parent's answer.
TEST_F(CwEnumTextTest, PressesGoToTheParentInItsCoordinates) {
  CwRect frameRect{0, 0, 200, 100};
  CwRect probeRect{30, 20, 180, 90};
  CwRect textRect{15, 10, 79, 30};
  auto* frame = new CwFrame(&frameRect);
  auto* probe = new PressProbe(&probeRect);
  auto* text = new CwEnumText(&textRect, nullptr, &kCwDisplayFontWidths, "Notch", 63, nullptr, 0);
  probe->AddChild(text);
  frame->AddChild(probe);
  EditorTestHost host(frame);
  host.Press(30 + 15 + 4, 20 + 10 + 6);
  EXPECT_EQ(host.lastResult(), 7);
  host.Release(49, 36);
  host.Press(30 + 5, 20 + 40);  // on the parent itself
  ASSERT_EQ(probe->presses.size(), 2u);
  EXPECT_EQ(probe->presses[0], (std::vector<int>{19, 16}));
  EXPECT_EQ(probe->presses[1], (std::vector<int>{5, 40}));

  CwEnumText alone(&textRect, nullptr, &kCwDisplayFontWidths, "Notch", 63, nullptr, 0);
  int pt[2] = {1, 1};
  EXPECT_EQ(alone.OnMouseDown(pt), 0);
}

}  // namespace
