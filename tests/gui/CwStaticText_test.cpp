/*
 * Checks how text views share their glyph strips, how SetText and GetText bound the stored and
 * copied text, how text is placed by alignment with symbol cells, and which text views take the
 * keyboard focus. The strips are globals (gCwDisplayFont, gCwSmallGlyphs, gCwSelectionFont), so
 * the first test writes images of different heights and reads each global's height to tell which
 * file filled it. The drawing tests put the text on a black frame, so any non-black pixel the host
 * reports comes from a glyph.
 */
#include "gui/CwStaticText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/CwDrawContext.h"
#include "gui/CwEditText.h"
#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwSharedResources.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/TestImages.h"

namespace {

constexpr CwRect kFrameRect{0, 0, 120, 70};
// Text views are placed here in every test, so the pixel checks add 10 to x and 40 to y to reach
// window coordinates.
constexpr CwRect kTextRect{10, 40, 110, 60};  // 100 x 20

// Sums every glyph width of the display font, so a strip written this wide holds exactly one row
// of all its glyphs.
int StripWidth() {
  int w = 0;
  for (int v : kCwDisplayFontWidths.widths) w += v;
  return w;
}

// A fill background of zero colour values, so the frame itself paints black under every view.
CwFrame* BlackFrame() {
  auto* frame = new CwFrame(&kFrameRect);
  int black[2] = {0, 0};
  frame->SetBackground(kCwBackgroundFill, black, nullptr);
  return frame;
}

class CwStaticTextTest : public ImageTest {};

// Whatever image a later text view names, every text draws with the strips that the first
// one loaded; a strip nobody loaded yet goes to the first view that names one.
TEST_F(CwStaticTextTest, TheFirstTextViewDecidesTheSharedStrips) {
  // Each image has its own height (4 or 6, 7 or 9), so a global's height shows which file loaded
  // it.
  WriteImage("font_a.png", StripWidth(), 4, [](int, int) { return 0xFF0000FFu; });
  WriteImage("font_b.png", StripWidth(), 6, [](int, int) { return 0xFFFF0000u; });
  WriteImage("symbols_b.png", 13 * 31, 5, [](int, int) { return 0xFF00FF00u; });
  WriteImage("sel_a.png", StripWidth(), 7, [](int, int) { return 0xFF00FF00u; });
  WriteImage("sel_b.png", StripWidth(), 9, [](int, int) { return 0xFF00FF00u; });

  auto* frame = BlackFrame();
  // Names no symbol strip (nullptr), so the small-glyph strip is still unloaded after this view
  // and the second view's symbols_b.png fills it.
  auto* first = new CwStaticText(&kTextRect, "font_a.png", &kCwDisplayFontWidths, "A", 63, nullptr, 0);
  CwRect lower{10, 10, 110, 30};
  auto* second = new CwStaticText(&lower, "font_b.png", &kCwDisplayFontWidths, "A", 63, "symbols_b.png", 13);
  frame->AddChild(first);
  frame->AddChild(second);
  // 4 rather than 6: font_a.png from the first view stays, although the second view names
  // font_b.png.
  EXPECT_EQ(gCwDisplayFont.height, 4);
  EXPECT_EQ(gCwSmallGlyphs.height, 5) << "the first text that names a symbol strip";

  // The first edit text loads the selection strip from sel_a.png; the second one, built and
  // deleted at once, names sel_b.png and must not replace it.
  auto* edit = new CwEditText(&kTextRect, "font_b.png", "sel_a.png", &kCwDisplayFontWidths, nullptr, 63);
  delete new CwEditText(&kTextRect, "font_b.png", "sel_b.png", &kCwDisplayFontWidths, nullptr, 63);
  EXPECT_EQ(gCwSelectionFont.height, 7);
  delete edit;
  // Every image named above exists, so no load counts as failed.
  EXPECT_EQ(gGuiLoadFailed, 0);

  EditorTestHost host(frame);
  // "A" (6 columns, 5 of text width) centred in 100 x 20: columns 48..53, rows 8..11 (the
  // strip is 4 high).
  EXPECT_EQ(host.Pixel(10 + 50, 10 + 9), 0x0000FEu) << "the second text draws the first image";
  // The lower view at y 40 is the first text; both texts show the same colour because both draw
  // from the strip of font_a.png.
  EXPECT_EQ(host.Pixel(10 + 50, 40 + 9), 0x0000FEu);
}

TEST_F(CwStaticTextTest, SetTextAndGetTextStayWithinTheirBounds) {
  struct Case {
    int maxLength;
    const char* set;
    int n;
    const char* stored;
    const char* got;
  };
  const Case cases[] = {
      {5, "abcdefgh", 63, "abcde", "abcde"}, {5, "abcdefgh", 3, "abcde", "abc"}, {5, "ab", 63, "ab", "ab"},
      {5, nullptr, 63, "", ""},              {0, "abc", 63, "", ""},             {63, "abc", 0, "abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.maxLength << " n " << c.n);
    // Starts from "old" so the nullptr case shows SetText clears the text rather than keeping the
    // previous one.
    CwStaticText text(&kTextRect, nullptr, &kCwDisplayFontWidths, "old", c.maxLength, nullptr, 0);
    text.SetText(c.set);
    EXPECT_STREQ(text.Text(), c.stored);
    char buffer[70];
    // Filling with 'x' makes a missing terminator show up as trailing x characters, which both
    // checks below would catch.
    std::memset(buffer, 'x', sizeof buffer);
    text.GetText(buffer, c.n);
    EXPECT_STREQ(buffer, c.got);
    // For {5, "abcdefgh", 3}: the view stores "abcde" (maxLength 5), GetText copies "abc" and
    // writes the terminator at buffer[3].
    EXPECT_EQ(buffer[c.n], '\0') << "terminated at index n";
  }
}

// The text is drawn by its alignment, symbols (codes below 32) from the small-glyph cells.
TEST_F(CwStaticTextTest, DrawsByItsAlignmentWithSymbols) {
  MakeTestFontStrip(&gCwDisplayFont, 8, 0xFF00FF00u);
  // Each 13-column cell has red equal to its index plus 1, so a pixel's red value names the cell
  // drawn; the check below expects red 2 for code 2, i.e. cell 1.
  MakeTestBitmap(&gCwSmallGlyphs, 13 * 31, 8, [](int x, int) { return 0xFF000000u | (x / 13 + 1) << 16; });
  auto* frame = BlackFrame();
  // The literal is split so the hex escape ends after 02; "\x02A" would be read as one character
  // 0x2A.
  auto* text = new CwStaticText(&kTextRect, "unused.png", &kCwDisplayFontWidths, "\x02" "A", 63, nullptr, 13);
  frame->AddChild(text);
  EditorTestHost host(frame);
  // Centred: 13 + 5 = 18 wide, so x = 50 - 9 = 41; 8 high, y = 10 - 4 = 6.
  EXPECT_EQ(host.Pixel(10 + 41, 40 + 6), 0x020000u) << "symbol 2";
  EXPECT_EQ(host.Pixel(10 + 55, 40 + 6), 0x00FF41u) << "A after the symbol's 12 columns";
  // The column just left of the centred block stays at the frame's black.
  EXPECT_EQ(host.Pixel(10 + 40, 40 + 6), 0u);

  text->SetAlign(kCwAlignRight | kCwAlignBottom);
  host.RepaintAll();
  // The bottom-right pixel of the 100 x 20 rect now holds the A.
  EXPECT_EQ(host.Pixel(10 + 100 - 1, 40 + 20 - 1), 0x00FF41u) << "right and bottom";
  // After the repaint the old centred position is back to black.
  EXPECT_EQ(host.Pixel(10 + 41, 40 + 6), 0u);
}

TEST_F(CwStaticTextTest, OnlySelectableEditableTextsTakeTheFocus) {
  struct Case {
    const char* name;
    bool editable;
    bool selectable;
    bool focused;
  };
  const Case cases[] = {
      {"static text", false, true, false},
      {"editable text", true, true, true},
      {"editable text, not selectable", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* frame = BlackFrame();
    // Both kinds are created with text "12" and maxLength 63; only the class and the selectable
    // flag vary between cases.
    CwStaticText* text =
        c.editable ? new CwEditText(&kTextRect, nullptr, nullptr, &kCwDisplayFontWidths, "12", 63)
                   : new CwStaticText(&kTextRect, nullptr, &kCwDisplayFontWidths, "12", 63, nullptr, 0);
    text->SetSelectable(c.selectable ? 1 : 0);
    frame->AddChild(text);
    EditorTestHost host(frame);
    host.Key(VK_TAB);  // the frame focuses the first focusable view
    EXPECT_EQ(host.frame()->GetKeyFocus() == text, c.focused);
    // (60, 50) lies inside kTextRect, so the click lands on the text view.
    host.Click(60, 50);
    EXPECT_EQ(host.frame()->GetKeyFocus() == text, c.focused && c.editable);
  }
}

}  // namespace
