/*
 * Checks the emulated Win32 system services against what the desktop control functions set up:
 * message boxes answered from a queue, a settable tick clock, a fixed time of day, special folders
 * under the fixture's root, directory errors, module file names, critical sections, interlocked
 * operations and collected debug output. Each test first sets state through desktop:: calls, then
 * makes the Win32 call. It then checks the answer, and in some tests the records the desktop
 * keeps, such as MessageBoxes() and DebugOutput(). Tests that count records depend on the fixture
 * starting each test with those records empty.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/support/TestDesktop.h"

namespace {

class SystemTest : public DesktopTest {};

// With nothing queued, a box answers its first button, so MB_YESNOCANCEL gives IDYES and
// MB_ABORTRETRYIGNORE gives IDABORT; the icon flag does not change the answer.
TEST_F(SystemTest, MessageBoxAnswersFromQueueElseFirstButton) {
  struct Case {
    UINT type;
    int expected;
  } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNOCANCEL, IDYES}, {MB_YESNO, IDYES},
               {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDABORT}};
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type | MB_ICONQUESTION), c.expected);

  // A queued answer is used instead of the default, here IDNO rather than the IDYES the first
  // button would give.
  desktop::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Presets", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  const auto& boxes = desktop::MessageBoxes();
  // Six boxes from the loop plus the queued one make seven records; this holds only if the list
  // was empty when the test began.
  ASSERT_EQ(boxes.size(), std::size(cases) + 1);
  EXPECT_EQ(boxes.back().caption, "Presets");
  EXPECT_EQ(boxes.back().text, "Save?");
  EXPECT_EQ(boxes.back().flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(boxes.back().answer, IDNO);
}

TEST_F(SystemTest, TickCountIsTheHostClockAndWraps) {
  // 0xFFFFFFF0 + 0x20 is 0x1_00000010, which a 32-bit tick count truncates to 0x10.
  desktop::SetTickCount(0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  desktop::AdvanceClock(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
}

TEST_F(SystemTest, StrtimeUsesTheFixedTimeOfDay) {
  desktop::SetTimeOfDay(14, 3, 27);
  // Nine bytes hold "hh:mm:ss" and its terminator; single-digit fields are padded, so 3 becomes
  // "03".
  char buf[9];
  EXPECT_STREQ(_strtime(buf), "14:03:27");
}

TEST_F(SystemTest, FoldersLieUnderTheRootAndAreCreatedOnRequest) {
  char path[MAX_PATH];
  // CSIDL_FLAG_CREATE makes the folder, which is why the directory check passes; the common
  // folder, asked for without the flag, gets a path but no directory.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), root_.path() + "/AppData");
  EXPECT_EQ(GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), root_.path() + "/ProgramData");
  EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
  // An id the emulation does not know fails with E_INVALIDARG instead of producing a path.
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7777, nullptr, 0, path), E_INVALIDARG);
}

TEST_F(SystemTest, CreateDirectoryReportsExistingFolders) {
  std::string dir = root_.File("sub");
  EXPECT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(dir.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last path component is created: a missing "no" parent makes the call fail with
  // ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(CreateDirectoryA(root_.File("no/such").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Its address lies inside the test program, so looking it up by address must find the program's
// own module.
int gSymbolInThisProgram = 0;

TEST_F(SystemTest, ModuleFileNameIsTheRealFileUnlessOverridden) {
  char name[4096];
  DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
  ASSERT_GT(n, 0u);
  EXPECT_NE(std::string(name).find("test_platform_win32"), std::string::npos);

  HMODULE self = nullptr;
  // With this flag the name argument is read as an address, and the handle returned belongs to the
  // module holding that address.
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                 reinterpret_cast<LPCSTR>(&gSymbolInThisProgram), &self));
  char viaAddress[4096];
  ASSERT_GT(GetModuleFileNameA(self, viaAddress, sizeof viaAddress), 0u);
  EXPECT_STREQ(viaAddress, name);

  char small[5];
  // A 5-byte buffer gets four characters plus terminator; the call answers the full buffer size
  // and sets ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
  EXPECT_EQ(std::strlen(small), 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // The override replaces the name reported for the null module.
  desktop::SetModuleFileName(nullptr, "C:\\Hosts\\Kelvarine_5.dll");
  ASSERT_GT(GetModuleFileNameA(nullptr, name, sizeof name), 0u);
  EXPECT_STREQ(name, "C:\\Hosts\\Kelvarine_5.dll");
}

// A second Enter from the same thread must not block; the test passes simply by reaching its end.
TEST_F(SystemTest, CriticalSectionIsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
  SUCCEED();
}

TEST_F(SystemTest, InterlockedOperationsReturnThePreviousValue) {
  LONG v = 5;
  // Exchange and compare-exchange return the old value, and compare-exchange stores only when the
  // comparand matches: 6 leaves 7 in place, 7 lets 9 in. Increment and Decrement return the new
  // value.
  EXPECT_EQ(InterlockedExchange(&v, 7), 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 6), 7);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 7), 7);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(InterlockedIncrement(&v), 10);
  EXPECT_EQ(InterlockedDecrement(&v), 9);
}

TEST_F(SystemTest, DebugOutputCollects) {
  OutputDebugStringA("one ");
  OutputDebugStringA("two");
  // Strings are joined with no separator added.
  EXPECT_EQ(desktop::DebugOutput(), "one two");
  desktop::ClearDebugOutput();
  EXPECT_EQ(desktop::DebugOutput(), "");
}

}  // namespace
