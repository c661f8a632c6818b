// The About box of the tools menu: a modal dialog naming the product, its version, the host
// format and the build date, with a button that opens the user manual once the box is gone.
//
// User-interface thread only.
#pragma once

#include "platform/win32/win32.h"

class CwFrame;

// Handed to the dialog procedure when the box opens.
struct CwAboutBoxInfo {
  int openManual;        // set by the dialog: 1 when it was closed with "User Manual"
  const char* hostName;  // "RTAS", "DirectX" or "VST"
};

// Shows the box over the frame's window and waits until it is closed; when it was closed with
// "User Manual", the manual is opened (OpenUserManual).
void ShowAboutBox(CwFrame* frame);

// The dialog procedure of the About box; WM_INITDIALOG's lParam points to a CwAboutBoxInfo.
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
