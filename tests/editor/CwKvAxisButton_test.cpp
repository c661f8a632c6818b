/*
 * Tests the range button that sits inside a recording container on a frame. A plain click changes
 * nothing. A right click, or a left click with Shift held, pops up a four-item menu at the
 * button's screen left and 27 pixels below its top, with the current range checked. Choosing item
 * i (from 0, ids from 1) sets the value to 3 - i. The choice is sent to the frame as message 100
 * with the section's argument, stored as a DWORD under the section's registry name, and painted as
 * that image frame.
 */
#include "editor/CwKvAxisButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwFrame.h"
#include "platform/win32/menu_host.h"
#include "tests/editor/EditorViewTestUtil.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestImages.h"

namespace {

// The button spans x 20..32 and y 10..84, so the click at (25, 40) lands inside it.
constexpr CwRect kFrameRect{0, 0, 60, 100};
constexpr CwRect kButtonRect{20, 10, 32, 84};  // 12 x 74
// The frame's range buttons: four states of 12 x 74 without pressed frames, step flag.
constexpr CwButtonDesc kDesc{kCwButtonStepNotify, 4, "Vornhelm_KV_altLabels_DYN.png", 12, 74, 0};

class CwKvAxisButtonTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Images come from KV_IMAGE_DIR so painted markers can be matched against them.
    SetGuiFolder(KV_IMAGE_DIR);
  }

  // The Comp1 button (argument 32, pseudo parameter -3) at a value.
  std::unique_ptr<EditorTestHost> Open(float value, int section = 1) {
    auto* frame = new CwFrame(&kFrameRect);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    button_ = new CwKvAxisButton(&kButtonRect, &kDesc);
    // Sections 0, 1 and 2 give arguments 31, 32 and 33 and pseudo parameters -4, -3 and -2.
    button_->Bind(100, 31 + section, section - 4, 0);
    button_->SetValue(value, 0);
    parent_->AddChild(button_);
    EditorTestHost::Options options;
    options.log = &log_;
    auto host = std::make_unique<EditorTestHost>(frame, options);
    parent_->SetLog(&log_);
    // The log and menus are cleared after the host is built, so only the test's own clicks are
    // counted.
    log_.Clear();
    desktop::ClearMenus();
    return host;
  }

  CallLog log_;
  RecordingContainer* parent_ = nullptr;
  CwKvAxisButton* button_ = nullptr;
};

TEST_F(CwKvAxisButtonTest, APlainClickChangesNothing) {
  auto host = Open(1);
  host->Click(25, 40);
  EXPECT_TRUE(desktop::Menus().empty());
  EXPECT_EQ(button_->GetValue(), 1.0f);
  EXPECT_EQ(log_.Count("Notify"), 0);
  EXPECT_EQ(host->lastResult(), 0);  // the release; the press was taken
}

// A right click (or Shift-click) offers the four ranges; the choice sets the button's value
// (3 - item), tells the frame through message 100 and is kept for the section.
TEST_F(CwKvAxisButtonTest, TheMenuSetsTheRangeAndKeepsIt) {
  struct Case {
    const char* name;
    int section;
    float value;
    UINT id;
    bool shift;
    float expected;
    const char* registry;
  };
  // Example: "Comp1 12 dB" picks id 2, which is item 1, giving value 3 - 1 = 2, KVComp1Range = 2,
  // and image frame 2.
  const Case cases[] = {
      {"Comp1 12 dB", 1, 0, 2, false, 2, "KVComp1Range"}, {"Gate 6 dB", 0, 1, 1, true, 3, "KVGateRange"},
      {"Comp2 36 dB", 2, 3, 4, false, 0, "KVComp2Range"}, {"Comp1 24 dB", 1, 0, 3, true, 1, "KVComp1Range"},
  };
  // Indexed by the starting value: value 0 is the 36 dB item, the last in the menu.
  const char* checked[4] = {"36 dB", "24 dB", "12 dB", "6 dB"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open(c.value, c.section);
    desktop::QueueMenuAnswer(c.id);
    if (c.shift) host->Hold(VK_SHIFT, true);
    host->Click(25, 40, c.shift ? desktop::MouseButton::Left : desktop::MouseButton::Right);
    if (c.shift) host->Hold(VK_SHIFT, false);
    ASSERT_EQ(desktop::Menus().size(), 1u);
    const desktop::MenuRecord& menu = desktop::Menus()[0];
    std::vector<std::string> texts, marked;
    for (const auto& item : menu.items) {
      texts.push_back(item.text);
      if (item.checked) marked.push_back(item.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"6 dB", "12 dB", "24 dB", "36 dB"}));
    EXPECT_EQ(marked, (std::vector<std::string>{checked[static_cast<int>(c.value)]}));
    CwRect screen;
    button_->GetScreenRect(&screen);
    EXPECT_EQ(menu.x, screen.left);
    EXPECT_EQ(menu.y, screen.top + 27);
    EXPECT_EQ(button_->GetValue(), c.expected);
    EXPECT_EQ(log_.Count("Notify 100 arg " + std::to_string(31 + c.section)), 1);
    // Starts at 99 so a read that writes nothing cannot pass for a stored 0.
    DWORD stored = 99;
    EXPECT_TRUE(ReadRegistryDword(gKelvarineInfo.settingsKey, c.registry, &stored));
    EXPECT_EQ(stored, static_cast<DWORD>(c.expected));
    host->Paint();
    ExpectMarker(*host, 20, 10, "Vornhelm_KV_altLabels_DYN.png", static_cast<int>(c.expected));
  }
}

TEST_F(CwKvAxisButtonTest, ADismissedMenuOrADisabledButtonChangesNothing) {
  auto host = Open(2);
  desktop::QueueMenuDismiss();
  host->Click(25, 40, desktop::MouseButton::Right);
  EXPECT_EQ(desktop::Menus().size(), 1u);
  EXPECT_EQ(button_->GetValue(), 2.0f);
  // Once disabled, a right click opens no menu, so the count stays at 1 from the dismissed menu.
  button_->SetEnabled(0);
  host->Click(25, 40, desktop::MouseButton::Right);
  EXPECT_EQ(desktop::Menus().size(), 1u);
  EXPECT_EQ(log_.Count("Notify"), 0);
  DWORD stored = 0;
  // Neither path wrote a range for the section.
  EXPECT_FALSE(ReadRegistryDword(gKelvarineInfo.settingsKey, "KVComp1Range", &stored));
}

}  // namespace
