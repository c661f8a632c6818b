/*
 * Tests how CwFrame routes presses, moves and keys to its views, opens and closes host edit
 * gestures, holds key focus and mouse capture, paints and runs idle ticks. FrameTest builds a 200
 * x 100 ProbeFrame that each test fills with ProbeView and ProbeContainer children; Open then
 * hands it to an EditorTestHost. Every probe writes lines to one shared CallLog. Tests compare
 * those lines, or the subset Only keeps by prefix, with expected sequences, together with the
 * host's gesture indices, capture state and screen pixels.
 */
#include "gui/CwFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/util/VnGlobals.h"
#include "gui/CwGuiHostIFace.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/ProbeView.h"
#include "tests/support/TestDesktop.h"

namespace {

using Lines = std::vector<std::string>;

// The frame paints this colour, and tests read it at pixels that no view covers.
constexpr int64_t kBackground = 0x202020;

// A 200 x 100 editor whose tree a test builds before opening it in the test host.
class FrameTest : public DesktopTest {
 protected:
  // Once a host exists it owns the frame, so resetting the host deletes it; otherwise the frame
  // was never handed over and is deleted here. A test that resets the host itself also nulls
  // frame, so the delete then does nothing.
  void TearDown() override {
    if (host)
      host.reset();
    else
      delete frame;
    DesktopTest::TearDown();
  }

  // Add returns the view with the type it was passed as, so a test can keep configuring it after
  // adding it.
  template <class V>
  V* Add(CwViewContainer* parent, V* view) {
    parent->AddChild(view);
    return view;
  }
  ProbeView* Probe(CwViewContainer* parent, const char* name, CwRect rect, int64_t colour = -1) {
    return Add(parent, new ProbeView(name, rect, &log, colour));
  }

  // The log is cleared after the host is built, so calls made while opening are kept out of each
  // test's expectations.
  void Open(EditorTestHost::Options options = {}) {
    options.log = &log;
    host = std::make_unique<EditorTestHost>(frame, options);
    log.Clear();
  }

  // The log lines that start with any of the prefixes, in order.
  Lines Only(std::initializer_list<std::string> prefixes) const {
    // A line is kept once even if it matches several prefixes, because the inner loop stops at the
    // first match.
    Lines out;
    for (const std::string& line : log.calls)
      for (const std::string& p : prefixes)
        if (line.compare(0, p.size(), p) == 0) {
          out.push_back(line);
          break;
        }
    return out;
  }

  CallLog log;
  ProbeFrame* frame = new ProbeFrame(CwRect{0, 0, 200, 100}, &log, kBackground);
  std::unique_ptr<EditorTestHost> host;
};

// --- Routing the mouse ---

TEST_F(FrameTest, PressesGoToTheTopmostVisibleViewWithLocalCoordinates) {
  Probe(frame, "A", {10, 10, 60, 40});
  // Press coordinates in the log are local to the view hit: (45, 25) lies in both A and B, goes to
  // B, and B's top-left (40, 20) makes it 5,5.
  Probe(frame, "B", {40, 20, 90, 60});  // later, so above A where they overlap
  auto* c = Add(frame, new ProbeContainer("C", {100, 10, 190, 90}, &log));
  Probe(c, "C1", {10, 10, 30, 30});
  auto* h = Add(frame, new ProbeContainer("H", {0, 60, 50, 100}, &log));
  Probe(h, "H1", {0, 0, 50, 40});
  h->SetVisible(0);  // hides H1 too
  Open();

  struct Case {
    int x, y;
    Lines expected;
    int result;
  };
  // C1 sits at (10, 10) inside C at (100, 10), so (115, 25) reaches it as 5,5. (150, 50) is in C
  // but off C1, giving 50,40. (10, 80) is over the hidden H and (95, 5) between B and C; both fall
  // to the frame itself, and the result is then 0.
  const Case cases[] = {
      {15, 15, {"frame downview A", "A down 5,5"}, 1},
      {45, 25, {"frame downview B", "B down 5,5"}, 1},
      {115, 25, {"frame downview C1", "C1 down 5,5"}, 1},
      {150, 50, {"frame downview C", "C down 50,40"}, 1},  // inside the container, outside its child
      {10, 80, {"frame downview frame", "frame down 10,80"}, 0},
      {95, 5, {"frame downview frame", "frame down 95,5"}, 0},
  };
  for (const Case& c : cases) {
    // Each press is preceded by a move to the same point and followed by a release, so no case
    // starts with a button still held.
    host->Move(c.x, c.y);
    log.Clear();
    host->Press(c.x, c.y);
    EXPECT_EQ(log.calls, c.expected) << c.x << "," << c.y;
    EXPECT_EQ(host->lastResult(), c.result) << c.x << "," << c.y;
    host->Release(c.x, c.y);
  }

  // Outside the frame's rect nothing is under the point (a shell's own record can get there).
  log.Clear();
  // Dispatching directly, rather than through the host window, lets a point beyond the 200-pixel
  // width reach the frame; "-" means no view was found there.
  CwEvent press{};
  press.type = CwEventMouseDown;
  press.x = 250;
  press.y = 50;
  EXPECT_EQ(host->Dispatch(press), 0);
  EXPECT_EQ(log.calls, (Lines{"frame downview -"}));
}

// A drags, is touch capable and is bound to parameter 5, so pressing it opens a gesture on 5 and
// captures the mouse.
TEST_F(FrameTest, WhileCapturedEveryMoveGoesToTheCaptureViewRelativeToItsRect) {
  ProbeView* a = Probe(frame, "A", {10, 10, 60, 40});
  a->press = ProbePress::Drag;
  a->SetTouchCapable(1);
  a->Bind(0, 0, 5, 1);
  a->logMovesOnlyWhileCapturing = true;
  auto* c = Add(frame, new ProbeContainer("C", {100, 10, 190, 90}, &log));
  Probe(c, "C1", {10, 10, 30, 30});
  Open();

  host->Press(15, 15);
  EXPECT_EQ(log.calls, (Lines{"frame downview A", "A down 5,5", "BeginEdit 1 loading 0", "CaptureMouse"}));
  EXPECT_EQ(host->guiHost().beginIndices, (std::vector<int>{5}));

  struct Case {
    int x, y;
    std::string expected;
  };
  // Moves are made relative to A's top-left (10, 10) even far outside the editor: (300, -20)
  // becomes 290,-30.
  const Case moves[] = {
      {300, -20, "A move 290,-30"},  // far outside the editor
      {-5, -5, "A move -15,-15"},
      {115, 25, "A move 105,15"},  // over another view
  };
  for (const Case& m : moves) {
    log.Clear();
    host->Move(m.x, m.y);
    EXPECT_EQ(log.calls, (Lines{m.expected})) << m.x << "," << m.y;
  }

  // The release goes to A, not to C1 under the pointer; it ends the gesture on 5 and frees both
  // the frame's capture view and the system capture.
  log.Clear();
  host->Release(115, 25);
  EXPECT_EQ(log.calls, (Lines{"A up 105,15", "EndEdit 1 loading 0", "ReleaseMouse"}));
  EXPECT_EQ(host->guiHost().endIndices, (std::vector<int>{5}));
  EXPECT_EQ(frame->GetCaptureView(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);

  // Released: the pointer's view has the mouse again.
  log.Clear();
  host->Move(115, 25);
  EXPECT_EQ(log.calls, (Lines{"C1 move 5,5"}));
}

// With no host interface, capture falls back to the system capture on the host window, and no
// gesture or capture lines are logged, so Only leaves A's lines alone. The move to (-20, 5)
// reaches A as -30,-5.
TEST_F(FrameTest, WithoutAHostInterfaceTheFrameCapturesOnItsWindow) {
  ProbeView* a = Probe(frame, "A", {10, 10, 60, 40});
  a->press = ProbePress::Drag;
  a->SetTouchCapable(1);
  a->Bind(0, 0, 5, 1);
  a->logMovesOnlyWhileCapturing = true;
  EditorTestHost::Options options;
  options.withGuiHost = false;
  Open(options);

  host->Press(15, 15);
  EXPECT_EQ(GetCapture(), host->window());
  host->Move(-20, 5);
  host->Release(-20, 5);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Only({"A", "Begin", "End", "Capture", "Release"}),
            (Lines{"A down 5,5", "A move -30,-5", "A up -30,-5"}));
}

// --- Drag gestures ---

TEST_F(FrameTest, DragsOpenAGestureOnlyForATouchCapableControlWithAParameter) {
  // A gesture opens only for a touch-capable view that finds a parameter index, its own or else
  // its parent's: own -1 with parent 9 gives a gesture on 9. The mouse is captured in every case.
  struct Case {
    const char* name;
    int touch, own, parentIndex;
    std::vector<int> gesture;  // empty: no BeginEdit or EndEdit
  };
  const Case cases[] = {
      {"bound, touch-capable", 1, 5, -1, {5}},
      {"not touch-capable", 0, 5, -1, {}},
      {"unbound, parent's index", 1, -1, 9, {9}},
      {"unbound anywhere", 1, -1, -1, {}},
  };
  auto* parent = Add(frame, new ProbeContainer("P", {0, 0, 100, 100}, &log));
  ProbeView* d = Probe(parent, "D", {10, 10, 60, 40});
  d->press = ProbePress::Drag;
  d->logMovesOnlyWhileCapturing = true;
  Open();
  for (const Case& c : cases) {
    d->SetTouchCapable(c.touch);
    d->Bind(0, 0, c.own, 1);
    // The parent is rebound in every case so a previous case's index does not carry over.
    parent->Bind(0, 0, c.parentIndex, 1);
    log.Clear();
    host->Press(20, 20);
    host->Move(20, 10);
    host->Release(20, 10);
    Lines expected = c.gesture.empty() ? Lines{"CaptureMouse", "ReleaseMouse"}
                                       : Lines{"BeginEdit 1 loading 0", "CaptureMouse", "EndEdit 1 loading 0",
                                               "ReleaseMouse"};
    EXPECT_EQ(Only({"Begin", "End", "Capture", "Release"}), expected) << c.name;
    if (!c.gesture.empty()) {
      EXPECT_EQ(host->guiHost().beginIndices, c.gesture) << c.name;
      EXPECT_EQ(host->guiHost().endIndices, c.gesture) << c.name;
    }
    // The drag from (20, 20) to (20, 10) reaches D, at (10, 10) inside P at the origin, as 10,0.
    EXPECT_EQ(Only({"D move"}), (Lines{"D move 10,0"})) << c.name;
  }
}

// --- Keyboard focus ---

TEST_F(FrameTest, TabCyclesThroughTheFocusableViewsDepthFirstWithWrapAround) {
  Probe(frame, "N", {0, 0, 10, 10});  // not focusable
  auto* k = Add(frame, new ProbeContainer("K", {20, 0, 100, 50}, &log));
  ProbeView* f1 = Probe(k, "F1", {0, 0, 20, 20});
  ProbeView* f2 = Probe(k, "F2", {30, 0, 50, 20});
  ProbeView* f3 = Probe(frame, "F3", {120, 0, 140, 20});
  ProbeView* hidden = Probe(frame, "I", {150, 0, 170, 20});
  for (ProbeView* f : {f1, f2, f3, hidden}) f->SetFocusable(1);
  hidden->SetVisible(0);
  Open();

  // No focus view: the frame takes Tab and focuses the first focusable view, text selected.
  host->Key(VK_TAB);
  EXPECT_EQ(Only({"F", "I", "Capture", "Release"}), (Lines{"F1 focus+ 1", "CaptureKeyboard"}));
  EXPECT_EQ(host->lastResult(), 1);

  struct Step {
    bool shift;
    const char* focus;
  };
  // Starting at F1, Tab goes to F2 and F3 and wraps to F1; Shift+Tab then goes back to F3 and F2.
  const Step steps[] = {{false, "F2"}, {false, "F3"}, {false, "F1"}, {true, "F3"}, {true, "F2"}};
  for (const Step& s : steps) {
    if (s.shift) host->Hold(VK_SHIFT, true);
    host->Key(VK_TAB);
    if (s.shift) host->Hold(VK_SHIFT, false);
    EXPECT_EQ(ProbeName(frame->GetKeyFocus()), s.focus) << s.shift;
    EXPECT_EQ(host->lastResult(), 0);  // a focus view took the key
  }
  // The keyboard was captured once, when the first view took the focus.
  EXPECT_EQ(log.Count("CaptureKeyboard"), 1);
  // F2 gains the focus twice, once going forward and once going back, and both times with the
  // select-all flag 1.
  EXPECT_EQ(log.Count("F2 focus+ 1"), 2);  // moving keeps "select all" (a focus view existed)

  log.Clear();
  // Typed characters go to the focus view; 113 is the character code of 'q'.
  host->Type("q");
  EXPECT_EQ(Only({"F"}), (Lines{"F2 key 113"}));
}

// With one focusable view, Tab from it has nowhere to go, so the focus is cleared and the keyboard
// released.
TEST_F(FrameTest, TabFromTheOnlyFocusableViewClearsTheFocus) {
  ProbeView* f = Probe(frame, "F", {0, 0, 20, 20});
  f->SetFocusable(1);
  Open();
  host->Key(VK_TAB);
  ASSERT_EQ(frame->GetKeyFocus(), f);
  log.Clear();
  host->Key(VK_TAB);
  EXPECT_EQ(frame->GetKeyFocus(), nullptr);
  EXPECT_EQ(Only({"F focus", "Release", "Capture"}), (Lines{"F focus-", "ReleaseKeyboard"}));
}

// Under the Pro Tools host kind, Tab with no focus view focuses nothing, yet it still reports the
// key as taken.
TEST_F(FrameTest, TabWithoutAFocusViewDoesNothingUnderProTools) {
  Probe(frame, "F", {0, 0, 20, 20})->SetFocusable(1);
  EditorTestHost::Options options;
  options.hostKind = kHostProTools;
  Open(options);
  host->Key(VK_TAB);
  EXPECT_EQ(frame->GetKeyFocus(), nullptr);
  EXPECT_EQ(host->lastResult(), 1);  // the frame still takes the key
  EXPECT_EQ(Only({"F"}), Lines{});
}

TEST_F(FrameTest, APressElsewhereOrAFocusOutFromTheShellClearsTheFocus) {
  ProbeView* f = Probe(frame, "F", {0, 0, 20, 20});
  f->SetFocusable(1);
  // Pressing F takes the focus; B never does.
  f->press = ProbePress::TakeFocus;
  Probe(frame, "B", {40, 0, 60, 20});
  Open();

  host->Click(5, 5);
  ASSERT_EQ(frame->GetKeyFocus(), f);
  log.Clear();
  host->Click(5, 5);  // on the focus view: kept
  EXPECT_EQ(frame->GetKeyFocus(), f);
  EXPECT_EQ(log.Count("F focus-"), 0);

  log.Clear();
  host->Press(45, 5);  // the focus goes before the target hears of the press
  EXPECT_EQ(Only({"F focus", "B down", "Release"}), (Lines{"F focus-", "ReleaseKeyboard", "B down 5,5"}));
  host->Release(45, 5);

  host->Click(5, 5);
  ASSERT_EQ(frame->GetKeyFocus(), f);
  int sender = 0;
  host->Notify(CwNotifyFocusOut, 0, &sender);  // the text-entry child, say: kept
  EXPECT_EQ(frame->GetKeyFocus(), f);
  // A focus-out with no sender clears the focus.
  host->Notify(CwNotifyFocusOut);
  EXPECT_EQ(frame->GetKeyFocus(), nullptr);

  // The editor window losing the system focus says the same through the window procedure.
  host->Click(5, 5);
  ASSERT_EQ(frame->GetKeyFocus(), f);
  // Moving the system focus to the host window reaches the frame as a focus-out, which clears the
  // key focus.
  SetFocus(host->hostWindow());
  EXPECT_EQ(frame->GetKeyFocus(), nullptr);
}

// --- Views leaving the tree ---

TEST_F(FrameTest, AViewRemovedOrDeletedIsNoLongerTheFocusOrCaptureView) {
  // Each case crosses one way of leaving the tree with either the focus or the capture. Losing the
  // capture ends the gesture and releases the mouse, and losing the focus releases the keyboard. A
  // deleted view logs "V gone" before those releases.
  enum class Leave { Remove, RemoveParent, Delete };
  struct Case {
    const char* name;
    Leave leave;
    bool capture;  // else focus
    Lines expected;
  };
  const Case cases[] = {
      {"removed with the focus", Leave::Remove, false, {"ReleaseKeyboard"}},
      {"parent removed, focus inside", Leave::RemoveParent, false, {"ReleaseKeyboard"}},
      {"deleted with the focus", Leave::Delete, false, {"V gone", "ReleaseKeyboard"}},
      {"removed while dragging", Leave::Remove, true, {"EndEdit 1 loading 0", "ReleaseMouse"}},
      {"parent removed while dragging", Leave::RemoveParent, true, {"EndEdit 1 loading 0", "ReleaseMouse"}},
      // The host's gesture closes over what it opened on, even with the view gone.
      {"deleted while dragging", Leave::Delete, true, {"V gone", "EndEdit 1 loading 0", "ReleaseMouse"}},
  };
  Open();
  // Each case builds a fresh P at the same place and deletes it at the end, so no case inherits a
  // view from the one before.
  for (const Case& c : cases) {
    auto* p = Add(frame, new ProbeContainer("P", {0, 0, 100, 100}, &log));
    ProbeView* v = Probe(p, "V", {10, 10, 60, 40});
    v->SetFocusable(1);
    v->SetTouchCapable(1);
    v->Bind(0, 0, 3, 1);
    v->press = c.capture ? ProbePress::Drag : ProbePress::TakeFocus;
    host->Press(20, 20);
    // In the focus case the button is released at once; in the capture case it stays down so V
    // still holds the capture.
    if (!c.capture) host->Release(20, 20);
    ASSERT_EQ(c.capture ? frame->GetCaptureView() : frame->GetKeyFocus(), v) << c.name;

    log.Clear();
    if (c.leave == Leave::Remove) p->RemoveChild(v);
    if (c.leave == Leave::RemoveParent) frame->RemoveChild(p);
    if (c.leave == Leave::Delete) delete v;
    EXPECT_EQ(Only({"V gone", "Begin", "End", "Capture", "Release"}), c.expected) << c.name;
    EXPECT_EQ(frame->GetKeyFocus(), nullptr) << c.name;
    EXPECT_EQ(frame->GetCaptureView(), nullptr) << c.name;

    // The mouse and the keyboard no longer reach it.
    log.Clear();
    host->Move(25, 25);
    host->Release(25, 25);
    host->Key(VK_TAB);
    EXPECT_EQ(Only({"V"}), Lines{}) << c.name;

    // After RemoveChild nothing in the tree owns v, so the test deletes it.
    if (c.leave == Leave::Remove) delete v;
    delete p;  // with v when it is still inside
  }
}

// A host that switches off the band being dragged makes the editor bind the knob to another
// band mid-drag: the gesture must still end on the parameter it began on, or that one stays
// touched in the host.
TEST_F(FrameTest, ADragEndsItsGestureOnTheParametersItBeganOn) {
  // The gesture opens on 12; rebinding to 17 mid-drag must not change it, and exactly one EndEdit
  // follows, on 12.
  ProbeView* a = Probe(frame, "A", {10, 10, 60, 40});
  a->press = ProbePress::Drag;
  a->SetTouchCapable(1);
  a->Bind(0, 0, 12, 1);
  Open();
  host->Press(20, 20);
  a->SetParamIndex(17);
  host->Move(25, 25);
  host->Release(25, 25);
  EXPECT_EQ(host->guiHost().beginIndices, (std::vector<int>{12}));
  EXPECT_EQ(host->guiHost().endIndices, (std::vector<int>{12}));
  EXPECT_EQ(host->log().Count("EndEdit"), 1);
}

// Expected order: end the drag's gesture and release the mouse, close the views with each
// container after its children (A, B, P, C), then delete them with a container before its children
// (P, A, B, C).
TEST_F(FrameTest, DeletingTheFrameEndsTheDragThenClosesTheTreeThenDeletesIt) {
  auto* p = Add(frame, new ProbeContainer("P", {0, 0, 100, 100}, &log));
  ProbeView* a = Probe(p, "A", {10, 10, 60, 40});
  Probe(p, "B", {60, 10, 90, 40});
  Probe(frame, "C", {120, 10, 150, 40});
  a->press = ProbePress::Drag;
  a->SetTouchCapable(1);
  a->Bind(0, 0, 2, 1);
  Open();
  host->Press(20, 20);
  log.Clear();
  host.reset();
  // Nulled so that TearDown's delete does nothing; the host already deleted the frame.
  frame = nullptr;
  EXPECT_EQ(log.calls, (Lines{"EndEdit 1 loading 0", "ReleaseMouse", "A close", "B close", "P close", "C close",
                              "P gone", "A gone", "B gone", "C gone"}));
}

// --- Opening and events before it ---

TEST_F(FrameTest, EveryEventBeforeOpenIsIgnored) {
  ProbeView* a = Probe(frame, "A", {10, 10, 60, 40}, 0xFF0000);
  a->SetFocusable(1);
  a->Bind(0, 0, 7, 1);
  EditorTestHost::Options options;
  // The host wraps the frame without opening it, so every event below arrives before Open.
  options.open = false;
  Open(options);

  host->Press(20, 20);
  EXPECT_EQ(host->lastResult(), 0);
  host->Release(20, 20);
  host->DoubleClick(20, 20);
  host->Key(VK_TAB);
  host->Type("ab");
  host->Idle();
  host->AdvanceClock(250);
  host->Notify(CwNotifyRefreshAll);
  CwEvent paint{};
  paint.type = CwEventPaint;
  EXPECT_EQ(host->Dispatch(paint), 0);
  host->RepaintAll();
  EXPECT_EQ(log.calls, Lines{});
  EXPECT_EQ(a->draws, 0);
  EXPECT_EQ(frame->GetKeyFocus(), nullptr);
  // A's red never reached the screen, since nothing painted before opening.
  EXPECT_NE(host->Pixel(20, 20), 0xFF0000u);

  // Opening: the frame's hook first, then the tree; the shell's refresh-all follows.
  host->Open();
  EXPECT_EQ(Only({"frame", "A open", "A notify", "A refresh"}),
            (Lines{"frame openframe", "A open", "A notify 1 arg 0", "A refresh"}));
  EXPECT_EQ(host->Pixel(20, 20), 0xFF0000u);
  // After opening, A holds parameter 7's normalised value.
  EXPECT_FLOAT_EQ(a->GetValue(), host->params().GetNormalized(7));
}

TEST_F(FrameTest, AFrameOpenedWithoutAWindowPaintsNothingAndInvalidatesNothing) {
  ProbeView* a = Probe(frame, "A", {10, 10, 60, 40}, 0xFF0000);
  CallLog other;
  RecordingParamIFace params(&other);
  RecordingGuiHost gui(&other);
  // Opening with a null window makes paint return 1 without drawing, and invalidating or setting a
  // value creates no device context; the sample rate reads 44100 here.
  frame->Open(nullptr, &params, &gui);  // as Pro Tools opens it first
  CwEvent paint{};
  paint.type = CwEventPaint;
  EXPECT_EQ(frame->Dispatch(&paint), 1);
  a->Invalidate();
  a->SetValue(0.5f, 0);
  EXPECT_EQ(a->draws, 0);
  EXPECT_EQ(desktop::LiveDcCount(), 0);
  EXPECT_FLOAT_EQ(frame->GetSampleRate(), 44100.0f);
}

// --- Modifier conventions ---

TEST_F(FrameTest, FineAdjustAndResetFollowTheHostKind) {
  struct Case {
    int hostKind;
    std::vector<int> held;
    int modifiers, fine, fineShiftOnly, reset;
  };
  // Modifier bits are Shift 1, Control 2, Alt 4, so Shift+Control gives 3; the right button adds
  // no bit but counts as fine adjust. Under VST and DirectX, Shift is fine and Control resets.
  // Under Pro Tools, Control is fine and Alt resets, and Shift counts only for IsFineAdjust(1).
  const Case cases[] = {
      {kHostVst, {}, 0, 0, 0, 0},
      {kHostVst, {VK_SHIFT}, 1, 1, 1, 0},
      {kHostVst, {VK_CONTROL}, 2, 0, 0, 1},
      {kHostVst, {VK_MENU}, 4, 0, 0, 0},
      {kHostVst, {VK_RBUTTON}, 0, 1, 1, 0},
      {kHostVst, {VK_SHIFT, VK_CONTROL}, 3, 1, 1, 1},
      {kHostDirectX, {VK_SHIFT}, 1, 1, 1, 0},
      {kHostDirectX, {VK_CONTROL}, 2, 0, 0, 1},
      {kHostProTools, {VK_SHIFT}, 1, 0, 1, 0},
      {kHostProTools, {VK_CONTROL}, 2, 1, 0, 0},
      {kHostProTools, {VK_MENU}, 4, 0, 0, 1},
      {kHostProTools, {VK_RBUTTON}, 0, 1, 1, 0},
      {kHostProTools, {VK_LSHIFT}, 1, 0, 1, 0},  // either Shift key counts
  };
  for (const Case& c : cases) {
    gHostKind = c.hostKind;
    for (int key : c.held) desktop::SetKeyState(key, true);
    std::string name = std::to_string(c.hostKind) + " holding " + std::to_string(c.held.size());
    EXPECT_EQ(CwGetModifierKeys(), c.modifiers) << name;
    EXPECT_EQ(frame->IsFineAdjust(0), c.fine) << name;
    EXPECT_EQ(frame->IsFineAdjust(1), c.fineShiftOnly) << name;
    EXPECT_EQ(CwIsResetModifier(), c.reset) << name;
    EXPECT_EQ(frame->IsResetClick(), c.reset) << name;
    // Held keys are released so the next case starts with none down.
    for (int key : c.held) desktop::SetKeyState(key, false);
  }
}

TEST_F(FrameTest, ADoubleClickAsksForTheDefaultAndTheRightButtonForFineAdjust) {
  ProbeView* a = Probe(frame, "A", {10, 10, 60, 40});
  Open();
  host->Click(20, 20);
  EXPECT_EQ(a->resetAtPress, 0);
  // A second apart, the two clicks are not a double click, so only the explicit DoubleClick sets
  // the reset flag.
  host->AdvanceClock(1000);  // not a double click with the first
  host->DoubleClick(20, 20);
  EXPECT_EQ(a->resetAtPress, 1);
  EXPECT_EQ(frame->IsDoubleClick(), 0);  // the release after it has no flag
  host->AdvanceClock(1000);
  // A right-button press asks for fine adjust and not for reset.
  host->Press(20, 20, desktop::MouseButton::Right);
  EXPECT_EQ(a->fineAtPress, 1);
  EXPECT_EQ(a->resetAtPress, 0);
  host->Release(20, 20, desktop::MouseButton::Right);

  // A press of the other button while one is held reaches nobody.
  host->Press(20, 20);
  log.Clear();
  host->Press(20, 20, desktop::MouseButton::Right);
  // The second button's press returns -1 and A hears nothing.
  EXPECT_EQ(host->lastResult(), -1);
  host->Release(20, 20, desktop::MouseButton::Right);
  EXPECT_EQ(Only({"A"}), Lines{});
}

// --- Painting ---

TEST_F(FrameTest, ARepaintDrawsOnlyTheViewsInTheUpdateRegionAndChangesNothingOutsideIt) {
  ProbeView* a = Probe(frame, "A", {10, 10, 60, 40}, 0xFF0000);
  ProbeView* b = Probe(frame, "B", {100, 10, 150, 40}, 0x00FF00);
  Open();
  ASSERT_EQ(host->Pixel(20, 20), 0xFF0000u);
  ASSERT_EQ(host->Pixel(120, 20), 0x00FF00u);
  ASSERT_EQ(host->Pixel(5, 5), static_cast<uint32_t>(kBackground));

  // Colours change without invalidating, so the screen shows a new colour only where something is
  // repainted.
  a->SetColour(0x0000FF);
  b->SetColour(0xFFFF00);
  int drawsA = a->draws, drawsB = b->draws, paints = host->paintCount();
  b->Invalidate();
  host->Paint();
  EXPECT_EQ(host->paintCount(), paints + 1);
  EXPECT_EQ(host->Pixel(120, 20), 0xFFFF00u);
  EXPECT_EQ(host->Pixel(20, 20), 0xFF0000u);  // A is outside the region: neither drawn nor shown
  EXPECT_EQ(a->draws, drawsA);
  EXPECT_EQ(b->draws, drawsB + 1);

  // Half of A invalidated: A draws, but only that half reaches the screen.
  RECT half{10, 10, 35, 40};
  InvalidateRect(host->window(), &half, FALSE);
  host->Paint();
  EXPECT_EQ(a->draws, drawsA + 1);
  // The half region is x 10..34 with right exclusive: (12, 12) and (34, 39) show the new blue,
  // (35, 12) keeps the old red and (9, 12) stays background.
  EXPECT_EQ(host->Pixel(12, 12), 0x0000FFu);
  EXPECT_EQ(host->Pixel(34, 39), 0x0000FFu);
  EXPECT_EQ(host->Pixel(35, 12), 0xFF0000u);
  EXPECT_EQ(host->Pixel(9, 12), static_cast<uint32_t>(kBackground));
  EXPECT_EQ(host->Pixel(120, 20), 0xFFFF00u);
  EXPECT_EQ(desktop::LiveDcCount(), 0);  // the memory DC and bitmap went with the paint
}

TEST_F(FrameTest, ChildrenDrawAtTheirPlaceClippedToTheirContainer) {
  // Q spans P-local (30, 20)..(80, 60), i.e. (150, 70)..(200, 110) on the frame, but P clips it at
  // (170, 90): (169, 89) is magenta and (175, 80) and (160, 95) are background.
  auto* p = Add(frame, new ProbeContainer("P", {120, 50, 170, 90}, &log, 0x808080));
  Probe(p, "Q", {30, 20, 80, 60}, 0xFF00FF);  // reaches past P's right and bottom edges
  Open();
  EXPECT_EQ(host->Pixel(121, 51), 0x808080u);
  EXPECT_EQ(host->Pixel(149, 69), 0x808080u);
  EXPECT_EQ(host->Pixel(150, 70), 0xFF00FFu);
  EXPECT_EQ(host->Pixel(169, 89), 0xFF00FFu);
  EXPECT_EQ(host->Pixel(175, 80), static_cast<uint32_t>(kBackground));
  EXPECT_EQ(host->Pixel(160, 95), static_cast<uint32_t>(kBackground));
}

TEST_F(FrameTest, TheEditorSavesAsAPicture) {
  Probe(frame, "A", {10, 10, 60, 40}, 0xFF0000);
  Open();
  TempDir dir;
  ASSERT_TRUE(host->SavePng(dir.File("editor.png")));
  desktop::WindowImage image = host->Capture();
  EXPECT_EQ(image.width, 200);
  EXPECT_EQ(image.height, 100);
  // Pixels are stored row by row, so (20, 20) is at 20 * 200 + 20; the mask drops the top byte.
  EXPECT_EQ(image.pixels[20 * 200 + 20] & 0xFFFFFFu, 0xFF0000u);
}

// --- Idle and the clock ---

TEST_F(FrameTest, TheWindowTimerGivesOneIdleTickPerHundredMilliseconds) {
  Probe(frame, "A", {10, 10, 60, 40});
  Open();
  // 350 milliseconds give three idle ticks at one per 100; an explicit Idle adds a fourth.
  host->AdvanceClock(350);
  EXPECT_EQ(log.Count("A notify 4"), 3);
  host->Idle();
  EXPECT_EQ(log.Count("A notify 4"), 4);
}

}  // namespace
