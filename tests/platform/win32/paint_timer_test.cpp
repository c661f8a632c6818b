/*
 * Checks the simulated clock's timers and the painting path on a single logging popup window.
 * SetUp validates the new window and clears the log, so each test starts with an empty update
 * region and no messages; Count tells how often the window got a message. Timers fire as
 * AdvanceClock moves the clock or as a pump finds them due, and painting happens on UpdateWindow
 * or a pump.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestDesktop.h"

namespace {

class PaintTimerTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ClearMessageLog();
    ClearReactions();
    ASSERT_NE(RegisterLoggingClass("KvPaint"), 0);
    window_ =
        CreateWindowExA(0, "KvPaint", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ValidateRect(window_, nullptr);
    ClearMessageLog();
  }
  void TearDown() override {
    ClearMessageLog();
    ClearReactions();
    DesktopTest::TearDown();
  }
  size_t Count(UINT message) { return LoggedOf(window_, {message}).size(); }

  HWND window_ = nullptr;
};

std::vector<DWORD> gFiredAt;
// Records the time argument of each call, which is the timer's due time.
void CALLBACK RecordTick(HWND, UINT, UINT_PTR, DWORD now) { gFiredAt.push_back(now); }

TEST_F(PaintTimerTest, ATimerFiresWhenTheClockReachesItNotBefore) {
  desktop::SetTickCount(1000);
  EXPECT_EQ(SetTimer(window_, 1, 100, nullptr), 1u);
  // Due at 1100: nothing at 1099, then one WM_TIMER at 1100 with the timer id in wParam.
  desktop::AdvanceClock(99);
  EXPECT_EQ(Count(WM_TIMER), 0u);
  desktop::AdvanceClock(1);
  ASSERT_EQ(Count(WM_TIMER), 1u);
  EXPECT_EQ(LoggedOf(window_, {WM_TIMER})[0].wParam, 1u);
  desktop::AdvanceClock(350);  // due at 1200, 1300, 1400
  EXPECT_EQ(Count(WM_TIMER), 4u);
  EXPECT_EQ(GetTickCount(), 1450u);

  // Setting the clock fires nothing; the next pump finds the timer due once.
  desktop::SetTickCount(5000);
  EXPECT_EQ(Count(WM_TIMER), 4u);
  // One firing at 5000, not one per skipped 100 ms.
  desktop::PumpMessages();
  EXPECT_EQ(Count(WM_TIMER), 5u);

  EXPECT_TRUE(KillTimer(window_, 1));
  // The second kill finds no timer and fails.
  EXPECT_FALSE(KillTimer(window_, 1));
  desktop::AdvanceClock(1000);
  EXPECT_EQ(Count(WM_TIMER), 5u);
}

TEST_F(PaintTimerTest, TimerProceduresSeeTheDueTimeAndTimersDieWithTheirWindow) {
  gFiredAt.clear();
  desktop::SetTickCount(0xFFFFFFC0u);  // the clock wraps during the run
  SetTimer(window_, 7, 50, RecordTick);
  SetTimer(window_, 8, 3, nullptr);  // below the minimum: 10 ms
  desktop::AdvanceClock(120);
  // 0xFFFFFFC0 plus 50 gives 0xFFFFFFF2, plus 100 wraps to 0x24; timer 8, raised to 10 ms, fires
  // 12 times in 120 ms.
  EXPECT_EQ(gFiredAt, (std::vector<DWORD>{0xFFFFFFF2u, 0x24u}));
  EXPECT_EQ(Count(WM_TIMER), 12u);  // WM_TIMER only for the timer without a procedure
  EXPECT_EQ(desktop::ActiveTimerCount(), 2);
  DestroyWindow(window_);
  // Destroying the window removes both its timers.
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
}

TEST_F(PaintTimerTest, UpdateWindowPaintsOnlyWhenSomethingIsInvalid) {
  EXPECT_TRUE(UpdateWindow(window_));
  EXPECT_EQ(Count(WM_PAINT), 0u);
  RECT r{10, 10, 20, 30};
  InvalidateRect(window_, &r, FALSE);
  RECT r2{50, 5, 60, 15};
  InvalidateRect(window_, &r2, FALSE);
  RECT bounds;
  // The bounds are the union of both rectangles: 10 to 60 across, 5 to 30 down.
  EXPECT_TRUE(GetUpdateRect(window_, &bounds, FALSE));
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.right, 60);
  PAINTSTRUCT seen{};
  ReactTo(WM_PAINT, [&](HWND h, WPARAM, LPARAM) -> LRESULT {
    HDC dc = BeginPaint(h, &seen);
    RECT inside{12, 12, 14, 14}, between{30, 40, 40, 50};
    EXPECT_TRUE(RectVisible(dc, &inside));
    EXPECT_FALSE(RectVisible(dc, &between));  // not in the update region
    EndPaint(h, &seen);
    return 0;
  });
  UpdateWindow(window_);
  EXPECT_EQ(Count(WM_PAINT), 1u);
  EXPECT_EQ(seen.rcPaint.left, 10);
  EXPECT_EQ(seen.rcPaint.top, 5);
  EXPECT_EQ(seen.rcPaint.right, 60);
  EXPECT_EQ(seen.rcPaint.bottom, 30);
  // BeginPaint and EndPaint emptied the update region, so the next UpdateWindow paints nothing.
  EXPECT_FALSE(GetUpdateRect(window_, &bounds, FALSE));
  UpdateWindow(window_);
  EXPECT_EQ(Count(WM_PAINT), 1u);
  EXPECT_EQ(Count(WM_ERASEBKGND), 0u);  // nobody asked for an erase
}

TEST_F(PaintTimerTest, AnEraseHandlerThatInvalidatesDoesNotLoop) {
  // As the shells do: answer WM_ERASEBKGND by invalidating without erase.
  ReactTo(WM_ERASEBKGND, [](HWND h, WPARAM, LPARAM) -> LRESULT {
    InvalidateRect(h, nullptr, FALSE);
    return 1;
  });
  // The erase is asked for once; the handler's own invalidation asks only for painting.
  InvalidateRect(window_, nullptr, TRUE);
  desktop::PumpMessages();
  EXPECT_EQ(Count(WM_ERASEBKGND), 1u);
  EXPECT_EQ(Count(WM_PAINT), 1u);
  desktop::PumpMessages();  // the re-invalidated area paints once more, without an erase
  desktop::PumpMessages();
  EXPECT_EQ(Count(WM_ERASEBKGND), 1u);
  EXPECT_EQ(Count(WM_PAINT), 2u);
}

TEST_F(PaintTimerTest, DefaultEraseFillsWithTheClassBackground) {
  HWND host = desktop::CreateHostWindow(30, 20);
  desktop::PumpMessages();
  EXPECT_EQ(desktop::WindowPixel(host, 0, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(desktop::WindowPixel(host, 29, 19), GetSysColor(COLOR_BTNFACE));
  // The host is 30 by 20, so x = 30 lies outside and reads CLR_INVALID.
  EXPECT_EQ(desktop::WindowPixel(host, 30, 0), CLR_INVALID);
}

}  // namespace
