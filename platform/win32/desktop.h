// The host face of the Win32 stand-in: tests and simulated hosts play the operating system,
// the user and the host application through it. Product code never includes this.
#pragma once

#include "platform/win32/registry_host.h"
#include "platform/win32/system_host.h"

namespace desktop {

// Puts the whole desktop back to the state of a fresh process.
void Reset();

}  // namespace desktop
