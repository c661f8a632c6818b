// Host face of dialog boxes: what a person does in each modal dialog, and what each one
// showed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32_dialog.h"

namespace desktop {

// What a person does in one dialog, step by step, once it is shown. Each step runs only while
// the dialog is open. When the steps are done and the dialog is still open, it is closed as
// Escape or its close box would (WM_COMMAND IDCANCEL).
struct DialogAnswer {
  struct Step {
    enum class Kind { SetText, Press, Type, Key, Call } kind;
    int itemId = 0;
    std::string text;
    int virtualKey = 0;
    std::function<void(HWND dialog)> call;
  };
  std::vector<Step> steps;

  // Replaces the text of a control (WM_SETTEXT), as pasting over it would.
  DialogAnswer& SetText(int itemId, const std::string& text);
  // Clicks a button with the mouse. IDOK and IDCANCEL without such a button act as Enter and
  // Escape would.
  DialogAnswer& Press(int itemId);
  // Types into the focus control.
  DialogAnswer& Type(const std::string& text);
  DialogAnswer& Key(int virtualKey);
  // Runs any other check or action on the open dialog.
  DialogAnswer& Call(std::function<void(HWND dialog)> call);
};

struct DialogItemRecord {
  int id = 0;
  std::string className;
  std::string text;
  DWORD style = 0;
  RECT rect{};  // pixels, in the dialog's client area
};

struct DialogRecord {
  HINSTANCE module = nullptr;
  int templateId = 0;
  HWND owner = nullptr;
  LPARAM param = 0;
  std::string caption;    // after WM_INITDIALOG
  RECT windowRect{};      // on the screen, after WM_INITDIALOG
  int focusIdAtOpen = 0;  // the control that had the focus when the dialog showed (0: none)
  std::vector<DialogItemRecord> itemsAtOpen;
  std::vector<DialogItemRecord> itemsAtClose;
  std::vector<std::string> refusedSteps;  // steps a person could not do (no such control...)
  INT_PTR result = 0;
  bool abandoned = false;  // not even IDCANCEL ended it; DialogBoxParamA answered -1
};

void QueueDialogAnswer(const DialogAnswer& answer);
const std::vector<DialogRecord>& Dialogs();
void ClearDialogs();

}  // namespace desktop
