// Host face of the system services: the clock, message boxes, debugger output, folders and
// module names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

namespace desktop {

// The tick clock behind GetTickCount; it wraps at 2^32 like the real one. Setting it fires no
// timer; advancing it runs the message loop and fires every timer due on the way, in time
// order, with the clock showing each one's due time.
void SetTickCount(uint32_t ms);
void AdvanceClock(uint32_t ms);

// Fixes the time of day that _strtime reports; a negative hour returns to the real local time.
void SetTimeOfDay(int hours, int minutes, int seconds);

struct MessageBoxRecord {
  HWND owner;
  std::string caption;
  std::string text;
  UINT flags;
  int answer;
};
// Answers are taken in order; without one a box answers with its first button.
void QueueMessageBoxAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

// Everything written with OutputDebugStringA since the last clear.
const std::string& DebugOutput();
void ClearDebugOutput();

// The folder under which SHGetFolderPathA answers: <root>/AppData, <root>/ProgramData and
// <root>/Documents. The folder is created when missing.
void SetFolderRoot(const std::string& root);
std::string FolderRoot();

// Makes GetModuleFileNameA answer `path` for `module` (NULL: the program); an empty path
// removes the override.
void SetModuleFileName(HMODULE module, const std::string& path);

// Back to a fresh process: clock at 0, real time of day, no answers, records, output,
// folder root or module names.
void ResetSystemServices();

}  // namespace desktop
