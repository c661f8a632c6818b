// Host face of the shell services: what was asked to open, and what it answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_shell.h"

namespace desktop {

struct ShellExecuteRecord {
  HWND owner = nullptr;
  std::string operation;
  std::string file;
  std::string parameters;
  std::string directory;
  int show = 0;
};

struct WinHelpRecord {
  HWND owner = nullptr;
  std::string file;
  UINT command = 0;
  ULONG_PTR data = 0;
};

// What ShellExecuteA answers from now on (42, a success, on a fresh desktop).
void SetShellExecuteResult(intptr_t result);
// What WinHelpA answers from now on (TRUE on a fresh desktop).
void SetWinHelpResult(BOOL result);
const std::vector<ShellExecuteRecord>& ShellExecutes();
const std::vector<WinHelpRecord>& WinHelpCalls();
void ClearShellRecords();

}  // namespace desktop
