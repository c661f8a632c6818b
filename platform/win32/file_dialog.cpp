// The common open and save dialogs, answered by the host face.
#include <sys/stat.h>

#include <cstring>
#include <deque>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

// A malformed filter list (no double zero) is read no further than this.
constexpr size_t kMaxFilterBytes = 8192;

// One reply to a file dialog. A default-built answer is a cancel, and that is exactly what
// QueueFileDialogCancel pushes.
struct FileAnswer {
  bool cancel = true;
  std::string path;
  bool replaceExisting = true;
};

// Shared by every open and save call. Answers are taken from the front, each completed call
// appends one record, and lastError holds what CommDlgExtendedError reports for the latest call.
struct FileDialogState {
  std::deque<FileAnswer> answers;
  std::vector<desktop::FileDialogRecord> records;
  DWORD lastError = 0;
};

FileDialogState& FileDialogSystem() {
  static FileDialogState state;
  return state;
}

// Splits alternating zero-terminated description and pattern strings into pairs. For example,
// "Text\0*.txt\0All\0*.*\0\0" gives (Text, *.txt) and (All, *.*). A description with no pattern
// after it ends the list with an empty pattern.
std::vector<std::pair<std::string, std::string>> ParseFilters(const char* filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  size_t at = 0;
  while (at < kMaxFilterBytes && filter[at]) {
    std::string description(filter + at);
    at += description.size() + 1;
    if (at >= kMaxFilterBytes || !filter[at]) {
      out.emplace_back(description, "");
      break;
    }
    std::string pattern(filter + at);
    at += pattern.size() + 1;
    out.emplace_back(description, pattern);
  }
  return out;
}

// Index just past the last forward or back slash, or 0 when there is none. For example, "a/b.txt"
// gives 2.
size_t FileNameOffset(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A bare file name counts as being in an existing folder. For "/x" the offset is 1, so the root
// "/" is checked.
bool FolderOfExists(const std::string& path) {
  size_t offset = FileNameOffset(path);
  if (offset == 0) return true;
  const std::string folder = offset > 1 ? path.substr(0, offset - 1) : std::string("/");
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A rejected structure or buffer returns before any record is made. Past that point, every call
// appends exactly one record.
BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
  FileDialogState& s = FileDialogSystem();
  // Cleared first so that a success leaves CommDlgExtendedError at 0.
  s.lastError = 0;
  if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
    s.lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    s.lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  desktop::FileDialogRecord record;
  record.save = save;
  record.owner = ofn->hwndOwner;
  record.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  record.filters = ParseFilters(ofn->lpstrFilter);
  record.filterIndex = ofn->nFilterIndex;
  record.flags = ofn->Flags;
  record.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  record.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  // strnlen stops at nMaxFile, so a buffer without a terminator is read only up to its stated
  // size.
  record.initialFile = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  record.bufferSize = ofn->nMaxFile;

  std::string chosen;
  bool accepted = false;
  // A refused answer is logged and the next one is tried. A cancel answer or an empty queue ends
  // the loop with nothing accepted.
  while (!accepted && !s.answers.empty()) {
    FileAnswer answer = s.answers.front();
    s.answers.pop_front();
    if (answer.cancel) break;
    std::string path = answer.path;
    size_t nameAt = FileNameOffset(path);
    // The extension is added only when there is a name without a dot. With "txt", "dir/notes"
    // becomes "dir/notes.txt", while "dir/" and "a.b" stay as they are.
    if (!record.defaultExtension.empty() && path.size() > nameAt && path.find('.', nameAt) == std::string::npos)
      path += "." + record.defaultExtension;
    // Only open dialogs need the file itself. A save dialog with OFN_FILEMUSTEXIST still gets the
    // folder check below.
    if ((ofn->Flags & OFN_FILEMUSTEXIST) && !save && !IsFile(path)) {
      record.refused.push_back(path + ": file does not exist");
      continue;
    }
    if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !FolderOfExists(path)) {
      record.refused.push_back(path + ": folder does not exist");
      continue;
    }
    if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && IsFile(path)) {
      // This stays set even when a later answer is the one accepted.
      record.overwritePrompted = true;
      if (!answer.replaceExisting) {
        record.refused.push_back(path + ": not replaced");
        continue;
      }
    }
    chosen = path;
    accepted = true;
  }
  if (!accepted) {
    record.cancelled = true;
    s.records.push_back(std::move(record));
    return FALSE;
  }
  record.path = chosen;
  s.records.push_back(std::move(record));
  // The record already holds the path at this point. The terminator counts: a 10-character path
  // needs nMaxFile of at least 11.
  if (chosen.size() + 1 > ofn->nMaxFile) {
    // The dialog reports the size it needs in the first two bytes of the buffer.
    if (ofn->nMaxFile >= 2) {
      // Capped so that a path longer than 65534 characters reports 0xFFFF instead of wrapping.
      WORD needed = static_cast<WORD>(std::min<size_t>(chosen.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
    }
    s.lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
  size_t nameAt = FileNameOffset(chosen);
  // A dot counts only inside the file name. "d/f.txt" gives offset 2 and extension 4, while
  // "a.d/f" gives extension 0.
  size_t dot = chosen.find_last_of('.');
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameAt ? dot + 1 : 0);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    std::string title = chosen.substr(nameAt);
    // Cut to nMaxFileTitle - 1 characters so the terminator always fits.
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = 0;
  }
  return TRUE;
}

}  // namespace

// Drops the answers, the records and lastError together.
void ResetFileDialogs() { FileDialogSystem() = FileDialogState{}; }

}  // namespace win32sim

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return win32sim::RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return win32sim::RunFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return win32sim::FileDialogSystem().lastError; }

namespace desktop {

void QueueFileDialogAnswer(const std::string& path, bool replaceExisting) {
  win32sim::FileDialogSystem().answers.push_back(win32sim::FileAnswer{false, path, replaceExisting});
}
void QueueFileDialogCancel() { win32sim::FileDialogSystem().answers.push_back(win32sim::FileAnswer{}); }
const std::vector<FileDialogRecord>& FileDialogs() { return win32sim::FileDialogSystem().records; }
// Unlike ResetFileDialogs, this leaves lastError as it is.
void ClearFileDialogs() {
  win32sim::FileDialogSystem().records.clear();
  win32sim::FileDialogSystem().answers.clear();
}

}  // namespace desktop
