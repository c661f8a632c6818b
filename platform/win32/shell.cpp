// Shell services, recorded for the host face and never executed.
#include "platform/win32/desktop.h"
#include "platform/win32/window.h"

namespace kvwin {
namespace {

constexpr intptr_t kShellSuccess = 42;  // any value above 32 means success

struct ShellState {
  intptr_t executeResult = kShellSuccess;
  BOOL helpResult = TRUE;
  std::vector<desktop::ShellExecuteRecord> executes;
  std::vector<desktop::WinHelpRecord> helps;
};

ShellState& ShellSystem() {
  static ShellState state;
  return state;
}

std::string Text(LPCSTR text) { return text ? text : ""; }

}  // namespace

void ResetShell() { ShellSystem() = ShellState{}; }

}  // namespace kvwin

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
  auto& s = kvwin::ShellSystem();
  s.executes.push_back(desktop::ShellExecuteRecord{owner, kvwin::Text(operation), kvwin::Text(file),
                                                   kvwin::Text(parameters), kvwin::Text(directory), show});
  return reinterpret_cast<HINSTANCE>(s.executeResult);
}

BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  auto& s = kvwin::ShellSystem();
  s.helps.push_back(desktop::WinHelpRecord{owner, kvwin::Text(helpFile), command, data});
  return s.helpResult;
}

namespace desktop {

void SetShellExecuteResult(intptr_t result) { kvwin::ShellSystem().executeResult = result; }
void SetWinHelpResult(BOOL result) { kvwin::ShellSystem().helpResult = result; }
const std::vector<ShellExecuteRecord>& ShellExecutes() { return kvwin::ShellSystem().executes; }
const std::vector<WinHelpRecord>& WinHelpCalls() { return kvwin::ShellSystem().helps; }
void ClearShellRecords() {
  kvwin::ShellSystem().executes.clear();
  kvwin::ShellSystem().helps.clear();
}

}  // namespace desktop
