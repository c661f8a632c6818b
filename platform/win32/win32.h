// The Win32 API face of our platform stand-in: what product code includes.
// Host-face headers (desktop.h and *_host.h) are for tests and simulated hosts only.
#pragma once

#include "platform/win32/win32_types.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_gdi.h"
#include "platform/win32/win32_menu.h"
#include "platform/win32/win32_dialog.h"
#include "platform/win32/win32_commdlg.h"
#include "platform/win32/win32_shell.h"
