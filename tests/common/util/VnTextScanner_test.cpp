/*
 * Tests VnTextScanner, which reads from a caller's char cursor, moves the cursor past what it
 * consumes, and collects the matched text into a fixed-capacity buffer that Text() returns.
 * ReadNumber skips leading whitespace, accepts a loose number grammar, and converts the collected
 * text without regard to the process locale. The Take methods collect runs chosen by character
 * sets, a delimiter or whitespace.
 */
#include "common/util/VnTextScanner.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

namespace {

struct NumberCase {
  const char* text;
  int ok;
  const char* collected;  // the number's text when ok
  double value;
  // Leading whitespace skipped before the number counts toward consumed.
  int consumed;  // characters the cursor moved
};

TEST(VnTextScanner, NumberGrammar) {
  // The grammar is loose: repeated signs and dots are collected, and the value is what the
  // conversion makes of that text, so "--5" yields 0 and "1..5" yields 1. An exponent letter
  // without digits fails after the cursor has already moved past it, as does "-.". A leading '+'
  // is not accepted and consumes nothing.
  const NumberCase cases[] = {
      {"12", 1, "12", 12, 2},
      {"  -12.5e1xyz", 1, "-12.5e1", -125, 9},
      {".5", 1, ".5", 0.5, 2},
      {"5.", 1, "5.", 5, 2},
      {"--5", 1, "--5", 0, 3},
      {"1..5", 1, "1..5", 1, 4},
      {"3E+2", 1, "3E+2", 300, 4},
      {"3e-2 ", 1, "3e-2", 0.03, 4},
      {"1.5e", 0, "", 0, 4},
      {"1.5e+", 0, "", 0, 5},
      {"+5", 0, "", 0, 0},
      {"-.", 0, "", 0, 2},
      {"abc", 0, "", 0, 0},
      {"", 0, "", 0, 0},
      {"\t\r\n7", 1, "7", 7, 4},
  };
  for (const auto& c : cases) {
    VnTextScanner scanner(128, 0);
    const char* cursor = c.text;
    double value = -999;
    EXPECT_EQ(scanner.ReadNumber(&cursor, &value), c.ok) << c.text;
    EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    if (c.ok) {
      EXPECT_STREQ(scanner.Text(), c.collected) << c.text;
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

TEST(VnTextScanner, DelimiterFlagRejectsTrailingCharacters) {
  // With kNumberNeedsDelimiter, a number followed directly by "xyz" is rejected, while a following
  // space or the end of text, as in "4", is accepted.
  VnTextScanner strict(128, VnTextScanner::kNumberNeedsDelimiter);
  const char* cursor = "  -12.5e1xyz";
  float f = 0;
  EXPECT_EQ(strict.ReadFloat(&cursor, &f), 0);
  cursor = "-12.5e1 xyz";
  ASSERT_EQ(strict.ReadFloat(&cursor, &f), 1);
  EXPECT_FLOAT_EQ(f, -125.0f);
  cursor = "4";
  EXPECT_EQ(strict.ReadFloat(&cursor, &f), 1);
}

TEST(VnTextScanner, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the string setlocale returns may be overwritten by the next
  // setlocale call.
  std::string saved = previous ? previous : "C";
  // Under a locale with a decimal comma, a locale-dependent conversion would stop at the dot in
  // "2.75".
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  VnTextScanner scanner(128, 0);
  const char* cursor = "2.75";
  double v = 0;
  ASSERT_EQ(scanner.ReadNumber(&cursor, &v), 1);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_DOUBLE_EQ(v, 2.75);
}

TEST(VnTextScanner, CollectsAtMostCapacityMinusOneButConsumesAll) {
  std::string text(300, 'a');
  text += " tail";
  VnTextScanner scanner(128, 0);
  const char* cursor = text.c_str();
  // Capacity 128 keeps one byte for the terminator, so 127 of the 300 characters are collected,
  // yet the cursor passes all 300.
  EXPECT_EQ(std::string(scanner.TakeWord(&cursor)), std::string(127, 'a'));
  EXPECT_EQ(cursor - text.c_str(), 300);
  EXPECT_STREQ(scanner.TakeWord(&cursor), "tail");
}

// A buffer of capacity + 1 bytes cannot be counted in an int at the largest capacity: the
// scanner is then left without a buffer and collects nothing, but still consumes.
TEST(VnTextScanner, LargestCapacityGivesAScannerWithoutABuffer) {
  VnTextScanner scanner(INT_MAX, 0);
  EXPECT_EQ(scanner.Capacity(), 0);  // a caller sizing it for a line must not take it as big enough
  scanner.PutChar('#');
  EXPECT_STREQ(scanner.Text(), "");
  const char* cursor = "word rest";
  EXPECT_STREQ(scanner.TakeWord(&cursor), "");
  // Nothing was collected, but the word was still consumed up to the space.
  EXPECT_STREQ(cursor, " rest");
  scanner.Init(8, 0);  // a later Init still works
  scanner.PutChar('#');
  EXPECT_STREQ(scanner.Text(), "#");
}

TEST(VnTextScanner, TinyBufferStillRecognisesNumbers) {
  // Capacity 1 holds only the terminator, yet ScanNumber still recognises the number.
  VnTextScanner scanner(1, 0);
  const char* cursor = "42";
  EXPECT_EQ(scanner.ScanNumber(&cursor), 1);
  EXPECT_STREQ(scanner.Text(), "");
}

TEST(VnTextScanner, TakeOperations) {
  VnTextScanner scanner(64, 0);
  const char* cursor = "no comma here";
  // TakeUntil stops before the delimiter, or at the end of text when there is none. TakeOne takes
  // a single character only if it is in the set and otherwise returns empty. TakeWord skips
  // leading whitespace and leaves the whitespace that ends the word unconsumed.
  EXPECT_STREQ(scanner.TakeUntil(&cursor, ","), "no comma here");
  EXPECT_EQ(*cursor, 0);

  cursor = "abc,def";
  EXPECT_STREQ(scanner.TakeUntil(&cursor, ","), "abc");
  EXPECT_EQ(*cursor, ',');
  EXPECT_STREQ(scanner.TakeOne(&cursor, ","), ",");
  EXPECT_STREQ(scanner.TakeOne(&cursor, ","), "");
  EXPECT_STREQ(scanner.TakeWhile(&cursor, "fed"), "def");

  cursor = " \t word\tnext";
  EXPECT_STREQ(scanner.TakeWord(&cursor), "word");
  EXPECT_EQ(*cursor, '\t');

  scanner.Clear();
  // Append copies only the first 3 characters, and PutChar adds after them.
  scanner.Append("preset", 3);
  scanner.PutChar('!');
  EXPECT_STREQ(scanner.Text(), "pre!");
}

}  // namespace
