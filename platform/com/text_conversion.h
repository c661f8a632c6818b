// Conversions between the ANSI code page (Windows-1252 here) and UTF-16, and UTF-8 as a
// second code page. As on the real platform, a size of -1 means a terminated source (the
// terminator is converted too), a destination size of 0 asks for the size needed, and a
// destination that is too small fails with 0 and ERROR_INSUFFICIENT_BUFFER.
#pragma once

#include "platform/com/com_types.h"

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize);
// Characters the code page lacks become '?' (and *usedDefault is set when given).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideSize, LPSTR text, int size,
                        LPCSTR defaultChar, BOOL* usedDefault);
