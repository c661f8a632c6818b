/*
 * Reset returns the registry, the system services and each win32sim subsystem to a fresh state in
 * one fixed order, ending with the windows.
 */
#include "platform/win32/desktop.h"

#include "platform/win32/window.h"

namespace desktop {

void Reset() {
  ResetRegistry();
  ResetSystemServices();
  win32sim::ResetMessageQueue();
  win32sim::ResetTimers();
  win32sim::ResetDialogs();
  win32sim::ResetControls();
  win32sim::ResetMenus();
  win32sim::ResetFileDialogs();
  win32sim::ResetShell();
  win32sim::ResetGdi();
  win32sim::ResetInput();
  win32sim::ResetWindows();
}

}  // namespace desktop
