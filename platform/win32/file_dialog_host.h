// Host face of the common file dialogs: the paths a person picks and what each dialog asked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32_commdlg.h"

namespace desktop {

struct FileDialogRecord {
  bool save = false;
  HWND owner = nullptr;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;  // (description, pattern)
  DWORD filterIndex = 0;
  DWORD flags = 0;
  std::string defaultExtension;
  std::string initialDir;
  std::string initialFile;
  DWORD bufferSize = 0;
  std::vector<std::string> refused;  // answers the dialog would not accept, with the reason
  bool overwritePrompted = false;    // the person was asked whether to replace a file
  std::string path;                  // the path returned, empty when cancelled
  bool cancelled = false;
};

// Answers are used in order. A path is taken as typed: the default extension is added when
// its file name has none; an open dialog that needs an existing file or folder refuses a path
// without one and takes the next answer; a save dialog that asks before overwriting asks, and
// the person agrees unless `replaceExisting` is false (then the next answer is taken).
// Without an answer the dialog is cancelled.
void QueueFileDialogAnswer(const std::string& path, bool replaceExisting = true);
void QueueFileDialogCancel();
const std::vector<FileDialogRecord>& FileDialogs();
void ClearFileDialogs();

}  // namespace desktop
