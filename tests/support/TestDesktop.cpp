#include "tests/support/TestDesktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/util/VnGlobals.h"
#include "gui/CwSharedResources.h"
#include "platform/win32/desktop.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void DesktopTest::SetUp() {
  desktop::Reset();
  ResetGlobalsForTests();
  // A fresh desktop has new GDI objects and cursor handles.
  CwResetGuiStateForTests();
  desktop::SetFolderRoot(root_.path());
}

void DesktopTest::TearDown() {
  CwResetGuiStateForTests();
  desktop::Reset();
  ResetGlobalsForTests();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return static_cast<bool>(file.flush());
}
