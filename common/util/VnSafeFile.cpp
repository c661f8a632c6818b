/*
 * A replacement is written through a temporary file, which is renamed to the target only when
 * writing, flushing and closing all succeeded; on any failure the temporary file is removed.
 * Copies go through a 4 KB buffer and delete a partial target. Backups take the first numbered
 * name not yet present.
 */
#include "common/util/VnSafeFile.h"

#include "platform/win32/win32_system.h"

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

VnSafeFileResult SafeFileReplace(const char* path, const std::function<bool(FILE*)>& write) {
  const std::string temporary = std::string(path) + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return kSafeFileOpenFailed;
  bool ok = write(file);
  // fflush and fclose come first in their tests, so they still run after a failed write, and the
  // file is closed before any removal.
  ok = std::fflush(file) == 0 && ok && !std::ferror(file);
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), path) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok ? kSafeFileDone : kSafeFileWriteFailed;
}

bool SafeFileCopy(const char* source, const char* target) {
  FILE* in = std::fopen(source, "rb");
  if (!in) return false;
  FILE* out = std::fopen(target, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[4096];
  bool ok = true;
  size_t got;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, got, out) == got;
  // A read error ends the loop just as end of file does; ferror tells the two apart.
  ok = ok && !std::ferror(in);
  ok = std::fflush(out) == 0 && ok && !std::ferror(out);
  std::fclose(in);
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::remove(target);
  return ok;
}

std::string SafeFileBackup(const char* path) {
  for (int n = 1; n <= kSafeFileMaxBackups; ++n) {
    std::string backup = std::string(path) + ".bak" + (n == 1 ? std::string() : std::to_string(n));
    if (Exists(backup)) continue;
    // Only the first free name is tried; for example, with "x.bak" present "x.bak2" is used, and
    // if that copy fails no later name is attempted.
    return SafeFileCopy(path, backup.c_str()) ? backup : std::string();
  }
  return std::string();
}
