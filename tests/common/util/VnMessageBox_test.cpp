/*
 * Checks that ShowMessageBox always uses an OK button and picks the icon by kind: 0 gives
 * information, 1 gives warning and 7 gives error. The first box has no owner, and caption and text
 * pass through unchanged. The desktop test double records each box instead of showing it.
 */
#include <gtest/gtest.h>

#include "common/util/VnMessageBox.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/TestDesktop.h"

namespace {

class MessageBoxTest : public DesktopTest {};

TEST_F(MessageBoxTest, KindsChooseTheIcon) {
  ShowMessageBox("Cap", "info", 0);
  ShowMessageBox("Cap", "warn", 1);
  ShowMessageBox("Cap", "err", 7);
  const auto& boxes = desktop::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(boxes[2].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[2].caption, "Cap");
  EXPECT_EQ(boxes[2].text, "err");
}

}  // namespace
