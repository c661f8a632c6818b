/*
 * Checks the code page conversions between bytes and UTF-16. It covers the ANSI code page both
 * ways, with a default character for what it cannot hold, and the size query made with a null
 * buffer. It also covers failure on a buffer that is too small or an unknown code page, and UTF-8
 * that includes a character outside the 16-bit range.
 */
#include <gtest/gtest.h>

#include "platform/com/com.h"
#include "platform/win32/win32_system.h"

namespace {

TEST(TextConversion, AnsiCodePageBothWays) {
  const char ansi[] = "Caf\xE9 \x80 5\xB0";  // é, €, °
  WCHAR wide[16];
  // 9 characters plus the terminator, since a length of -1 converts up to and including the NUL.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 16), 10);
  EXPECT_EQ(std::u16string(wide), u"Caf\u00E9 \u20AC 5\u00B0");
  // With a null buffer and a size of 0, the call returns the size needed instead of converting.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0), 10);  // the size needed
  char back[16];
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 16, nullptr, &usedDefault), 10);
  EXPECT_STREQ(back, ansi);
  EXPECT_FALSE(usedDefault);
  // The first character has no ANSI form, so it becomes '?' and sets usedDefault; 3 is "?!" plus
  // the terminator.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D!", -1, back, 16, nullptr, &usedDefault), 3);
  EXPECT_STREQ(back, "?!");
  EXPECT_TRUE(usedDefault);
}

TEST(TextConversion, TooSmallABufferFails) {
  WCHAR wide[4] = {u'x', u'x', u'x', u'x'};
  SetLastError(0);
  // "Default" needs 8 units with its terminator, but only 4 fit.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Default", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char text[3];
  // "abc" needs 4 bytes with its terminator, one more than given.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, text, 3, nullptr, nullptr), 0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", -1, wide, 4), 0);
}

TEST(TextConversion, Utf8) {
  WCHAR wide[8];
  // Six bytes become four units: one for U+00E9, a surrogate pair for U+1F3B5, and the terminator.
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9\xF0\x9F\x8E\xB5", -1, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide), u"\u00E9\U0001F3B5");
  char text[8];
  // 7 is the six bytes plus the terminator.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, 8, nullptr, nullptr), 7);
  EXPECT_STREQ(text, "\xC3\xA9\xF0\x9F\x8E\xB5");
}

}  // namespace
