/*
 * Checks the emulated window manager: class registration keyed by name and instance, creation and
 * destruction message order, calls on stale handles, coordinate conversion with saturation,
 * visibility, window data slots, posted versus sent messages, subclassing and posting from other
 * threads. WindowTest registers the class KvTestWindow with LoggingWndProc. Tests then read what
 * that procedure saw through MessageLog, LoggedNumbers and LoggedOf, and set its answers to chosen
 * messages with ReactTo. Host windows from desktop::CreateHostWindow serve as top-level parents,
 * and Child builds visible logging children under them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestDesktop.h"

namespace {

class WindowTest : public DesktopTest {
 protected:
  // The base SetUp runs first so the desktop exists before the class is registered; a failed
  // registration aborts the test here.
  void SetUp() override {
    DesktopTest::SetUp();
    ClearMessageLog();
    ClearReactions();
    ASSERT_NE(RegisterLoggingClass("KvTestWindow"), 0);
  }
  // Reactions capture test locals by reference, so they are cleared before the test's frame is
  // gone and cannot fire in a later test.
  void TearDown() override {
    ClearMessageLog();
    ClearReactions();
    DesktopTest::TearDown();
  }

  // A child window's id travels in the HMENU argument; passing style 0 gives a hidden child.
  HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_VISIBLE) {
    return CreateWindowExA(0, "KvTestWindow", "child", WS_CHILD | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
};

TEST_F(WindowTest, DuplicateClassFailsAndClassesBelongToTheirInstance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = LoggingWndProc;
  wc.lpszClassName = "kvtestwindow";  // names compare without case
  // This differs from SetUp's class only in case and has the same null instance, so it counts as a
  // duplicate.
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  // Another module may own a class of the same name.
  wc.hInstance = reinterpret_cast<HINSTANCE>(0x4000);
  EXPECT_NE(RegisterClassExA(&wc), 0);
  // Unregistering matches name and instance: the first call removes the 0x4000 class, the second
  // finds none, and SetUp's class under the null instance stays.
  EXPECT_TRUE(UnregisterClassA("KvTestWindow", reinterpret_cast<HINSTANCE>(0x4000)));
  EXPECT_FALSE(UnregisterClassA("KvTestWindow", reinterpret_cast<HINSTANCE>(0x4000)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

  // A cbSize that does not match the structure is refused.
  wc.cbSize = 0;
  EXPECT_EQ(RegisterClassExA(&wc), 0);
}

TEST_F(WindowTest, CreationSendsCreateWithTheParameterAndTheTitle) {
  int marker = 7;
  // lpCreateParams carries the last CreateWindowExA argument, &marker; storing it in GWLP_USERDATA
  // shows that it reached WM_CREATE.
  ReactTo(WM_CREATE, [&](HWND h, WPARAM, LPARAM lp) -> LRESULT {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return 0;
  });
  HWND w = CreateWindowExA(0, "KvTestWindow", "Editor", WS_POPUP, 10, 20, 300, 200, nullptr, nullptr, nullptr, &marker);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(w, GWLP_USERDATA)), &marker);
  // LoggedNumbers keeps only the listed messages, in log order: non-client creation, creation,
  // then size before move.
  EXPECT_EQ(LoggedNumbers(w, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // WM_SIZE packs width in the low word and height in the high word, 300 and 200 from the creation
  // call.
  auto size = LoggedOf(w, {WM_SIZE}).front();
  EXPECT_EQ(LOWORD(size.lParam), 300);
  EXPECT_EQ(HIWORD(size.lParam), 200);
  char title[32];
  EXPECT_EQ(GetWindowTextA(w, title, sizeof title), 6);
  EXPECT_STREQ(title, "Editor");
  EXPECT_EQ(GetWindowTextLengthA(w), 6);
  // A 4-byte buffer takes three characters plus terminator, and the count returned is the three
  // copied.
  EXPECT_EQ(GetWindowTextA(w, title, 4), 3);
  EXPECT_STREQ(title, "Edi");
}

TEST_F(WindowTest, CreateAnswersNullWhenTheProcedureRefuses) {
  // Answering -1 to WM_CREATE refuses creation; the window is torn down and no live window
  // remains.
  ReactTo(WM_CREATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; });
  HWND w = CreateWindowExA(0, "KvTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(desktop::LiveWindowCount(), 0);
  // The refused window still got its destruction messages.
  ASSERT_FALSE(MessageLog().empty());
  EXPECT_EQ(MessageLog().back().message, static_cast<UINT>(WM_NCDESTROY));

  // An unknown class sets ERROR_CANNOT_FIND_WND_CLASS, and a WS_CHILD window with no parent is
  // refused.
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindowExA(0, "KvTestWindow", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, DestroyingAParentDestroysItsChildrenAndStaleHandlesAnswerZero) {
  HWND top = desktop::CreateHostWindow(400, 300);
  // The chain is top, parent, child, grandchild; the log is cleared afterwards so only destruction
  // traffic is checked.
  HWND parent = Child(top, 1, 0, 0, 200, 200);
  HWND child = Child(parent, 2, 10, 10, 50, 50);
  HWND grandchild = Child(child, 3, 1, 1, 5, 5);
  ClearMessageLog();

  // While the parent hears WM_DESTROY its children still exist.
  bool childAliveDuringParentDestroy = false;
  ReactTo(WM_DESTROY, [&](HWND h, WPARAM, LPARAM) -> LRESULT {
    if (h == parent) childAliveDuringParentDestroy = IsWindow(child) && IsWindow(grandchild);
    return 0;
  });
  EXPECT_TRUE(DestroyWindow(parent));
  EXPECT_TRUE(childAliveDuringParentDestroy);
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& m : MessageLog())
    if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) order.emplace_back(m.window, m.message);
  // WM_DESTROY goes parent first, downwards; WM_NCDESTROY goes deepest first, so each window's
  // WM_NCDESTROY follows its descendants'.
  std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY},     {child, WM_DESTROY},
                                                 {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                 {child, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);

  // Every call on a destroyed handle answers zero, false or null, and the last error checked after
  // GetDlgItem is ERROR_INVALID_WINDOW_HANDLE.
  for (HWND gone : {parent, child, grandchild}) {
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(SendMessageA(gone, WM_USER, 1, 2), 0);
    EXPECT_FALSE(PostMessageA(gone, WM_USER, 1, 2));
    EXPECT_EQ(GetParent(gone), nullptr);
    EXPECT_EQ(GetWindowLongPtrA(gone, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtrA(gone, GWLP_USERDATA, 5), 0);
    RECT r{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(gone, &r));
    EXPECT_FALSE(DestroyWindow(gone));
    EXPECT_FALSE(ShowWindow(gone, SW_SHOW));
    EXPECT_FALSE(InvalidateRect(gone, nullptr, FALSE));
    EXPECT_FALSE(UpdateWindow(gone));
    EXPECT_EQ(GetDC(gone), nullptr);
    EXPECT_EQ(SetTimer(gone, 1, 100, nullptr), 0u);
    EXPECT_EQ(SetFocus(gone), nullptr);
    EXPECT_EQ(SetCapture(gone), nullptr);
    EXPECT_EQ(GetDlgItem(gone, 2), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  }
  // Destroying the parent detached it from the host, leaving the host as the only live window.
  EXPECT_TRUE(desktop::ChildWindows(top).empty());
  EXPECT_EQ(desktop::LiveWindowCount(), 1);
  // Handles that were never windows are just as harmless.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x1234)));
  EXPECT_EQ(SendMessageA(nullptr, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, UnregisteringAClassInUseFails) {
  HWND w = CreateWindowExA(0, "KvTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // A class with a live window cannot go; once the window is destroyed it can, and creating from
  // that name then fails.
  EXPECT_FALSE(UnregisterClassA("KvTestWindow", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("KvTestWindow", nullptr));
  EXPECT_EQ(CreateWindowExA(0, "KvTestWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, GeometryInClientAndScreenCoordinates) {
  // The host is at (100, 80); the child at (30, 40) is at (130, 120) on screen; inner at (5, 7)
  // within it spans (135, 127) to (155, 137).
  HWND top = desktop::CreateHostWindow(640, 480, 100, 80);
  HWND child = Child(top, 5, 30, 40, 200, 100);
  HWND inner = Child(child, 6, 5, 7, 20, 10);
  RECT r;
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 100);
  ASSERT_TRUE(GetWindowRect(inner, &r));
  EXPECT_EQ(r.left, 135);
  EXPECT_EQ(r.top, 127);
  EXPECT_EQ(r.right, 155);
  EXPECT_EQ(r.bottom, 137);
  POINT p{1, 2};
  // (1, 2) in inner is (136, 129) on screen, and in the child's client area that is (136 - 130,
  // 129 - 120) = (6, 9).
  ClientToScreen(inner, &p);
  EXPECT_EQ(p.x, 136);
  EXPECT_EQ(p.y, 129);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 9);
  EXPECT_EQ(GetParent(inner), child);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetDlgItem(top, 5), child);
  EXPECT_EQ(GetDlgCtrlID(inner), 6);

  ClearMessageLog();
  // Moving sends WM_SIZE before WM_MOVE; x 0 within a host at 100 gives screen left 100, and width
  // 300 gives right 400.
  ASSERT_TRUE(MoveWindow(child, 0, 0, 300, 150, FALSE));
  EXPECT_EQ(LoggedNumbers(child, {WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 400);

  desktop::SetScreenSize(1024, 768);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

// Positions and sizes near the ends of the int range stay at those ends instead of wrapping.
TEST_F(WindowTest, GeometryNearTheEndsOfTheIntRangeSaturates) {
  // The host's y of -100 pushes the child's top, INT_MIN + 5, below INT_MIN; INT_MAX - 5 plus 100
  // exceeds INT_MAX, so both ends clamp, leaving a client width of 5.
  HWND top = desktop::CreateHostWindow(640, 480, 100, -100);
  HWND child = Child(top, 5, INT_MAX - 5, INT_MIN + 5, 100, 0);
  ASSERT_NE(child, nullptr);
  RECT r;
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, 5);  // the window ends at the end of the range
  EXPECT_EQ(r.bottom, 0);
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(r.left, INT_MAX);
  EXPECT_EQ(r.top, INT_MIN);
  EXPECT_EQ(r.right, INT_MAX);

  // 10 + INT_MAX would overflow, so the right edge stays at INT_MAX, giving a client width of
  // INT_MAX - 10 and a screen left of 100 + 10.
  ASSERT_TRUE(MoveWindow(child, 10, 10, INT_MAX, 0, FALSE));
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, INT_MAX - 10);
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.right, INT_MAX);

  POINT p{INT_MAX, INT_MIN};
  // Adding the host's offsets (100, -100) to the range ends clamps instead of wrapping, and so
  // does subtracting them in ScreenToClient.
  ASSERT_TRUE(ClientToScreen(top, &p));
  EXPECT_EQ(p.x, INT_MAX);
  EXPECT_EQ(p.y, INT_MIN);
  p = POINT{INT_MIN, INT_MAX};
  ASSERT_TRUE(ScreenToClient(top, &p));
  EXPECT_EQ(p.x, INT_MIN);
  EXPECT_EQ(p.y, INT_MAX);
}

TEST_F(WindowTest, ShowWindowAnswersThePreviousVisibility) {
  HWND top = desktop::CreateHostWindow(100, 100);
  HWND child = Child(top, 1, 0, 0, 10, 10, 0);
  EXPECT_FALSE(IsWindowVisible(child));
  // ShowWindow answers whether the window was visible before the call: false for the hidden child,
  // true the first time it is hidden, false when hiding it again.
  EXPECT_FALSE(ShowWindow(child, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(ShowWindow(child, SW_HIDE));
  ShowWindow(child, SW_SHOW);
  ShowWindow(top, SW_HIDE);
  // Visibility takes the parent into account: the child was shown itself but is reported hidden
  // once its parent is.
  EXPECT_FALSE(IsWindowVisible(child));  // hidden with its parent
}

TEST_F(WindowTest, WindowDataSlotsAndExtraBytes) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = LoggingWndProc;
  // Two LONG_PTR slots of extra bytes sit at byte offsets 0 and sizeof(LONG_PTR); offset 2 *
  // sizeof(LONG_PTR) is past the end and answers 0 with ERROR_INVALID_INDEX.
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.lpszClassName = "KvExtra";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "KvExtra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // The set answers the previous value, 0 for a new window's extra bytes.
  EXPECT_EQ(SetWindowLongPtrA(w, sizeof(LONG_PTR), 99), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, sizeof(LONG_PTR)), 99);
  EXPECT_EQ(GetWindowLongPtrA(w, 2 * sizeof(LONG_PTR)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), LoggingWndProc);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
}

TEST_F(WindowTest, PostedMessagesWaitForThePumpAndSentOnesDoNot) {
  HWND w = CreateWindowExA(0, "KvTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ClearMessageLog();
  ReactTo(WM_USER + 1, [](HWND, WPARAM wp, LPARAM lp) -> LRESULT { return static_cast<LRESULT>(wp + lp); });
  // A sent message runs the procedure at once and returns its result, 40 + 2.
  EXPECT_EQ(SendMessageA(w, WM_USER + 1, 40, 2), 42);
  EXPECT_TRUE(PostMessageA(w, WM_USER + 2, 1, 0));
  EXPECT_TRUE(PostMessageA(w, WM_USER + 3, 2, 0));
  // Posted messages wait in a queue: two are pending and none are logged until PumpMessages
  // delivers them in posting order.
  EXPECT_EQ(desktop::PendingMessageCount(), 2u);
  EXPECT_EQ(LoggedNumbers(w, {WM_USER + 2, WM_USER + 3}).size(), 0u);
  desktop::PumpMessages();
  EXPECT_EQ(LoggedNumbers(w, {WM_USER + 2, WM_USER + 3}), (std::vector<UINT>{WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(desktop::PendingMessageCount(), 0u);

  // A message posted to a window destroyed before the pump reaches nobody.
  PostMessageA(w, WM_USER + 4, 0, 0);
  DestroyWindow(w);
  desktop::PumpMessages();
  EXPECT_TRUE(LoggedNumbers(w, {WM_USER + 4}).empty());
}

LRESULT CALLBACK UppercaseSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp);
// Holds the procedure the subclass replaced; the subclass answers WM_USER + 9 itself and passes
// everything else on through CallWindowProcA.
WNDPROC gSaved = nullptr;
LRESULT CALLBACK UppercaseSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 9) return 9;
  return CallWindowProcA(gSaved, w, m, wp, lp);
}

TEST_F(WindowTest, SubclassingThroughTheProcedureSlot) {
  HWND w = CreateWindowExA(0, "KvTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Setting GWLP_WNDPROC returns the previous procedure, and it is stored before any message can
  // reach the subclass.
  gSaved = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(UppercaseSubclass)));
  EXPECT_EQ(gSaved, LoggingWndProc);
  ClearMessageLog();
  EXPECT_EQ(SendMessageA(w, WM_USER + 9, 0, 0), 9);
  SendMessageA(w, WM_USER + 10, 0, 0);
  // Only WM_USER + 10 reaches the logging procedure, because the subclass answered WM_USER + 9
  // without passing it on.
  EXPECT_EQ(LoggedNumbers(w, {WM_USER + 9, WM_USER + 10}), (std::vector<UINT>{WM_USER + 10}));
  // A null procedure makes CallWindowProcA answer 0.
  EXPECT_EQ(CallWindowProcA(nullptr, w, WM_USER, 0, 0), 0);
}

}  // namespace

namespace {

TEST_F(WindowTest, OtherThreadsMayPostMessages) {
  HWND w = CreateWindowExA(0, "KvTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ClearMessageLog();
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  // Four threads post 500 messages each while this thread keeps pumping; after the joins a last
  // pump drains the rest, and all 2000 must have arrived.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([w] {
      for (int i = 0; i < kPerThread; ++i) PostMessageA(w, WM_USER + 5, static_cast<WPARAM>(i), 0);
    });
  for (int i = 0; i < 50; ++i) desktop::PumpMessages();  // the user-interface thread keeps pumping
  for (auto& t : threads) t.join();
  desktop::PumpMessages();
  EXPECT_EQ(LoggedOf(w, {WM_USER + 5}).size(), 4u * kPerThread);
}

}  // namespace
