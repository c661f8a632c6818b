/*
 * Shows a modal About dialog over the editor window and opens the user manual after it closes, if
 * its manual button closed it. ShowAboutBox keeps a CwAboutBoxInfo on its own stack and passes its
 * address as the dialog's init parameter. AboutDlgProc stores that address in the window's user
 * data and writes openManual into it before ending the dialog.
 */
#include "editor/CwAboutBox.h"

#include <cstdio>

#include "common/VnPluginC.h"
#include "common/util/VnCLocale.h"
#include "common/util/VnGlobals.h"
#include "editor/CwHelpLinks.h"
#include "gui/CwFrame.h"
#include "gui/CwGuiHostIFace.h"
#include "resources/KvDialogResources.h"

namespace {

// The date this file was compiled, "Mmm dd yyyy" with the day padded by a blank ("May  6 2009").
constexpr const char* kBuildDate = __DATE__;

const VnProductInfo* ProductInfo() {
  return gPlugin && gPlugin->desc ? gPlugin->desc->productInfo : nullptr;
}

const char* ProductName() {
  const VnProductInfo* info = ProductInfo();
  return info && info->name ? info->name : "";
}

void CentreOnScreen(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // Centres the box at its current size; for example, a box 300 pixels wide on a 1920-pixel screen
  // gets left edge 960 - 150 = 810.
  MoveWindow(dialog, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2, GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2,
             width, height, FALSE);
}

void InitTexts(HWND dialog, const CwAboutBoxInfo* info) {
  const VnProductInfo* product = ProductInfo();
  char text[256];
  std::snprintf(text, sizeof text, "About %s", ProductName());
  SetWindowTextA(dialog, text);
  // The version is a number a host's decimal comma must not change.
  const double version = product ? product->version / 100.0 : 0.0;
  FormatC(text, sizeof text, "%s v%.02f %s (32 bit)", ProductName(), version,
          info && info->hostName ? info->hostName : "");
  SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, text);
  std::snprintf(text, sizeof text, "Build date: %s", kBuildDate);
  SetDlgItemTextA(dialog, IDC_ABOUT_BUILD_DATE, text);
}

}  // namespace

void ShowAboutBox(CwFrame* frame) {
  if (!frame) return;
  CwGuiHostIFace* host = frame->GetGuiHostIFace();
  // DialogBoxParamA is modal, so this stack object outlives every message the dialog procedure
  // handles.
  CwAboutBoxInfo info{0, host ? host->GetHostName() : ""};
  HWND owner = frame->GetWindow();
  // The box is a resource of the module that made the editor's window.
  HINSTANCE module = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
  // Falls back to the plugin's own module when there is no owner window or the lookup gives null.
  if (!module) module = gModuleInstance;
  DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_ABOUTBOX), owner, AboutDlgProc, reinterpret_cast<LPARAM>(&info));
  // The manual opens only after the dialog has been destroyed.
  if (info.openManual == 1) OpenUserManual(frame);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      CentreOnScreen(dialog);
      InitTexts(dialog, reinterpret_cast<const CwAboutBoxInfo*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      auto* info = reinterpret_cast<CwAboutBoxInfo*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
      // Any command closes the box, Escape and OK included; only the manual button leaves 1.
      if (info) info->openManual = id == IDC_ABOUT_MANUAL ? 1 : 0;
      EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
