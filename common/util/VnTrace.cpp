/*
 * Sends a trace line to the debugger; with a file and line, they and the current time are
 * prefixed, and the text is cut at 1999 characters.
 */
#include "common/util/VnTrace.h"

#include <cstdio>

#include "platform/win32/win32.h"

void Trace(const char* message, int line, const char* file) {
  if (!message) message = "";
  if (line == 0 || !file) {
    OutputDebugStringA(message);
    return;
  }
  char time[16];
  _strtime(time);
  char text[2000];
  std::snprintf(text, sizeof text, "%s(%d) : [%s] %s", file, line, time, message);
  OutputDebugStringA(text);
}
