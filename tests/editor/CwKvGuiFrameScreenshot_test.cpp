#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/CwKvGuiFrame.h"
#include "gui/CwTabContainer.h"
#include "tests/editor/EditorViewTestUtil.h"
#include "tests/editor/KvGuiFrameTest.h"

namespace {

class CwKvGuiFrameScreenshotTest : public KvGuiFrameTest {};

// The whole editor as a fresh instance shows it (the factory preset "Default"), saved for a
// person to look at: KV_SCREENSHOT_DIR/editor.png, which the README shows as docs/editor.png.
TEST_F(CwKvGuiFrameScreenshotTest, WholeEditorAtTheDefaultPreset) {
  Open();
  host_->Idle();
  host_->RepaintAll();
  std::filesystem::create_directories(KV_SCREENSHOT_DIR);
  const std::string path = std::string(KV_SCREENSHOT_DIR) + "/editor.png";
  ASSERT_TRUE(host_->SavePng(path));
  const desktop::WindowImage image = host_->Capture();
  EXPECT_EQ(image.width, 783);
  EXPECT_EQ(image.height, 465);
  // The Output knob at 0 dB (half its range) shows frame 65 of the dial.
  const CwRect output = KvLayoutRect(kKvLayoutOutputKnob);
  ExpectMarker(*host_, output.left + 22, output.top + 8, "Vornhelm_STANDARDS_dial.png", 65);
  // The Comp1 panel is the background (its tab is the one shown).
  EXPECT_EQ(frame_->GetDynTabs()->GetSelectedTab(), 1);
}

}  // namespace
