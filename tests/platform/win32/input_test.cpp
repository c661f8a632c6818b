/*
 * Drives the simulated desktop's mouse, keyboard, focus, edit-control and cursor input and checks
 * what the logging windows receive. Each test builds children of a host window, clears the shared
 * message log, feeds input through the desktop functions, then filters the log per window with
 * LoggedOf or LoggedNumbers. Reactions installed with ReactTo let a window answer a message, such
 * as taking capture. SetUp and TearDown clear both the log and the reactions, so one test's
 * traffic never leaks into the next. Most tests clear the log again after creating their windows,
 * so the expected sequences start at the first simulated input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestDesktop.h"

namespace {

// Mouse messages that ExpectMouse compares; WM_SETCURSOR and capture notices are left out so they
// can be checked apart.
constexpr std::initializer_list<UINT> kMouse = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,    WM_LBUTTONDBLCLK,
                                                WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_RBUTTONDBLCLK};
// Plain and system keyboard messages, used to filter the log in the typing tests.
constexpr std::initializer_list<UINT> kKeys = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};

class InputTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ClearMessageLog();
    ClearReactions();
    // Two logging classes, KvPlain without CS_DBLCLKS and KvDbl with it, so the double-click test
    // can compare them.
    ASSERT_NE(RegisterLoggingClass("KvPlain"), 0);
    ASSERT_NE(RegisterLoggingClass("KvDbl", CS_DBLCLKS), 0);
    // Puts the host's client origin at screen (100, 80), which every screen coordinate in these
    // tests assumes.
    host_ = desktop::CreateHostWindow(800, 600, 100, 80);
  }
  void TearDown() override {
    ClearMessageLog();
    ClearReactions();
    DesktopTest::TearDown();
  }
  // x and y are in the host's client coordinates, so a child at (50, 40) starts at screen (150,
  // 120).
  HWND Child(const char* cls, int x, int y, int w, int h) {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, x, y, w, h, host_, nullptr, nullptr, nullptr);
  }

  HWND host_ = nullptr;
};

// flags is compared with wParam, and x and y with the client coordinates packed in lParam.
struct Expected {
  UINT message;
  WPARAM flags;
  int x;
  int y;
};

// The size check is fatal, so the loop never reads past either vector; GET_X_LPARAM keeps the
// sign, which the capture test needs for negative coordinates.
void ExpectMouse(HWND w, const std::vector<Expected>& expected) {
  auto got = LoggedOf(w, kMouse);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].message, expected[i].message);
    EXPECT_EQ(got[i].wParam, expected[i].flags);
    EXPECT_EQ(GET_X_LPARAM(got[i].lParam), expected[i].x);
    EXPECT_EQ(GET_Y_LPARAM(got[i].lParam), expected[i].y);
  }
}

TEST_F(InputTest, ClickAndDragArriveInOrderWithClientCoordinatesAndFlags) {
  HWND w = Child("KvPlain", 50, 40, 200, 100);  // screen origin (150, 120)
  ClearMessageLog();
  desktop::SetKeyState(VK_SHIFT, true);
  // Screen (160, 130) minus the origin (150, 120) is (10, 10); the press first logs a move to that
  // point, and both messages carry MK_SHIFT.
  desktop::MouseDown(desktop::MouseButton::Left, 160, 130);
  desktop::MouseMove(170, 135);
  desktop::SetKeyState(VK_SHIFT, false);
  // Shift is already released here, so only MK_LBUTTON remains; (175, 140) maps to (25, 20).
  desktop::MouseMove(175, 140);
  desktop::MouseUp(desktop::MouseButton::Left, 175, 140);
  ExpectMouse(w, {{WM_MOUSEMOVE, MK_SHIFT, 10, 10},
                  {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 10, 10},
                  {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 20, 15},
                  {WM_MOUSEMOVE, MK_LBUTTON, 25, 20},
                  {WM_LBUTTONUP, 0, 25, 20}});
  // Every message is preceded by WM_SETCURSOR naming the window and the message.
  auto cursors = LoggedOf(w, {WM_SETCURSOR});
  // One WM_SETCURSOR per mouse message, five in all; entry 1 belongs to the button-down and packs
  // HTCLIENT in the low word and the triggering message in the high word.
  ASSERT_EQ(cursors.size(), 5u);
  EXPECT_EQ(reinterpret_cast<HWND>(cursors[1].wParam), w);
  EXPECT_EQ(LOWORD(cursors[1].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(cursors[1].lParam), WM_LBUTTONDOWN);

  // A press of the right button while the left is held carries both flags.
  ClearMessageLog();
  // The press moves the pointer from (25, 20) back to (10, 10), so a move with no flags comes
  // first.
  desktop::MouseDown(desktop::MouseButton::Left, 160, 130);
  desktop::MouseDown(desktop::MouseButton::Right, 160, 130);
  // Each wParam reports the buttons still down after the event: releasing left leaves MK_RBUTTON,
  // the final release leaves nothing.
  desktop::MouseUp(desktop::MouseButton::Left, 160, 130);
  desktop::MouseUp(desktop::MouseButton::Right, 160, 130);
  ExpectMouse(w, {{WM_MOUSEMOVE, 0, 10, 10},
                  {WM_LBUTTONDOWN, MK_LBUTTON, 10, 10},
                  {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 10, 10},
                  {WM_LBUTTONUP, MK_RBUTTON, 10, 10},
                  {WM_RBUTTONUP, 0, 10, 10}});
}

TEST_F(InputTest, TheWindowUnderThePointerTakesTheMouseAndHiddenOrDisabledOnesDoNot) {
  HWND back = Child("KvPlain", 0, 0, 300, 300);
  // front sits at (10, 10) inside back, so on screen it spans (110, 90) to (160, 140) and covers
  // all three clicked points.
  HWND front =
      CreateWindowExA(0, "KvPlain", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, back, nullptr, nullptr, nullptr);
  ClearMessageLog();
  desktop::Click(desktop::MouseButton::Left, 100 + 20, 80 + 20);
  EXPECT_EQ(LoggedOf(front, {WM_LBUTTONDOWN}).size(), 1u);
  EXPECT_TRUE(LoggedOf(back, {WM_LBUTTONDOWN}).empty());
  // Disabled, front no longer takes the click, and back underneath receives it.
  EnableWindow(front, FALSE);
  desktop::Click(desktop::MouseButton::Left, 100 + 21, 80 + 21);
  EXPECT_EQ(LoggedOf(back, {WM_LBUTTONDOWN}).size(), 1u);
  EnableWindow(front, TRUE);
  // Hidden after being enabled again, front is skipped as well: back's count rises to 2 while
  // front keeps its single press.
  ShowWindow(front, SW_HIDE);
  desktop::Click(desktop::MouseButton::Left, 100 + 22, 80 + 22);
  EXPECT_EQ(LoggedOf(back, {WM_LBUTTONDOWN}).size(), 2u);
  EXPECT_EQ(LoggedOf(front, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(InputTest, CaptureDeliversMovesOutsideWithNegativeCoordinates) {
  HWND w = Child("KvPlain", 50, 40, 200, 100);
  HWND other = Child("KvPlain", 400, 300, 100, 100);
  // The window pressed takes capture and keeps it until the button goes up.
  ReactTo(WM_LBUTTONDOWN, [](HWND h, WPARAM, LPARAM) -> LRESULT {
    SetCapture(h);
    return 0;
  });
  ReactTo(WM_LBUTTONUP, [](HWND, WPARAM, LPARAM) -> LRESULT {
    ReleaseCapture();
    return 0;
  });
  desktop::MouseDown(desktop::MouseButton::Left, 160, 130);
  EXPECT_EQ(GetCapture(), w);
  ClearMessageLog();
  // (120, 100) minus the origin (150, 120) gives (-30, -20), delivered to the captured window.
  desktop::MouseMove(120, 100);  // left of and above the window
  // Although over other, this move goes to w as (550 - 150, 450 - 120) = (400, 330).
  desktop::MouseMove(550, 450);  // over the other window
  desktop::MouseUp(desktop::MouseButton::Left, 550, 450);
  ExpectMouse(
      w, {{WM_MOUSEMOVE, MK_LBUTTON, -30, -20}, {WM_MOUSEMOVE, MK_LBUTTON, 400, 330}, {WM_LBUTTONUP, 0, 400, 330}});
  EXPECT_TRUE(LoggedOf(other, kMouse).empty());
  // No WM_SETCURSOR while captured.
  EXPECT_TRUE(LoggedOf(w, {WM_SETCURSOR}).empty());
  // The release reaction gave capture up; w got one WM_CAPTURECHANGED whose lParam, the new owner,
  // is null.
  EXPECT_EQ(GetCapture(), nullptr);
  auto changed = LoggedOf(w, {WM_CAPTURECHANGED});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, 0);
  // With capture gone, moves over other reach other again.
  desktop::MouseMove(560, 460);
  EXPECT_EQ(LoggedOf(other, {WM_MOUSEMOVE}).size(), 1u);
}

TEST_F(InputTest, DoubleClickWithinTheIntervalOnlyForADoubleClickClass) {
  HWND plain = Child("KvPlain", 0, 0, 100, 100);
  HWND dbl = Child("KvDbl", 200, 0, 100, 100);
  // gapMs is the clock advance between two clicks, moveX shifts the second click right, and second
  // is the message the second press must produce.
  struct Case {
    HWND window;
    uint32_t gapMs;
    int moveX;
    UINT second;
  } cases[] = {
      {dbl, 0, 0, WM_LBUTTONDBLCLK}, {dbl, 500, 0, WM_LBUTTONDBLCLK}, {dbl, 501, 0, WM_LBUTTONDOWN},
      {dbl, 100, 3, WM_LBUTTONDOWN}, {plain, 0, 0, WM_LBUTTONDOWN},
  };
  // The cases bound the rule: 500 ms apart still pairs, 501 ms does not, a 3-pixel shift breaks
  // the pair, and a class without CS_DBLCLKS never gets WM_LBUTTONDBLCLK.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gapMs);
    // Five seconds is far beyond the accepted 500 ms, so a case's first click cannot pair with the
    // previous case's last one.
    desktop::AdvanceClock(5000);  // forget earlier presses
    RECT r;
    GetWindowRect(c.window, &r);
    ClearMessageLog();
    desktop::Click(desktop::MouseButton::Left, r.left + 10, r.top + 10);
    desktop::AdvanceClock(c.gapMs);
    desktop::Click(desktop::MouseButton::Left, r.left + 10 + c.moveX, r.top + 10);
    auto presses = LoggedNumbers(c.window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0], static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(presses[1], c.second);
  }
  // A third quick press starts a new click.
  RECT r;
  GetWindowRect(dbl, &r);
  desktop::AdvanceClock(5000);
  ClearMessageLog();
  // DoubleClick yields a down and a double-click; the quick click after it is a plain down because
  // the pair is already complete.
  desktop::DoubleClick(desktop::MouseButton::Right, r.left + 5, r.top + 5);
  desktop::Click(desktop::MouseButton::Right, r.left + 5, r.top + 5);
  EXPECT_EQ(LoggedNumbers(dbl, {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}),
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONDOWN}));
}

TEST_F(InputTest, TypingSendsKeyDownThenTheTranslatedCharacterThenKeyUp) {
  HWND w = Child("KvPlain", 0, 0, 10, 10);
  SetFocus(w);
  ClearMessageLog();
  // Letters are sent under their upper-case virtual key; 'B' and '!' are wrapped in a Shift press,
  // '!' being Shift with '1'.
  desktop::TypeText("aB1!");
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const auto& m : LoggedOf(w, kKeys)) got.emplace_back(m.message, m.wParam);
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}, {WM_KEYDOWN, VK_SHIFT},
      {WM_KEYDOWN, 'B'}, {WM_CHAR, 'B'}, {WM_KEYUP, 'B'}, {WM_KEYUP, VK_SHIFT},
      {WM_KEYDOWN, '1'}, {WM_CHAR, '1'}, {WM_KEYUP, '1'}, {WM_KEYDOWN, VK_SHIFT},
      {WM_KEYDOWN, '1'}, {WM_CHAR, '!'}, {WM_KEYUP, '1'}, {WM_KEYUP, VK_SHIFT}};
  EXPECT_EQ(got, expected);
  auto ups = LoggedOf(w, {WM_KEYUP});
  // ups[0] is the key-up of 'A'; bit 31 of lParam, the transition state, is set on it.
  EXPECT_NE(static_cast<DWORD>(ups[0].lParam) & (1u << 31), 0u);

  // Left and Delete produce no WM_CHAR; the others produce their control code, and Ctrl with 'V'
  // gives 22, that is 'V' (86) minus 64.
  struct Case {
    int vk;
    bool control;
    std::vector<UINT> messages;
    WPARAM ch;
  } cases[] = {
      {VK_LEFT, false, {WM_KEYDOWN, WM_KEYUP}, 0},          {VK_DELETE, false, {WM_KEYDOWN, WM_KEYUP}, 0},
      {VK_BACK, false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 8}, {VK_RETURN, false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 13},
      {VK_TAB, false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 9},  {VK_ESCAPE, false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 27},
      {'V', true, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    desktop::SetKeyState(VK_CONTROL, c.control);
    ClearMessageLog();
    desktop::PressKey(c.vk);
    EXPECT_EQ(LoggedNumbers(w, kKeys), c.messages);
    auto chars = LoggedOf(w, {WM_CHAR});
    // A ch of 0 means no character is expected; the message list already rules a WM_CHAR out.
    if (c.ch) {
      ASSERT_EQ(chars.size(), 1u);
      EXPECT_EQ(chars[0].wParam, c.ch);
    }
  }
  desktop::SetKeyState(VK_CONTROL, false);

  // With Alt held the keys become system keys.
  desktop::SetKeyState(VK_MENU, true);
  // With VK_MENU held, down, char and up all take their WM_SYS forms.
  ClearMessageLog();
  desktop::PressKey('F');
  EXPECT_EQ(LoggedNumbers(w, kKeys), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
}

TEST_F(InputTest, KeyStateTableAnswersBothQueries) {
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  // The left Shift also sets VK_SHIFT; a negative SHORT means the high, pressed bit is set.
  desktop::SetKeyState(VK_LSHIFT, true);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  desktop::SetKeyState(VK_LSHIFT, false);
  // Mouse buttons share the key-state table.
  desktop::MouseDown(desktop::MouseButton::Right, 5, 5);
  EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
  desktop::MouseUp(desktop::MouseButton::Right, 5, 5);
  EXPECT_EQ(GetKeyState(VK_RBUTTON), 0);
  // Toggled but not pressed, Caps Lock reads exactly 1: only the low, toggle bit is set.
  desktop::SetKeyToggled(VK_CAPITAL, true);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  // Codes outside 0 to 255 read as 0.
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(256), 0);
}

TEST_F(InputTest, FocusChangesSendKillThenSetWithTheOtherWindow) {
  HWND a = Child("KvPlain", 0, 0, 10, 10);
  HWND b = Child("KvPlain", 20, 0, 10, 10);
  // SetFocus returns the previous focus window, null at first.
  EXPECT_EQ(SetFocus(a), nullptr);
  ClearMessageLog();
  EXPECT_EQ(SetFocus(b), a);
  // Exactly two messages: the loser's WM_KILLFOCUS naming the gainer, then the gainer's
  // WM_SETFOCUS naming the loser.
  ASSERT_EQ(MessageLog().size(), 2u);
  EXPECT_EQ(MessageLog()[0].window, a);
  EXPECT_EQ(MessageLog()[0].message, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(MessageLog()[0].wParam), b);
  EXPECT_EQ(MessageLog()[1].window, b);
  EXPECT_EQ(MessageLog()[1].message, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(MessageLog()[1].wParam), a);
  EXPECT_EQ(GetFocus(), b);

  ClearMessageLog();
  EXPECT_EQ(SetFocus(b), b);  // no change, no message
  EXPECT_TRUE(MessageLog().empty());

  // Destroying the focus window hands the focus to its parent.
  ClearMessageLog();
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), host_);
  auto kill = LoggedOf(b, {WM_KILLFOCUS});
  ASSERT_EQ(kill.size(), 1u);
  // The dying window's WM_KILLFOCUS names the parent that takes over.
  EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), host_);
  SetFocus(nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

// The edit's procedure from before subclassing; EditSubclass forwards to it, so it must be set
// before any message reaches the subclass.
WNDPROC gEditProc = nullptr;
std::vector<UINT> gSubclassSaw;
// Records every message, answers WM_GETDLGCODE itself, and hands all others to the saved procedure
// so the edit keeps its own behaviour.
LRESULT CALLBACK EditSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  gSubclassSaw.push_back(m);
  if (m == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  return CallWindowProcA(gEditProc, w, m, wp, lp);
}

TEST_F(InputTest, ASubclassedEditChildStillNotifiesItsParent) {
  HWND parent = Child("KvPlain", 0, 0, 300, 200);
  // Created hidden, with control ID 77 passed through the HMENU parameter and starting text that
  // shows where typed characters land.
  HWND edit = CreateWindowExA(0, "EDIT", "Vornhelm TextEdit", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 40, 15, parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(77)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, DLGC_WANTCHARS);
  // SetWindowLongPtrA returns the procedure it replaces.
  gEditProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclass)));
  ASSERT_NE(gEditProc, nullptr);
  gSubclassSaw.clear();
  ClearMessageLog();

  SetFocus(edit);
  desktop::TypeText("Hi");
  SetFocus(parent);
  EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);

  auto commands = LoggedOf(parent, {WM_COMMAND});
  std::vector<WORD> codes;
  // Each notification carries ID 77 in the low word of wParam, the code in the high word and the
  // edit's handle in lParam.
  for (const auto& c : commands) {
    EXPECT_EQ(LOWORD(c.wParam), 77);
    EXPECT_EQ(reinterpret_cast<HWND>(c.lParam), edit);
    codes.push_back(HIWORD(c.wParam));
  }
  // One EN_CHANGE per typed character, between the focus notices.
  EXPECT_EQ(codes, (std::vector<WORD>{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_KILLFOCUS}));
  char text[32];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "HiVornhelm TextEdit");  // typed at the caret, which starts at 0
  EXPECT_NE(std::find(gSubclassSaw.begin(), gSubclassSaw.end(), static_cast<UINT>(WM_CHAR)), gSubclassSaw.end());
}

TEST_F(InputTest, EditKeepsTextSelectionAndLimit) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 15, host_, nullptr, nullptr, nullptr);
  SetWindowTextA(edit, "Default");
  SetFocus(edit);
  // 0 to -1 selects all, so typing replaces "Default" with "Warm".
  SendMessageA(edit, EM_SETSEL, 0, -1);
  desktop::TypeText("Warm");
  char text[32];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "Warm");
  // Backspace leaves "War", Home moves the caret to 0, Delete removes 'W', leaving "ar".
  desktop::PressKey(VK_BACK);
  desktop::PressKey(VK_HOME);
  desktop::PressKey(VK_DELETE);
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "ar");
  // With a limit of 3 and 2 characters present, only 'x' fits; 'y' and 'z' are dropped and the
  // caret ends at 1.
  SendMessageA(edit, EM_LIMITTEXT, 3, 0);
  desktop::TypeText("xyz");
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "xar");
  // Both start at 9 so the checks prove EM_GETSEL wrote them.
  DWORD from = 9, to = 9;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(to, 1u);
}

TEST_F(InputTest, AnEditAsksItsParentForItsColours) {
  HWND parent = Child("KvPlain", 0, 0, 100, 100);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 15, parent, nullptr, nullptr, nullptr);
  // Returns a system-colour index plus one as the brush the edit paints with.
  ReactTo(WM_CTLCOLOREDIT, [](HWND, WPARAM, LPARAM) -> LRESULT { return COLOR_BTNFACE + 1; });
  ClearMessageLog();
  // Pumping lets the edit paint, which is when it asks its parent.
  desktop::PumpMessages();
  auto asked = LoggedOf(parent, {WM_CTLCOLOREDIT});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(asked[0].lParam), edit);
  EXPECT_NE(asked[0].wParam, 0u);  // the edit's paint DC
  EXPECT_EQ(desktop::WindowPixel(edit, 5, 5), GetSysColor(COLOR_BTNFACE));
  // Parent pixel (15, 15) lies inside the edit at (10, 10), as its pixel (5, 5).
  EXPECT_EQ(desktop::WindowPixel(parent, 15, 15), GetSysColor(COLOR_BTNFACE));
}

TEST_F(InputTest, TheLastCursorSetIsVisible) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZENS);
  ASSERT_NE(arrow, nullptr);
  // Loading a system cursor again yields the same handle.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(0x1000), IDC_ARROW), nullptr);
  SetCursor(sizing);
  // SetCursor returns the cursor it replaces.
  EXPECT_EQ(SetCursor(arrow), sizing);
  EXPECT_EQ(desktop::CurrentCursor(), arrow);
  EXPECT_EQ(desktop::CurrentCursorId(), 32512);
  // The class cursor shows when the mouse moves over an edit control.
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 15, host_, nullptr, nullptr, nullptr);
  POINT p = desktop::ScreenPoint(edit, 3, 3);
  // Over the edit, the current cursor becomes the edit class's cursor, reported by its id.
  desktop::MouseMove(p.x, p.y);
  EXPECT_EQ(desktop::CurrentCursorId(), 32513);
}

}  // namespace
