/*
 * Tests three file helpers. SafeFileReplace writes a ".tmp" sibling through a caller's writer
 * callback and renames it over the target. SafeFileCopy copies a file whole, and SafeFileBackup
 * copies it to the first unused numbered ".bak" name. The target changes only when the writer
 * returns true and the rename succeeds. In every case tested, the temporary file is gone
 * afterwards. Path places each name inside the fixture's root_ folder.
 */
#include "common/util/VnSafeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TestDesktop.h"

namespace {

class SafeFileTest : public DesktopTest {
 protected:
  std::string Path(const std::string& name) const { return root_.File(name); }
  bool Exists(const std::string& path) const { return std::filesystem::exists(path); }
};

// Every byte value, and more than one copy buffer's worth.
std::string Binary() {
  std::string bytes;
  // Since 7 and 256 share no factor, i * 7 % 256 runs through all 256 byte values every 256 steps.
  for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  return bytes;
}

TEST_F(SafeFileTest, AReplacementLandsWholeOrNotAtAll) {
  const std::string path = Path("presets.txt");
  const struct {
    const char* name;
    std::string written;  // before the writer answers
    bool writerOk;
    VnSafeFileResult result;
    std::string holds;
  } cases[] = {
      {"complete", "new text", true, kSafeFileDone, "new text"},
      {"empty", "", true, kSafeFileDone, ""},
      {"the writer fails part of the way", "half", false, kSafeFileWriteFailed, "old text"},
      {"the writer fails at once", "", false, kSafeFileWriteFailed, "old text"},
  };
  // Each case writes "old text" again first, so a failed replacement can be told apart from
  // partial output such as "half".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(path, "old text"));
    EXPECT_EQ(SafeFileReplace(path.c_str(),
                              [&](FILE* file) {
                                std::fwrite(c.written.data(), 1, c.written.size(), file);
                                return c.writerOk;
                              }),
              c.result);
    EXPECT_EQ(ReadFileBytes(path), c.holds);
    // No temporary file is left behind, whether the replacement succeeded or failed.
    EXPECT_FALSE(Exists(path + ".tmp"));
  }
}

TEST_F(SafeFileTest, ANewFileIsMadeAndNothingIsMadeWhereNoFileCanBe) {
  const std::string fresh = Path("fresh.txt");
  EXPECT_EQ(SafeFileReplace(fresh.c_str(), [](FILE* file) { return std::fputs("x", file) >= 0; }), kSafeFileDone);
  EXPECT_EQ(ReadFileBytes(fresh), "x");

  // No folder for the temporary file: the writer is never called.
  const std::string nowhere = Path("missing/presets.txt");
  bool called = false;
  // The lambda returns the result of the assignment, which is true. called stays false because
  // creating the temporary file fails before the writer runs.
  EXPECT_EQ(SafeFileReplace(nowhere.c_str(), [&](FILE*) { return called = true; }), kSafeFileOpenFailed);
  EXPECT_FALSE(called);
  EXPECT_FALSE(Exists(Path("missing")));

  // A folder in the way: the rename fails, the folder stays, the temporary file goes.
  const std::string folder = Path("folder.txt");
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(WriteFileBytes(folder + "/inside", "kept"));
  // The writer succeeds but the rename onto a folder fails, and that failure is reported as
  // kSafeFileWriteFailed.
  EXPECT_EQ(SafeFileReplace(folder.c_str(), [](FILE*) { return true; }), kSafeFileWriteFailed);
  EXPECT_EQ(ReadFileBytes(folder + "/inside"), "kept");
  EXPECT_FALSE(Exists(folder + ".tmp"));
}

TEST_F(SafeFileTest, ACopyHoldsEveryByteOrIsNotThere) {
  const std::string source = Path("source");
  ASSERT_TRUE(WriteFileBytes(source, Binary()));
  EXPECT_TRUE(SafeFileCopy(source.c_str(), Path("copy").c_str()));
  EXPECT_EQ(ReadFileBytes(Path("copy")), Binary());

  // A failed copy leaves no destination file behind.
  EXPECT_FALSE(SafeFileCopy(Path("no such file").c_str(), Path("copy2").c_str()));
  EXPECT_FALSE(Exists(Path("copy2")));
  EXPECT_FALSE(SafeFileCopy(source.c_str(), Path("missing/copy").c_str()));
}

TEST_F(SafeFileTest, ABackupTakesTheFirstFreeNumberAndNeverOverwrites) {
  const std::string path = Path("presets.txt");
  ASSERT_TRUE(WriteFileBytes(path, Binary()));
  // Names go .bak, .bak2, .bak3 and so on. After .bak is removed and .bak4 is written by hand, the
  // next backups fill the gap at .bak, then take .bak3, then skip the taken .bak4 and use .bak5.
  EXPECT_EQ(SafeFileBackup(path.c_str()), path + ".bak");
  EXPECT_EQ(SafeFileBackup(path.c_str()), path + ".bak2");
  // A gap is filled; later numbers are left alone.
  ASSERT_TRUE(WriteFileBytes(path + ".bak4", "older backup"));
  std::filesystem::remove(path + ".bak");
  EXPECT_EQ(SafeFileBackup(path.c_str()), path + ".bak");
  EXPECT_EQ(SafeFileBackup(path.c_str()), path + ".bak3");
  EXPECT_EQ(SafeFileBackup(path.c_str()), path + ".bak5");
  for (const char* name : {".bak", ".bak2", ".bak3", ".bak5"}) EXPECT_EQ(ReadFileBytes(path + name), Binary()) << name;
  EXPECT_EQ(ReadFileBytes(path + ".bak4"), "older backup");
}

TEST_F(SafeFileTest, NoBackupWhenEveryNameIsTakenOrTheFileCannotBeRead) {
  const std::string path = Path("presets.txt");
  ASSERT_TRUE(WriteFileBytes(path, "mine"));
  // Every name from .bak to .bak<kSafeFileMaxBackups> is occupied. The backup then returns an
  // empty name, overwrites none of them and makes none past the limit.
  for (int n = 1; n <= kSafeFileMaxBackups; ++n)
    ASSERT_TRUE(WriteFileBytes(path + ".bak" + (n == 1 ? std::string() : std::to_string(n)), "taken"));
  EXPECT_EQ(SafeFileBackup(path.c_str()), "");
  EXPECT_FALSE(Exists(path + ".bak" + std::to_string(kSafeFileMaxBackups + 1)));
  EXPECT_EQ(ReadFileBytes(path + ".bak"), "taken");

  // A source that cannot be read yields an empty name and no .bak file.
  EXPECT_EQ(SafeFileBackup(Path("no such file").c_str()), "");
  EXPECT_FALSE(Exists(Path("no such file.bak")));
}

}  // namespace
