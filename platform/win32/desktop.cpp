#include "platform/win32/desktop.h"

#include "platform/win32/window.h"

namespace desktop {

void Reset() {
  ResetRegistry();
  ResetSystemServices();
  kvwin::ResetMessageQueue();
  kvwin::ResetTimers();
  kvwin::ResetDialogs();
  kvwin::ResetControls();
  kvwin::ResetMenus();
  kvwin::ResetFileDialogs();
  kvwin::ResetShell();
  kvwin::ResetGdi();
  kvwin::ResetInput();
  kvwin::ResetWindows();
}

}  // namespace desktop
