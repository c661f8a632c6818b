// The tools menu's links out of the editor: the user manual (a PDF whose place is remembered in
// the settings value "ManualPath") and the maker's web pages, each opened with the program the
// system has for it.
//
// User-interface thread only.
#pragma once

#include "platform/win32/win32.h"

class CwFrame;

// The maker's pages (product configuration).
inline constexpr const char* kCwMakerHomePage = "https://www.vornhelm.com/";
inline constexpr const char* kCwMakerDownloadsPage = "https://www.vornhelm.com/downloads/";

// Opens the user manual. The stored "ManualPath" is used only when it names an existing
// regular file ending in ".pdf"; otherwise the user is asked for the manual (a file dialog
// over the frame's window), and the choice, when it is such a file, is stored and opened. A
// choice that cannot be stored is still opened. Cancelling opens and stores nothing.
void OpenUserManual(CwFrame* frame);
// The maker's home page and downloads page in the browser; ShellExecuteA's answer (above 32 on
// success).
HINSTANCE OpenWebsite(CwFrame* frame);
HINSTANCE OpenUpdatesPage(CwFrame* frame);
// 1 when path opens for reading, else 0.
int FileExists(const char* path);
