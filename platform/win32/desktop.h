// The host face of the Win32 stand-in: tests and simulated hosts play the operating system,
// the user and the host application through it. Product code never includes this.
#pragma once

#include "platform/win32/registry_host.h"
#include "platform/win32/system_host.h"
#include "platform/win32/window_host.h"
#include "platform/win32/input_host.h"
#include "platform/win32/menu_host.h"
#include "platform/win32/dialog_host.h"
#include "platform/win32/file_dialog_host.h"
#include "platform/win32/shell_host.h"
#include "platform/win32/screen_host.h"

namespace desktop {

// Puts the whole desktop back to the state of a fresh process. Windows, menus, DCs and GDI
// objects are dropped without any message; the modules' dialog descriptions stay.
void Reset();

}  // namespace desktop
