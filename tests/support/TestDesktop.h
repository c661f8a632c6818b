// A clean desktop for each test: fresh registry, clock, message boxes and debugger output,
// and a private folder root that is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A fresh desktop for each test. What a layer above the window system keeps between tests
// (its globals, its shared GDI objects) is made fresh with it: that layer's test support adds
// a reset (AddDesktopTestReset), which runs after the desktop's reset in SetUp and before it in
// TearDown.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir root_;
};

// Called from static initialisation; the resets run in the order added and must not depend on
// each other.
void AddDesktopTestReset(void (*reset)());

// Whole-file helpers for tests that check bytes on disk.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
