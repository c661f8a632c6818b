/*
 * Tests the shared utility helpers against the fake desktop: half-away rounding with saturation,
 * the allocator and its replaceable hooks, Trace's debug-output format and length cap, and the
 * icon each message-box kind picks. The allocator test sets global hooks and must clear each one
 * before it ends so later tests allocate normally.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "common/util/VnAlloc.h"
#include "common/util/VnMessageBox.h"
#include "common/util/VnRounding.h"
#include "common/util/VnTrace.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/TestDesktop.h"

namespace {

// Ties round away from zero, values beyond int range saturate to INT_MAX or INT_MIN, and NaN
// yields 0.
TEST(RoundHalfAway, HalvesGoAwayFromZero) {
  const struct {
    double x;
    int expected;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {0, 0}, {-0.4, 0}, {-0.6, -1}, {1e300, INT_MAX},
               {-1e300, INT_MIN}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
}

// Never reset, so the check for exactly one fallback call assumes nothing else has installed
// FallbackAlloc earlier in the run.
int gFallbackCalls = 0;
void* FailingAlloc(int) { return nullptr; }
void* FallbackAlloc(int size) {
  ++gFallbackCalls;
  return std::malloc(static_cast<size_t>(size));
}

TEST(MemAlloc, ZeroedFallbackAndNull) {
  auto* p = static_cast<unsigned char*>(MemAllocZeroed(10));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
  MemFree(p);
  MemFree(nullptr);
  EXPECT_EQ(MemAlloc(-1), nullptr);

  // With the primary hook failing, MemAlloc succeeds only through the fallback hook; clearing the
  // fallback makes the same request return null.
  gMemAllocHook = FailingAlloc;
  gMemFallbackHook = FallbackAlloc;
  void* q = MemAlloc(16);
  EXPECT_NE(q, nullptr);
  EXPECT_EQ(gFallbackCalls, 1);
  MemFree(q);
  gMemFallbackHook = nullptr;
  EXPECT_EQ(MemAlloc(16), nullptr);
  gMemAllocHook = nullptr;

  // Only the Buf allocators use this hook, so MemAlloc keeps working while it fails.
  gBufAllocHook = FailingAlloc;
  EXPECT_EQ(BufAllocZeroed(8), nullptr);
  EXPECT_NE(p = static_cast<unsigned char*>(MemAlloc(8)), nullptr) << "the buffer hooks are their own";
  MemFree(p);
  gBufAllocHook = nullptr;

  char* copy = DupString("preset");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "preset");
  MemFree(copy);
  EXPECT_EQ(DupString(nullptr), nullptr);
}

class TraceTest : public DesktopTest {};

TEST_F(TraceTest, FormatsFileLineTimeAndMessage) {
  desktop::SetTimeOfDay(14, 3, 27);
  Trace("fopen err 0", 723, "common/VnPresetMgr");
  EXPECT_EQ(desktop::DebugOutput(), "common/VnPresetMgr(723) : [14:03:27] fopen err 0");
  desktop::ClearDebugOutput();
  Trace("bare", 0, "file");
  Trace(" text", 5, nullptr);
  EXPECT_EQ(desktop::DebugOutput(), "bare text");
}

// A 5000-character message reaches the debug output cut to 1999 characters.
TEST_F(TraceTest, LongMessagesAreCutAt1999Characters) {
  std::string message(5000, 'm');
  Trace(message.c_str(), 1, "f");
  EXPECT_EQ(desktop::DebugOutput().size(), 1999u);
}

class MessageBoxTest : public DesktopTest {};

// Kind 0 picks the information icon, 1 the warning icon, and 7 gets the error icon; every box has
// no owner window.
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
