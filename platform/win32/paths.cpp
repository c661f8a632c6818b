// The C run time's path splitting and joining, accepting both folder separators.
#include <cstring>
#include <string>

#include "platform/win32/win32_system.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Copies at most capacity minus one bytes and always adds the terminator, so an overlong part is
// cut short instead of running past the buffer; a null out lets a caller skip any part it does not
// want.
void CopyBounded(char* out, const char* begin, size_t length, size_t capacity) {
  if (!out) return;
  if (length > capacity - 1) length = capacity - 1;
  std::memcpy(out, begin, length);
  out[length] = 0;
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (!path) path = "";
  const char* p = path;
  // Only a colon in the second character marks a drive, so "C:x" gives drive "C:" while "\\srv\x"
  // gives none.
  size_t driveLength = (p[0] && p[1] == ':') ? 2 : 0;
  CopyBounded(drive, p, driveLength, _MAX_DRIVE);
  p += driveLength;

  const char* lastSeparator = nullptr;
  for (const char* q = p; *q; ++q)
    if (IsSeparator(*q)) lastSeparator = q;
  // Trace for "C:\dir\file.txt": drive "C:", dir "\dir\" (up to and including the last separator
  // of either kind), then the name "file.txt". With no separator at all, dir is empty and the
  // whole rest is the name.
  const char* name = lastSeparator ? lastSeparator + 1 : p;
  CopyBounded(dir, p, static_cast<size_t>(name - p), _MAX_DIR);

  // The dot is sought only after the last separator, so "a.b\c" has no extension, and
  // "file.tar.gz" gives fname "file.tar" and ext ".gz".
  const char* dot = std::strrchr(name, '.');
  const char* end = name + std::strlen(name);
  if (!dot) dot = end;
  CopyBounded(fname, name, static_cast<size_t>(dot - name), _MAX_FNAME);
  CopyBounded(ext, dot, static_cast<size_t>(end - dot), _MAX_EXT);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  std::string out;
  if (drive && *drive) {
    out += drive;
    // A drive given as "C" becomes "C:", while one given as "C:" is kept as is.
    if (out.back() != ':') out += ':';
  }
  if (dir && *dir) {
    out += dir;
    if (!IsSeparator(out.back())) {
      // Keep the style the folder was written in.
      bool backslashes = std::strchr(dir, '\\') && !std::strchr(dir, '/');
      out += backslashes ? '\\' : '/';
    }
  }
  if (fname) out += fname;
  if (ext && *ext) {
    // An extension given as "txt" gets its dot, giving ".txt"; one given as ".txt" is used
    // unchanged.
    if (*ext != '.') out += '.';
    out += ext;
  }
  // The joined text is cut to _MAX_PATH minus one characters if longer.
  CopyBounded(path, out.data(), out.size(), _MAX_PATH);
}
