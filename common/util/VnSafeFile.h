// Files that hold someone's work, replaced only whole. A new version of a file is written to
// "<path>.tmp" and renamed over the old one only when it is complete, so a write that fails
// part of the way (a full disk, a file-size limit) leaves the old file as it was. A copy of a
// file about to be replaced is kept under the first free numbered backup name ("<path>.bak",
// "<path>.bak2" ... "<path>.bak99"); an earlier backup is never overwritten, since it may hold
// what an earlier fault would have lost.
//
// Nothing here shows a message: callers say what failed. User-interface thread only.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// How many numbered backups are tried before giving up.
inline constexpr int kSafeFileMaxBackups = 99;

enum VnSafeFileResult {
  kSafeFileDone = 0,
  kSafeFileOpenFailed,   // the temporary file could not be created; nothing was written
  kSafeFileWriteFailed,  // writing, flushing, closing or renaming failed; path is unchanged
};

// Writes path anew through "<path>.tmp". write gets the temporary file, open for binary
// writing, and answers false when it could not write everything. The temporary file is gone
// afterwards whatever happened.
VnSafeFileResult SafeFileReplace(const char* path, const std::function<bool(FILE*)>& write);

// Copies every byte of source to target; false, with target removed, on any error.
bool SafeFileCopy(const char* source, const char* target);

// Keeps a copy of path under the first free backup name: the name used, or "" when no name
// was free or the copy failed.
std::string SafeFileBackup(const char* path);
