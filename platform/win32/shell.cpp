// Shell services, recorded for the host face and never executed.
#include "platform/win32/desktop.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

// Only a value above 32 counts as success, so the default answer is one.
constexpr intptr_t kShellSuccess = 42;  // any value above 32 means success

// Keeps the shell calls and the canned answers for all threads. ResetShell swaps in a
// default-built copy, so answers go back to success and TRUE and both lists are emptied.
struct ShellState {
  intptr_t executeResult = kShellSuccess;
  BOOL helpResult = TRUE;
  std::vector<desktop::ShellExecuteRecord> executes;
  std::vector<desktop::WinHelpRecord> helps;
};

// This is a function-local static, so it is built on first use by any API or host call below.
ShellState& ShellSystem() {
  static ShellState state;
  return state;
}

// A null argument is stored as an empty string, so no record ever holds a null pointer.
std::string Text(LPCSTR text) { return text ? text : ""; }

}  // namespace

void ResetShell() { ShellSystem() = ShellState{}; }

}  // namespace win32sim

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
  auto& s = win32sim::ShellSystem();
  s.executes.push_back(desktop::ShellExecuteRecord{owner, win32sim::Text(operation), win32sim::Text(file),
                                                   win32sim::Text(parameters), win32sim::Text(directory), show});
  // The stored integer comes back as a handle. It is the last value given to
  // SetShellExecuteResult, for every later call.
  return reinterpret_cast<HINSTANCE>(s.executeResult);
}

BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  auto& s = win32sim::ShellSystem();
  s.helps.push_back(desktop::WinHelpRecord{owner, win32sim::Text(helpFile), command, data});
  return s.helpResult;
}

namespace desktop {

void SetShellExecuteResult(intptr_t result) { win32sim::ShellSystem().executeResult = result; }
void SetWinHelpResult(BOOL result) { win32sim::ShellSystem().helpResult = result; }
const std::vector<ShellExecuteRecord>& ShellExecutes() { return win32sim::ShellSystem().executes; }
const std::vector<WinHelpRecord>& WinHelpCalls() { return win32sim::ShellSystem().helps; }
// Only the records are cleared. The answers set through the two setters stay as they are.
void ClearShellRecords() {
  win32sim::ShellSystem().executes.clear();
  win32sim::ShellSystem().helps.clear();
}

}  // namespace desktop
