/*
 * Tests registry helpers that take slash-separated paths. Writes create any missing levels under
 * HKEY_LOCAL_MACHINE, and reads check type and size. DesktopTest supplies the registry used here.
 * TearDown requires every key handle to be closed, so each helper must close the keys it opened
 * along a path, on failure as well as on success.
 */
#include "common/util/VnRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/desktop.h"
#include "tests/support/TestDesktop.h"

namespace {

constexpr const char* kKey = "Software/Vornhelm/Kelvarine 5";

class VnRegistryTest : public DesktopTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0) << "a key handle was left open";
    DesktopTest::TearDown();
  }

  // Opens the backslash form with the raw API, so the layout the helpers produced is checked
  // without going through them.
  static bool KeyExists(const char* backslashPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, backslashPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
};

TEST_F(VnRegistryTest, DwordRoundTripCreatesMissingLevels) {
  ASSERT_EQ(WriteRegistryDword(kKey, "KVEQRange", 24), 1);
  EXPECT_TRUE(KeyExists("Software\\Vornhelm\\Kelvarine 5"));
  DWORD v = 0;
  ASSERT_EQ(ReadRegistryDword(kKey, "KVEQRange", &v), 1);
  EXPECT_EQ(v, 24u);
}

TEST_F(VnRegistryTest, DwordStoredAsTextReadsAsMissing) {
  // Storing text under the DWORD's name makes the typed read fail and leaves v at its earlier 77.
  ASSERT_EQ(WriteRegistryString(kKey, "KVEQRange", "12"), 1);
  DWORD v = 77;
  EXPECT_EQ(ReadRegistryDword(kKey, "KVEQRange", &v), 0);
  EXPECT_EQ(v, 77u);
  EXPECT_EQ(ReadRegistryDword(kKey, "Absent", &v), 0);
  EXPECT_EQ(ReadRegistryDword("Software/Nobody", "KVEQRange", &v), 0);
}

TEST_F(VnRegistryTest, EmptyStringStoresOneByte) {
  // The empty string is stored with its terminator, so the read reports a size of 1 byte.
  ASSERT_EQ(WriteRegistryString(kKey, "GuiPath", ""), 1);
  char text[8] = "xxxxxxx";
  DWORD size = sizeof text;
  ASSERT_EQ(ReadRegistryString(kKey, "GuiPath", text, &size), 1);
  EXPECT_EQ(size, 1u);
  EXPECT_STREQ(text, "");
}

TEST_F(VnRegistryTest, StringLongerThanTheBufferFailsAndLeavesItAlone) {
  // "C:\\Images" needs 10 bytes with its terminator, which is more than the 4-byte buffer. The
  // read fails and size keeps the caller's 4.
  ASSERT_EQ(WriteRegistryString(kKey, "GuiPath", "C:\\Images"), 1);
  char text[4] = "abc";
  DWORD size = sizeof text;
  EXPECT_EQ(ReadRegistryString(kKey, "GuiPath", text, &size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(text, "abc");
}

TEST_F(VnRegistryTest, UnterminatedStringIsTerminatedWhenItFits) {
  // The four raw bytes carry no terminator. A 4-byte buffer has no room to add one, while an
  // 8-byte buffer gets one added and size reports 5.
  HKEY key = RegCreateKeyPath(HKEY_LOCAL_MACHINE, kKey, nullptr);
  ASSERT_NE(key, nullptr);
  const BYTE raw[4] = {'a', 'b', 'c', 'd'};
  ASSERT_EQ(RegSetValueExA(key, "Raw", 0, REG_SZ, raw, 4), ERROR_SUCCESS);
  RegCloseKey(key);

  char exact[4] = "zzz";
  DWORD size = sizeof exact;
  EXPECT_EQ(ReadRegistryString(kKey, "Raw", exact, &size), 0) << "no room left for the terminator";
  EXPECT_STREQ(exact, "zzz");

  char roomy[8];
  size = sizeof roomy;
  ASSERT_EQ(ReadRegistryString(kKey, "Raw", roomy, &size), 1);
  EXPECT_STREQ(roomy, "abcd");
  EXPECT_EQ(size, 5u);
}

// An empty level ends the walk, and the value goes into the key reached so far. "A//B" opens A,
// stops at the empty level and writes into A. "/A/B" stops at the root at once.
TEST_F(VnRegistryTest, PathLevelsAreWalkedAsThePathSays) {
  struct Case {
    const char* path;
    const char* expectedKey;  // where the value lands, backslash form; "" = the root itself
  } cases[] = {
      {"A/B/C", "A\\B\\C"},
      {"", ""},
      {"/A/B", ""},
      {"A//B", "A"},
      {"A/B/", "A\\B"},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty registry, so a key created by an earlier case cannot hide
    // where this one landed.
    desktop::ResetRegistry();
    ASSERT_EQ(WriteRegistryDword(c.path, "v", 5), 1) << c.path;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, c.expectedKey, 0, KEY_READ, &key), ERROR_SUCCESS) << c.path;
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS)
        << c.path;
    RegCloseKey(key);
    DWORD back = 0;
    EXPECT_EQ(ReadRegistryDword(c.path, "v", &back), 1) << c.path;
    EXPECT_EQ(back, 5u);
  }
}

// The 200-character level is stored under its first 127 characters. A read with the same long path
// cuts it the same way and finds the value.
TEST_F(VnRegistryTest, OverlongLevelIsCutAt127Characters) {
  std::string level(200, 'k');
  std::string path = "Software/" + level + "/Leaf";
  ASSERT_EQ(WriteRegistryDword(path.c_str(), "v", 1), 1);
  std::string cut = "Software\\" + std::string(127, 'k') + "\\Leaf";
  EXPECT_TRUE(KeyExists(cut.c_str()));
  DWORD v = 0;
  EXPECT_EQ(ReadRegistryDword(path.c_str(), "v", &v), 1);
}

TEST_F(VnRegistryTest, WritesFailWithoutRightsAndLeaveNothingOpen) {
  // With writes under HKEY_LOCAL_MACHINE refused, none of the helpers return success or a handle,
  // and TearDown then checks that nothing was left open.
  desktop::RefuseRegistryWrites(true, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(WriteRegistryDword(kKey, "KVEQRange", 6), 0);
  EXPECT_EQ(WriteRegistryString(kKey, "GuiPath", "x"), 0);
  EXPECT_EQ(RegCreateKeyPath(HKEY_LOCAL_MACHINE, kKey, nullptr), nullptr);
  EXPECT_EQ(RegOpenKeyPathRead(HKEY_LOCAL_MACHINE, kKey), nullptr);
}

TEST_F(VnRegistryTest, FailingReadMidPathClosesWhatItOpened) {
  // A and B exist but C does not, so the read walk opens two keys, fails at C, and must close
  // both.
  ASSERT_EQ(WriteRegistryDword("A/B", "v", 1), 1);
  EXPECT_EQ(RegOpenKeyPathRead(HKEY_LOCAL_MACHINE, "A/B/C/D"), nullptr);
  EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
}

}  // namespace
