// The product's settings in the registry under HKEY_LOCAL_MACHINE, with key paths written
// with "/" between levels. Failures answer 0 (or null) and show nothing; callers keep their
// defaults. Called only from the user-interface thread.
#pragma once

#include "platform/win32/win32.h"

// A key-path level is cut at this many characters.
inline constexpr int kRegistryLevelMax = 127;

// 1 only when the value exists as a 4-byte REG_DWORD.
int ReadRegistryDword(const char* keyPath, const char* valueName, DWORD* value);
// Creates every missing level; 1 on success.
int WriteRegistryDword(const char* keyPath, const char* valueName, DWORD value);
// size in: the capacity of text in bytes; out: the bytes stored with the terminator. 1 only
// for a REG_SZ that fits with its terminator; text is then always terminated. On failure
// text and size are left unchanged.
int ReadRegistryString(const char* keyPath, const char* valueName, char* text, DWORD* size);
// Stores strlen(text) + 1 bytes as REG_SZ; 1 on success.
int WriteRegistryString(const char* keyPath, const char* valueName, const char* text);

// Walk a key path level by level; the returned key is the caller's to close. An empty path or
// one that starts with "/" gives root itself; an empty level ends the walk at the level before.
HKEY RegCreateKeyPath(HKEY root, const char* keyPath, DWORD* disposition);
HKEY RegOpenKeyPathRead(HKEY root, const char* keyPath);
