// A frame shown as an editor on the window stand-in: a child window of its size in a host
// window, messages mapped to the frame as a shell maps them, so a benchmark measures what a
// person's step or the host's tick costs on screen.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

class CwFrame;
class CwParamIFace;

// Makes the window, opens the frame on it (with `params` as its parameter side) and lets the
// first paint happen.
HWND BenchOpenEditorWindow(CwFrame* frame, int width, int height, CwParamIFace* params = nullptr);
// Detaches the frame from the window before the caller deletes it.
void BenchCloseEditorWindow(HWND window);
// A notification from the host, as the frame's shell sends it.
void BenchNotify(CwFrame* frame, int code, std::intptr_t arg = 0);
