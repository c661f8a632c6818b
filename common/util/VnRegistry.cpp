/*
 * Splits a "/"-separated key path into levels and opens or creates them one under another from a
 * root. Each intermediate key is closed as soon as its child has been tried, so only the final key
 * stays open. The DWORD and string helpers work under HKEY_LOCAL_MACHINE and close their key
 * before returning. They write the caller's output only after every check has passed. Reading a
 * string queries its size first, reads into a temporary buffer, and adds a terminator when the
 * stored bytes lack one.
 */
#include "common/util/VnRegistry.h"

#include <cstring>

namespace {

// Copies the level at *cursor (up to "/" or the end, cut at kRegistryLevelMax) and moves the
// cursor past its "/". An empty level ends the walk.
bool NextLevel(const char** cursor, char (&level)[kRegistryLevelMax + 1]) {
  const char* p = *cursor;
  int n = 0;
  // Characters beyond kRegistryLevelMax are skipped, not copied, so an over-long level is
  // truncated but the cursor still reaches the next "/".
  while (*p && *p != '/') {
    if (n < kRegistryLevelMax) level[n++] = *p;
    ++p;
  }
  level[n] = 0;
  if (*p == '/') ++p;
  *cursor = p;
  // Example: "a//b" yields "a", then an empty level, so the walk stops at "a" and "b" is never
  // reached.
  return n > 0;
}

HKEY WalkKeyPath(HKEY root, const char* keyPath, bool create, DWORD* disposition) {
  if (!keyPath) return nullptr;
  HKEY current = root;
  const char* cursor = keyPath;
  char level[kRegistryLevelMax + 1];
  while (NextLevel(&cursor, level)) {
    HKEY next = nullptr;
    LSTATUS status = create ? RegCreateKeyExA(current, level, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                              nullptr, &next, disposition)
                            : RegOpenKeyExA(current, level, 0, KEY_READ, &next);
    // The root belongs to the caller and is never closed here; an intermediate key is closed on
    // failure too, so nothing leaks when a level is missing.
    if (current != root) RegCloseKey(current);
    if (status != ERROR_SUCCESS) return nullptr;
    current = next;
  }
  return current;
}

}  // namespace

HKEY RegCreateKeyPath(HKEY root, const char* keyPath, DWORD* disposition) {
  return WalkKeyPath(root, keyPath, true, disposition);
}

HKEY RegOpenKeyPathRead(HKEY root, const char* keyPath) { return WalkKeyPath(root, keyPath, false, nullptr); }

int ReadRegistryDword(const char* keyPath, const char* valueName, DWORD* value) {
  if (!value) return 0;
  HKEY key = RegOpenKeyPathRead(HKEY_LOCAL_MACHINE, keyPath);
  if (!key) return 0;
  DWORD type = 0, data = 0, size = sizeof data;
  LSTATUS status = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  // A value of another type or length is refused, and *value is left unchanged.
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return 0;
  *value = data;
  return 1;
}

int WriteRegistryDword(const char* keyPath, const char* valueName, DWORD value) {
  HKEY key = RegCreateKeyPath(HKEY_LOCAL_MACHINE, keyPath, nullptr);
  if (!key) return 0;
  LSTATUS status = RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

int ReadRegistryString(const char* keyPath, const char* valueName, char* text, DWORD* size) {
  if (!text || !size || *size == 0) return 0;
  HKEY key = RegOpenKeyPathRead(HKEY_LOCAL_MACHINE, keyPath);
  if (!key) return 0;
  // Query the size first so that a failure leaves the caller's text untouched.
  DWORD type = 0, stored = 0;
  LSTATUS status = RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &stored);
  int result = 0;
  // A stored size above the caller's capacity is refused before anything is read.
  if (status == ERROR_SUCCESS && type == REG_SZ && stored <= *size) {
    char* data = new char[stored + 1];
    // A second read whose length differs from the first query is refused.
    DWORD got = stored;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &got) == ERROR_SUCCESS &&
        got == stored) {
      // The registry does not promise a terminator; one must fit in the caller's buffer.
      bool terminated = stored > 0 && data[stored - 1] == 0;
      // Example: "abc" stored without a terminator is 3 bytes, so total is 4; a capacity of 3
      // passes the first check but fails here.
      DWORD total = terminated ? stored : stored + 1;
      if (total <= *size) {
        std::memcpy(text, data, stored);
        text[total - 1] = 0;
        *size = total;
        result = 1;
      }
    }
    delete[] data;
  }
  RegCloseKey(key);
  return result;
}

int WriteRegistryString(const char* keyPath, const char* valueName, const char* text) {
  if (!text) return 0;
  size_t length = std::strlen(text);
  HKEY key = RegCreateKeyPath(HKEY_LOCAL_MACHINE, keyPath, nullptr);
  if (!key) return 0;
  // The size passed counts the terminator, so the stored value ends with one.
  LSTATUS status =
      RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}
