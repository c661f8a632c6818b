/*
 * Gives each DesktopTest a reset desktop and a private folder root, with the layer resets that
 * other files register run around the desktop's own reset. It also provides byte-for-byte
 * whole-file reads and writes.
 */
#include "tests/support/TestDesktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/desktop.h"

namespace {

std::vector<void (*)()>& LayerResets() {
  // A function-local static, so registrations from other files' static initialisers find it built
  // whatever order the files initialise in.
  static std::vector<void (*)()> resets;
  return resets;
}

void ResetLayers() {
  for (void (*reset)() : LayerResets()) reset();
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor
  // removes nothing.
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void AddDesktopTestReset(void (*reset)()) { LayerResets().push_back(reset); }

void DesktopTest::SetUp() {
  desktop::Reset();
  ResetLayers();
  desktop::SetFolderRoot(root_.path());
}

void DesktopTest::TearDown() {
  ResetLayers();
  desktop::Reset();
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
