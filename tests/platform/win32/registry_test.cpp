/*
 * Checks the simulated registry through the Win32 registry calls: exact value bytes and types,
 * case-insensitive names and paths, access rights, deletion rules, enumeration order, handle
 * lifetime, refused writes, and saving to and loading from a text file. Create opens or creates a
 * key under HKEY_LOCAL_MACHINE with full access for the tests to build on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/TestDesktop.h"

namespace {

class RegistryApiTest : public DesktopTest {
 protected:
  HKEY Create(const char* path) {
    HKEY key = nullptr;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function returning a value; a
    // failure is reported and the test goes on with whatever key came back.
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
};

TEST_F(RegistryApiTest, ValuesKeepTheirExactBytesAndTypes) {
  HKEY key = Create("Software\\Test");
  const BYTE unterminated[3] = {'a', 'b', 'c'};
  // Three bytes without a terminator are kept as given; the size read back stays 3.
  ASSERT_EQ(RegSetValueExA(key, "s", 0, REG_SZ, unterminated, 3), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(key, "S", nullptr, &type, nullptr, &size), ERROR_SUCCESS);  // names ignore case
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 3u);

  BYTE small[2];
  size = sizeof small;
  // A 2-byte buffer is too small: ERROR_MORE_DATA, with size set to the 3 needed.
  EXPECT_EQ(RegQueryValueExA(key, "s", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, CreateReportsDispositionAndOpenFindsNested) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // The intermediate keys A and A\\B are created too, as the later open shows.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // Paths ignore case, so this reopens the same key.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "a\\b\\c", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A\\B", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A\\X", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // A failed open leaves the handle null.
  EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryApiTest, ReadOnlyHandleCannotWrite) {
  RegCloseKey(Create("K"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "K", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD v = 1;
  // A KEY_READ handle refuses writes.
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, KeyWithSubkeysCannotBeDeleted) {
  RegCloseKey(Create("P\\Q"));
  // A key is deleted only once it has no subkeys; a second delete finds nothing.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "P"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "P\\Q"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "P"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "P"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApiTest, HandleToDeletedKeyFails) {
  HKEY key = Create("Gone");
  ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Gone"), ERROR_SUCCESS);
  DWORD v = 1;
  // A handle outlives its deleted key: writes report ERROR_KEY_DELETED, but closing still
  // succeeds.
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryApiTest, EnumeratesSubkeysInNameOrder) {
  for (const char* name : {"Zeta", "alpha", "Mid"}) RegCloseKey(Create((std::string("E\\") + name).c_str()));
  HKEY key = Create("E");
  char name[16];
  std::vector<std::string> names;
  for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
  // Order ignores case: alpha, Mid, Zeta.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
  // Three bytes cannot hold "alpha" and its terminator.
  EXPECT_EQ(RegEnumKeyA(key, 0, name, 3), ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, StaleAndBadHandlesAnswerErrors) {
  HKEY key = Create("S");
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  // Closing a predefined root succeeds, and no opened key is left.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(desktop::OpenRegistryKeyCount(), 0);
}

TEST_F(RegistryApiTest, RefusedWritesFailButReadsWork) {
  HKEY key = Create("R");
  RegCloseKey(key);
  // Refusal covers HKEY_LOCAL_MACHINE alone: creating there fails even for an existing key,
  // opening for read works, and HKEY_CLASSES_ROOT still accepts the create.
  desktop::RefuseRegistryWrites(true, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "R", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "R", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "R", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, SaveAndLoadRoundTripEveryKindOfValue) {
  HKEY key = Create("Software\\Vornhelm\\Kelvarine 5");
  // Backslashes, quotes and a newline must pass through the file format; sizeof text counts the
  // terminator, which the size read back must match.
  const char text[] = "C:\\Program Files\\\"quoted\"\n";
  RegSetValueExA(key, "GuiPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  DWORD dword = 0xdeadbeef;
  RegSetValueExA(key, "Range", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dword), 4);
  // An embedded NUL, a zero-length binary value and a key with no values must also survive the
  // round trip.
  const BYTE raw[3] = {'x', 0, 'y'};
  RegSetValueExA(key, "Raw \"name\"", 0, REG_SZ, raw, 3);
  RegSetValueExA(key, "Empty", 0, REG_BINARY, nullptr, 0);
  RegCloseKey(key);
  RegCloseKey(Create("Software\\EmptyKey"));

  std::string file = root_.File("registry.txt");
  ASSERT_TRUE(desktop::SaveRegistry(file));
  // The reset empties the registry, so everything read below came from the file.
  desktop::ResetRegistry();
  ASSERT_TRUE(desktop::LoadRegistry(file));

  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vornhelm\\Kelvarine 5", 0, KEY_READ, &key), ERROR_SUCCESS);
  char buf[64];
  DWORD type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "GuiPath", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  EXPECT_STREQ(buf, text);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "Range", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  DWORD back;
  std::memcpy(&back, buf, 4);
  EXPECT_EQ(back, 0xdeadbeefu);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "Raw \"name\"", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buf, size), std::string("x\0y", 3));
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "Empty", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 0u);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\EmptyKey", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, MalformedFileChangesNothing) {
  RegCloseKey(Create("Keep"));
  std::string file = root_.File("bad.txt");
  // dword:zz is not a valid number, so the load fails and the key Keep is left in place.
  ASSERT_TRUE(WriteFileBytes(file, "[HKEY_LOCAL_MACHINE\\X]\n\"v\"=dword:zz\n"));
  EXPECT_FALSE(desktop::LoadRegistry(file));
  EXPECT_FALSE(desktop::LoadRegistry(root_.File("missing.txt")));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Keep", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace
