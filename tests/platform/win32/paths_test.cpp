/*
 * Checks _splitpath and _makepath, which accept both '\\' and '/' as separators and cut components
 * at the _MAX_* limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.h"

namespace {

struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* fname;
  const char* ext;
};

TEST(Paths, SplitpathAcceptsBothSeparators) {
  // The extension starts at the file name's last dot, so "file.tar.gz" keeps "file.tar", and a dot
  // in a directory never counts.
  const SplitCase cases[] = {
      {"c:\\sample\\crt\\makepath.c", "c:", "\\sample\\crt\\", "makepath", ".c"},
      {"/home/user/Kelvarine_5.so", "", "/home/user/", "Kelvarine_5", ".so"},
      {"C:/mixed\\dirs/file.tar.gz", "C:", "/mixed\\dirs/", "file.tar", ".gz"},
      {"noext", "", "", "noext", ""},
      {"dir.d/file", "", "dir.d/", "file", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

TEST(Paths, MakepathJoinsAndAddsWhatIsMissing) {
  char path[_MAX_PATH];
  // A bare drive letter gets a colon, and an extension without a dot gets one.
  _makepath(path, "c", "\\sample\\crt\\", "makepath", "c");
  EXPECT_STREQ(path, "c:\\sample\\crt\\makepath.c");
  _makepath(path, "", "/tmp/presets", "Kelvarine 5 Presets", ".txt");
  EXPECT_STREQ(path, "/tmp/presets/Kelvarine 5 Presets.txt");
  // A directory lacking a trailing separator gets one of its own kind, and null parts are skipped.
  _makepath(path, nullptr, "C:\\dir", "f", nullptr);
  EXPECT_STREQ(path, "C:\\dir\\f");
  std::string longName(400, 'x');
  _makepath(path, nullptr, "/a", longName.c_str(), "txt");
  // An overlong result is cut to _MAX_PATH - 1 characters plus the terminator.
  EXPECT_EQ(std::string(path).size(), static_cast<size_t>(_MAX_PATH - 1));
}

TEST(Paths, SplitpathCutsAtTheComponentLimits) {
  std::string longName = "/d/" + std::string(300, 'n') + ".ext";
  char fname[_MAX_FNAME];
  // Null outputs are not written; the 300-character name is cut to _MAX_FNAME - 1.
  _splitpath(longName.c_str(), nullptr, nullptr, fname, nullptr);
  EXPECT_EQ(std::string(fname), std::string(_MAX_FNAME - 1, 'n'));
}

}  // namespace
