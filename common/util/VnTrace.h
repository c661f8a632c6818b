// Diagnostic trace to the debugger output. May be called from any thread.
#pragma once

// With a line and a file: "file(line) : [HH:MM:SS] message", at most 1999 characters;
// otherwise the message alone.
void Trace(const char* message, int line, const char* file);
