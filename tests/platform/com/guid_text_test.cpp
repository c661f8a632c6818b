#include <gtest/gtest.h>

#include "platform/com/com.h"

namespace {

TEST(StringFromGUID2, BracesAndUpperCaseHex) {
  const GUID guid = {0x4D7E19C2, 0x6F35, 0x4B80, {0x9A, 0x2D, 0x57, 0xC3, 0xE0, 0x8B, 0x16, 0xF4}};
  WCHAR text[39];
  ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{4D7E19C2-6F35-4B80-9A2D-57C3E08B16F4}");
  ASSERT_EQ(StringFromGUID2(GUID{0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 0xA}}, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{00000001-0002-0003-0000-00000000000A}");
  EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
  EXPECT_EQ(StringFromGUID2(guid, nullptr, 39), 0);
}

}  // namespace
