/*
 * Checks that Trace writes "file(line) : [hh:mm:ss] message" to debug output using the desktop
 * double's clock. When the line is 0 or the file is null, it writes the bare message, and it cuts
 * output at 1999 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/util/VnTrace.h"
#include "platform/win32/desktop.h"
#include "tests/support/TestDesktop.h"

namespace {

class TraceTest : public DesktopTest {};

TEST_F(TraceTest, FormatsFileLineTimeAndMessage) {
  desktop::SetTimeOfDay(14, 3, 27);
  Trace("fopen err 0", 723, "common/VnPresetMgr");
  EXPECT_EQ(desktop::DebugOutput(), "common/VnPresetMgr(723) : [14:03:27] fopen err 0");
  desktop::ClearDebugOutput();
  Trace("bare", 0, "file");
  Trace(" text", 5, nullptr);
  // The two bare messages are joined with no separator added between them.
  EXPECT_EQ(desktop::DebugOutput(), "bare text");
}

TEST_F(TraceTest, LongMessagesAreCutAt1999Characters) {
  std::string message(5000, 'm');
  Trace(message.c_str(), 1, "f");
  EXPECT_EQ(desktop::DebugOutput().size(), 1999u);
}

}  // namespace
