#include "gui/CwEditText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwSharedResources.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

constexpr CwRect kFrameRect{0, 0, 120, 100};
constexpr CwRect kEditRects[3] = {{10, 10, 110, 30}, {10, 40, 110, 60}, {10, 70, 110, 90}};  // 100 x 20
constexpr uint32_t kDisplayBase = 0xFF00FF00u;    // glyph pixels: green | code
constexpr uint32_t kSelectionBase = 0xFFFF0000u;  // selected glyph pixels: red | code
constexpr int kIBeamCursor = 32513;               // IDC_IBEAM

class CwEditTextTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // Strips 8 high, made before the texts so the texts keep them.
    MakeTestFontStrip(&gCwDisplayFont, 8, kDisplayBase);
    MakeTestFontStrip(&gCwSelectionFont, 8, kSelectionBase);
  }

  // A black frame, a recording container, three editable texts (max 63) holding text and a
  // static text after them; an opened host with an empty log.
  std::unique_ptr<EditorTestHost> Open(const std::string& text, int maxLength = 63) {
    auto* frame = new CwFrame(&kFrameRect);
    int black[2] = {0, 0};
    frame->SetBackground(kCwBackgroundFill, black, nullptr);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    for (int i = 0; i < 3; ++i) {
      edits_[i] = new CwEditText(&kEditRects[i], "font.png", kCwSelectionFontImage, &kCwDisplayFontWidths,
                                 text.c_str(), maxLength);
      parent_->AddChild(edits_[i]);
      std::string name = "e";
      parent_->Name(edits_[i], name.append(std::to_string(i + 1)));
    }
    CwRect below{0, 95, 120, 100};
    parent_->AddChild(new CwStaticText(&below, nullptr, &kCwDisplayFontWidths, "static", 63, nullptr, 0));
    auto host = std::make_unique<EditorTestHost>(frame);
    host->log().Clear();
    parent_->SetLog(&host->log());
    return host;
  }

  // Keys as a person gives them: "Left", "Shift+Left", "Ctrl+V", ...; anything else is typed.
  static void Press(EditorTestHost& host, const std::string& keys) {
    struct Named {
      const char* name;
      int vk;
    };
    static const Named kNamed[] = {{"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP},       {"Down", VK_DOWN},
                                   {"Back", VK_BACK}, {"Del", VK_DELETE},  {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE},
                                   {"Tab", VK_TAB},   {"V", 'V'},          {"A", 'A'}};
    for (const auto& [prefix, modifier] : {std::pair<std::string, int>{"Shift+", VK_SHIFT}, {"Ctrl+", VK_CONTROL}}) {
      if (keys.rfind(prefix, 0) == 0) {
        host.Hold(modifier, true);
        Press(host, keys.substr(prefix.size()));
        host.Hold(modifier, false);
        return;
      }
    }
    for (const Named& n : kNamed)
      if (keys == n.name) return host.Key(n.vk);
    host.Type(keys);
  }

  RecordingContainer* parent_ = nullptr;
  CwEditText* edits_[3] = {};
};

// One row per key script: the text and selection (anchor, caret) before, the keys, and the
// text, selection and caret after.
TEST_F(CwEditTextTest, KeyScripts) {
  struct Case {
    std::string text;
    int anchor, caret;
    std::vector<std::string> keys;
    std::string after;
    int start, end, caretAfter;
  };
  const std::string full(63, 'a');
  const std::string almost(62, 'a');
  const Case cases[] = {
      {"abc", 0, -1, {"12"}, "12", 0, 0, 2},  // typing over a whole selection
      {"abc", 1, 1, {"Z"}, "aZbc", 1, 1, 2},
      {"", 0, 0, {"Hello World"}, "Hello World", 0, 0, 11},
      {"abcd", 3, 3, {"Shift+Left", "Shift+Left"}, "abcd", 1, 3, 1},
      {"abcd", 3, 1, {"Shift+Right"}, "abcd", 2, 3, 2},
      {"abcd", 1, 1, {"Shift+Right", "Shift+Right", "Shift+Left"}, "abcd", 1, 2, 2},
      {"abc", 0, -1, {"Shift+Left"}, "abc", 0, 2, 2},  // the selection's anchor stays
      {"abc", 0, 0, {"Shift+Left"}, "abc", 0, 0, 0},
      {"abcd", 1, 3, {"Left"}, "abcd", 1, 1, 1},  // a selection collapses to its start
      {"abcd", 3, 1, {"Right"}, "abcd", 3, 3, 3},  // ... or its end
      {"abc", 1, 1, {"Left", "Left", "Left"}, "abc", 1, 1, 0},
      {"abc", 1, 1, {"Right", "Right", "Right"}, "abc", 1, 1, 3},
      {"abc", 0, 0, {"Back"}, "abc", 0, 0, 0},
      {"abc", 3, 3, {"Del"}, "abc", 3, 3, 3},
      {"abc", 3, 3, {"Back"}, "ab", 3, 3, 2},
      {"abc", 0, 0, {"Del"}, "bc", 0, 0, 0},
      {"abcd", 1, 3, {"Back"}, "ad", 0, 0, 1},
      {"abcd", 3, 1, {"Del"}, "ad", 0, 0, 1},
      {"abc", 1, 1, {"Up", "Down"}, "abc", 1, 1, 1},
      {"ab", 2, 2, {"Ctrl+V"}, "ab", 2, 2, 2},  // control characters are ignored
      {"ab", 0, -1, {"Ctrl+V", "Ctrl+A"}, "ab", 0, 2, 2},
      {"abc", 1, 1, {"\xE9\x7F"}, "abc", 1, 1, 1},  // so are codes past 126
      {full, 63, 63, {"x"}, full, 63, 63, 63},
      {almost, 62, 62, {"xyz"}, almost + "x", 62, 62, 63},
      {"abc", 0, -1, {"Enter"}, "abc", 0, 0, 3},
      {"abc", 0, -1, {"Esc"}, "esc", 0, 0, 3},
      {"a", 1, 1, {"Esc"}, "esc", 0, 0, 1},
  };
  for (const Case& c : cases) {
    // Built by appending: GCC 12 misreads operator+ on a literal here.
    std::string trace = c.text;
    for (const std::string& k : c.keys) trace.append(" [").append(k).append("]");
    SCOPED_TRACE(trace);
    auto host = Open(c.text);
    CwEditText* edit = edits_[0];
    host->frame()->SetKeyFocus(edit, 0);
    edit->SetSelection(c.anchor, c.caret);
    for (const std::string& k : c.keys) Press(*host, k);
    EXPECT_EQ(std::string(edit->Text()), c.after);
    EXPECT_EQ(edit->GetSelectionStart(), c.start);
    EXPECT_EQ(edit->GetSelectionEnd(), c.end);
    EXPECT_EQ(edit->GetCaret(), c.caretAfter);
  }
}

// Enter and Escape end the entry: the focus goes and the parent hears of it while the text
// holds what it must commit ("esc" to cancel).
TEST_F(CwEditTextTest, EnterAndEscapeEndTheEntry) {
  for (const char* key : {"Enter", "Esc"}) {
    SCOPED_TRACE(key);
    auto host = Open("12");
    std::string seen;
    parent_->onNotify = [&](const CwEvent* e) {
      if (e->code == CwNotifyFocusOut) seen = edits_[0]->Text();
    };
    host->Key(VK_TAB);  // the first text, all selected
    EXPECT_EQ(host->frame()->GetKeyFocus(), edits_[0]);
    host->Type("34");
    Press(*host, key);
    EXPECT_EQ(host->frame()->GetKeyFocus(), nullptr);
    EXPECT_EQ(seen, std::string(key) == "Esc" ? "esc" : "34");
    EXPECT_EQ(edits_[0]->IsCaretVisible(), 0);
    const std::vector<std::string> expected = {"CaptureKeyboard", "Notify 12 arg 0 from e1", "ReleaseKeyboard"};
    EXPECT_EQ(host->log().calls, expected);
  }
}

// Tab moves to the next focusable view and Shift+Tab to the previous one, with wrap-around;
// the text arrived at has everything selected, the one left tells its parent.
TEST_F(CwEditTextTest, TabAndShiftTabMoveTheFocus) {
  auto host = Open("abc");
  host->frame()->SetKeyFocus(edits_[0], 0);
  struct Step {
    const char* key;
    int focus;
    const char* left;
  };
  const Step steps[] = {
      {"Tab", 1, "e1"}, {"Tab", 2, "e2"}, {"Tab", 0, "e3"}, {"Shift+Tab", 2, "e1"}, {"Shift+Tab", 1, "e3"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    host->log().Clear();
    Press(*host, s.key);
    CwEditText* now = edits_[s.focus];
    ASSERT_EQ(host->frame()->GetKeyFocus(), now);
    EXPECT_EQ(now->GetSelectionStart(), 0);
    EXPECT_EQ(now->GetSelectionEnd(), 3);
    EXPECT_EQ(now->GetCaret(), 3);
    EXPECT_EQ(now->IsCaretVisible(), 1);
    const std::vector<std::string> expected = {std::string("Notify 12 arg 0 from ") + s.left};
    EXPECT_EQ(host->log().calls, expected);
  }
}

// "AB" centred in 100: 'A' from local x 45, 'B' from 50, the text ends at 55. A press in
// the left half of a character puts the caret before it, in the right half after it.
TEST_F(CwEditTextTest, APressPutsTheCaretAtTheNearestCharacterEdge) {
  struct Case {
    int localX;
    int caret;
  };
  const Case cases[] = {{0, 0}, {47, 0}, {48, 1}, {52, 1}, {53, 2}, {99, 2}};
  auto host = Open("AB");
  for (const Case& c : cases) {
    host->AdvanceClock(1000);  // no double click
    host->Click(10 + c.localX, 20);
    EXPECT_EQ(edits_[0]->GetCaret(), c.caret) << "x " << c.localX;
    EXPECT_EQ(edits_[0]->HasSelection(), 0);
    EXPECT_EQ(edits_[0]->CharIndexAt(c.localX), c.caret);
    EXPECT_EQ(host->frame()->GetKeyFocus(), edits_[0]) << "the release takes the focus";
  }
  EXPECT_EQ(desktop::CurrentCursorId(), kIBeamCursor);
}

TEST_F(CwEditTextTest, DraggingShiftClickingAndDoubleClickingSelect) {
  auto host = Open("AB");
  CwEditText* edit = edits_[0];
  host->Drag(10 + 46, 20, 10 + 60, 20, 3);
  EXPECT_EQ(edit->GetSelectionStart(), 0);
  EXPECT_EQ(edit->GetSelectionEnd(), 2);
  EXPECT_EQ(edit->GetCaret(), 2);
  EXPECT_EQ(host->frame()->GetCaptureView(), nullptr);

  host->AdvanceClock(1000);
  host->Click(10 + 50, 20);  // caret 1
  host->AdvanceClock(1000);
  host->Hold(VK_SHIFT, true);
  host->Click(10 + 60, 20);
  host->Hold(VK_SHIFT, false);
  EXPECT_EQ(edit->GetSelectionStart(), 1) << "Shift keeps the anchor";
  EXPECT_EQ(edit->GetSelectionEnd(), 2);

  host->AdvanceClock(1000);
  host->Click(10 + 50, 20);
  EXPECT_EQ(edit->HasSelection(), 0);
  host->AdvanceClock(1000);
  host->DoubleClick(10 + 50, 20);
  EXPECT_EQ(edit->GetSelectionStart(), 0);
  EXPECT_EQ(edit->GetSelectionEnd(), 2);
  EXPECT_EQ(edit->GetCaret(), 2);
  EXPECT_EQ(host->frame()->GetKeyFocus(), edit);
  EXPECT_EQ(host->frame()->GetCaptureView(), nullptr);
}

// A text enters typing only when the user pressed on it: a press elsewhere that is released
// over it (no view held the mouse) leaves the keyboard alone; a press on it released anywhere
// gives it the focus.
TEST_F(CwEditTextTest, OnlyAReleaseEndingItsOwnPressGivesTheFocus) {
  struct Case {
    const char* name;
    int pressX, pressY;
    int releaseX, releaseY;
    int focused;  // index of the text with the focus afterwards, -1 none
  };
  const Case cases[] = {
      {"pressed beside the texts, released on one", 5, 35, 60, 20, -1},
      {"pressed on a text, released on another", 60, 20, 60, 50, 0},
      {"pressed on a text, released outside the editor", 60, 50, 300, 300, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Open("AB");
    host->Press(c.pressX, c.pressY);
    host->Move(c.releaseX, c.releaseY);
    host->Release(c.releaseX, c.releaseY);
    EXPECT_EQ(host->frame()->GetKeyFocus(), c.focused < 0 ? nullptr : edits_[c.focused]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(edits_[i]->IsCaretVisible(), i == c.focused ? 1 : 0) << i;
    EXPECT_EQ(host->log().Count("CaptureKeyboard"), c.focused < 0 ? 0 : 1);
  }
}

// Selected characters come from the selection strip, the rest from the display strip.
TEST_F(CwEditTextTest, DrawsTheSelectionFromTheSelectionStrip) {
  auto host = Open("ab");
  CwEditText* edit = edits_[0];
  const int aX = 10 + 47, bX = 10 + 52, y = 10 + 6 + 3;  // inside 'a' and 'b' (rows 6..13)
  EXPECT_EQ(host->Pixel(aX, y), 0x00FF00u | 'a');
  EXPECT_EQ(host->Pixel(bX, y), 0x00FF00u | 'b');
  edit->SetSelection(0, 1);
  host->Paint();
  EXPECT_EQ(host->Pixel(aX, y), 0xFF0000u | 'a');
  EXPECT_EQ(host->Pixel(bX, y), 0x00FF00u | 'b');
  edit->SetSelection(2, 0);
  host->Paint();
  EXPECT_EQ(host->Pixel(aX, y), 0xFF0000u | 'a');
  EXPECT_EQ(host->Pixel(bX, y), 0xFF0000u | 'b');
}

// The caret is a 2-pixel inverted column at its index, shown while focused and blinking
// with a half-period of 5 idle ticks.
TEST_F(CwEditTextTest, TheCaretBlinksEveryFiveIdleTicks) {
  auto host = Open("ab");
  CwEditText* edit = edits_[0];
  const int caretX = 10 + 55, y = 12;  // after "ab", above the glyphs
  host->frame()->SetKeyFocus(edit, 0);
  edit->SetSelection(2, 2);
  host->Paint();
  auto shown = [&] {
    return host->Pixel(caretX, y) == 0xFFFFFFu && host->Pixel(caretX + 1, y) == 0xFFFFFFu &&
           host->Pixel(caretX + 2, y) == 0u && host->Pixel(caretX - 1, y) == 0u;
  };
  EXPECT_TRUE(shown());
  const bool expected[] = {true, true, true, true, false, false, false, false, false, true};
  for (int tick = 0; tick < 10; ++tick) {
    host->Idle();
    EXPECT_EQ(shown(), expected[tick]) << "after tick " << tick + 1;
    if (!expected[tick]) {
      EXPECT_EQ(host->Pixel(caretX, y), 0u);
    }
  }
  host->Key(VK_LEFT);  // moving the caret restarts the blink, shown
  host->Paint();
  EXPECT_TRUE(host->Pixel(10 + 50, y) == 0xFFFFFFu);
  host->frame()->SetKeyFocus(nullptr, 0);
  host->Paint();
  EXPECT_EQ(host->Pixel(10 + 50, y), 0u) << "no caret without the focus";
}

TEST_F(CwEditTextTest, ATextThatIsNotSelectableIgnoresMouseAndKeys) {
  auto host = Open("abc");
  CwEditText* edit = edits_[0];
  edit->SetSelectable(0);
  host->Click(10 + 50, 20);
  EXPECT_EQ(host->lastResult(), 1) << "taken all the same";
  EXPECT_EQ(host->frame()->GetKeyFocus(), nullptr);
  EXPECT_EQ(edit->OnKeyDown('x'), 0);
  EXPECT_STREQ(edit->Text(), "abc");
  host->Key(VK_TAB);
  EXPECT_EQ(host->frame()->GetKeyFocus(), edits_[1]);
}

TEST_F(CwEditTextTest, ANewTextKeepsCaretAndSelectionInsideAndInsertsStopAtTheMaximum) {
  auto host = Open("abcdef", 5);
  CwEditText* edit = edits_[0];
  EXPECT_STREQ(edit->Text(), "abcde");
  edit->SetSelection(2, 5);
  edit->SetText("abc");
  EXPECT_EQ(edit->GetSelectionStart(), 2);
  EXPECT_EQ(edit->GetSelectionEnd(), 3);
  EXPECT_EQ(edit->GetCaret(), 3);
  EXPECT_EQ(edit->InsertText("xyz", 3), 2);
  EXPECT_STREQ(edit->Text(), "abcxy");
  EXPECT_EQ(edit->GetCaret(), 5);
  EXPECT_EQ(edit->InsertText("z", 1), 0);
  edit->SetSelection(-1, 99);  // both clamped to the end
  EXPECT_EQ(edit->GetSelectionStart(), 5);
  EXPECT_EQ(edit->GetCaret(), 5);
}

}  // namespace
