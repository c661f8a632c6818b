/*
 * Checks the GUID text routines both ways. StringFromGUID2 must write the braced, dash-grouped,
 * upper-case form and refuse a buffer that is too small or null. CLSIDFromString must accept that
 * form in either case, reject each malformed variant without touching its output, and report null
 * pointers.
 */
#include <gtest/gtest.h>

#include "platform/com/com.h"

namespace {

TEST(StringFromGUID2, BracesAndUpperCaseHex) {
  const GUID guid = {0x4D7E19C2, 0x6F35, 0x4B80, {0x9A, 0x2D, 0x57, 0xC3, 0xE0, 0x8B, 0x16, 0xF4}};
  WCHAR text[39];
  // 39 counts the 38 characters of the braced text plus the terminator.
  ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{4D7E19C2-6F35-4B80-9A2D-57C3E08B16F4}");
  // Small field values are zero-padded to their full widths of 8, 4, 4, 4 and 12 hex digits.
  ASSERT_EQ(StringFromGUID2(GUID{0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 0xA}}, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{00000001-0002-0003-0000-00000000000A}");
  // 38 units leave no room for the terminator, so the call returns 0.
  EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
  EXPECT_EQ(StringFromGUID2(guid, nullptr, 39), 0);
}

}  // namespace

namespace {

TEST(CLSIDFromString, ReadsTheBracedFormInEitherCase) {
  const GUID guid = {0x4D7E19C2, 0x6F35, 0x4B80, {0x9A, 0x2D, 0x57, 0xC3, 0xE0, 0x8B, 0x16, 0xF4}};
  WCHAR text[39];
  ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
  CLSID read{};
  // The text just written reads back as the same GUID.
  ASSERT_EQ(CLSIDFromString(text, &read), S_OK);
  EXPECT_EQ(read, guid);
  ASSERT_EQ(CLSIDFromString(u"{4d7e19c2-6f35-4b80-9a2d-57c3e08b16f4}", &read), S_OK);
  EXPECT_EQ(read, guid);

  const char16_t* bad[] = {
      u"",
      u"4D7E19C2-6F35-4B80-9A2D-57C3E08B16F4",     // no braces
      u"{4D7E19C2-6F35-4B80-9A2D-57C3E08B16F4",    // unclosed
      u"{4D7E19C2-6F35-4B80-9A2D-57C3E08B16F4}x",  // something after it
      u"{4D7E19C2-6F35-4B80-9A2D57C3E08B16F4}",    // a dash missing
      u"{4D7E19C2-6F35-4B80-9A2D-57C3E08B16G4}",   // not a digit
      u"{4D7E19C-26F35-4B80-9A2D-57C3E08B16F4}",   // a dash in the wrong place
      u"Vornhelm.Kelvarine",                        // a name, not an identifier
  };
  for (const char16_t* text : bad) {
    // Seeded with the expected GUID, so each failed parse is also shown to leave the output
    // unchanged.
    CLSID untouched = guid;
    // The streamed length tells which bad entry failed.
    EXPECT_EQ(CLSIDFromString(text, &untouched), CO_E_CLASSSTRING) << std::u16string(text).size();
    EXPECT_EQ(untouched, guid);
  }
  EXPECT_EQ(CLSIDFromString(nullptr, &read), E_POINTER);
  EXPECT_EQ(CLSIDFromString(text, nullptr), E_POINTER);
}

}  // namespace
